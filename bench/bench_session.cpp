/*
 * Opens a headless game session over a temporary folder owned by the same object, quiets the log
 * while that object lives, and turns a failed open into a skipped benchmark.
 */
#include "bench_session.h"

#include <cstdlib>
#include <system_error>

#include "platform/foundation/log.h"

namespace dz::bench {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dz-bench-XXXXXX").string();
  // mkdtemp writes the created name over the X's in pattern itself. On failure path_ stays empty,
  // which tells ~TempDir to remove nothing and BenchSession not to open.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

BenchSession::BenchSession(std::uint64_t seed) {
  if (folder_.path().empty()) {
    failure_ = "no temporary folder";
    return;
  }
  Log::SetFilter(LogLevel::Error);
  Log::SetStderrEcho(false);
  RunOptions options;
  options.isHeadless = true;
  options.dataDir = folder_.path();
  options.seed = seed;
  opened_ = Session::Open(options);
  if (!opened_.session) failure_ = opened_.failure.message;
}

BenchSession::~BenchSession() {
  if (opened_.session) opened_.session->Close();
  opened_.session.reset();  // before the folder goes
  Log::SetStderrEcho(true);
  Log::SetFilter(LogLevel::Message);
}

bool SkipUnlessOpen(benchmark::State& state, const BenchSession& session) {
  if (!session.IsOpen()) state.SkipWithError(session.failure().c_str());
  return session.IsOpen();
}

}  // namespace dz::bench
