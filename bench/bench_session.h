// What the benchmarks share: a temporary folder, and the headless game opened on its gameplay
// scene in one with quiet logs. Both remove everything they made when they go.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "app/session.h"

namespace dz::bench {

// A fresh folder under the system's temporary folder; empty path() when none could be made.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The headless game in a fresh data folder, logging errors only. When it did not open,
// IsOpen() is false and failure() says why (for State::SkipWithError).
class BenchSession {
 public:
  explicit BenchSession(std::uint64_t seed = 7);
  ~BenchSession();
  BenchSession(const BenchSession&) = delete;
  BenchSession& operator=(const BenchSession&) = delete;

  bool IsOpen() const { return opened_.session != nullptr; }
  const std::string& failure() const { return failure_; }
  Engine& engine() { return opened_.session->engine(); }  // valid while IsOpen()

 private:
  TempDir folder_;
  OpenedSession opened_;
  std::string failure_;
};

// True when the session is open; otherwise skips the benchmark with the reason.
bool SkipUnlessOpen(benchmark::State& state, const BenchSession& session);

}  // namespace dz::bench
