/*
 * Builds small content folders for the app tests, runs the game either inside the test process or
 * as a spawned child, and reads back what a run left behind. Both ways of running the game pass
 * their arguments through WithDataDir first. A child writes to two files in the caller's folder,
 * and Wait reads them only once the child has ended. The children share one piece of state, pid_:
 * above zero it names a child not yet reaped, and otherwise Signal, Wait and the destructor leave
 * processes alone.
 */
#include "app/app_test_support.h"

#include "app/app_main.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/storage/prefs.h"
#include "support/test_data_folder.h"

extern char** environ;

namespace dz::test {
namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

void WriteTestContent(const fs::path& root, const std::map<std::string, std::string>& scenes) {
  std::string buildList;
  for (const auto& [name, text] : scenes) {
    // Only the first name goes in without a comma, so scenes A and B give "A", "B". Names are not
    // escaped and must be free of quotes and backslashes.
    buildList += (buildList.empty() ? "\"" : ", \"") + name + "\"";
    WriteFile(root / "scenes" / (name + ".json"), text);
  }
  WriteFile(root / "scenes.json", "{ \"buildList\": [" + buildList + "] }");
  WriteFile(root / "settings.json", "{}");
  WriteFile(root / "audio" / "clips.json", R"({ "clips": [] })");
  WriteFile(root / "catalogue.json", R"({ "deduzizos": [] })");
}

std::optional<int> ReadSavedInt(const fs::path& file, const std::string& key) {
  std::unique_ptr<PrefsStore> store = PrefsStore::Open(file);
  if (!store->HasKey(key)) return std::nullopt;
  return store->GetInt(key);
}

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ReportField(const std::string& report, const std::string& label) {
  std::istringstream lines(report);
  // The closing space makes the label end at a word: "cash" does not match a line that begins with
  // "cashier". The first matching line wins.
  const std::string prefix = "  " + label + " ";
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(prefix)) continue;
    // Skips the padding between label and value; a line with nothing but spaces after the label
    // gives "".
    const size_t value = line.find_first_not_of(' ', prefix.size());
    return value == std::string::npos ? "" : line.substr(value);
  }
  return "";
}

fs::path DeduzIzoBinary() {
  // A variable that is set but empty counts as unset; any other value is returned without a check
  // that the file exists.
  if (const char* fromEnvironment = std::getenv("DEDUZIZO_BINARY");
      fromEnvironment && *fromEnvironment) {
    return fromEnvironment;
  }
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // Two steps up from the test binary: build/tests/app_tests leads to build/src/deduzizo.
  const fs::path beside = self.parent_path().parent_path() / "src" / "deduzizo";
  return !ec && fs::exists(beside, ec) ? beside : fs::path();
}

namespace {

// `args` with the test's own data folder in front when they name none, so that no run of the
// game a test makes falls back to the player's folder.
std::vector<std::string> WithDataDir(const std::vector<std::string>& args) {
  if (std::find(args.begin(), args.end(), "--data-dir") != args.end()) return args;
  std::vector<std::string> given{"--data-dir", TestDataFolder().string()};
  given.insert(given.end(), args.begin(), args.end());
  return given;
}

std::vector<std::string> WithBinary(const std::vector<std::string>& args) {
  const fs::path binary = DeduzIzoBinary();
  // The empty list tells the ChildProcess constructor to start nothing.
  if (binary.empty()) return {};
  std::vector<std::string> argv{binary.string()};
  const std::vector<std::string> withDataDir = WithDataDir(args);
  argv.insert(argv.end(), withDataDir.begin(), withDataDir.end());
  return argv;
}

// The pointers lead into the strings' own buffers, so `texts` must outlive them unchanged. The
// closing null is how posix_spawnp finds the end of a list.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

// `folder` must exist already, because the child's opens create files but no directories. Children
// that share a folder overwrite each other's output.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const fs::path& folder,
                           const std::vector<std::string>* environment)
    : outFile_(folder / "stdout.txt"), errFile_(folder / "stderr.txt") {
  if (argv.empty()) return;
  std::vector<std::string> argvText = argv;
  std::vector<std::string> envText = environment ? *environment : std::vector<std::string>{};
  std::vector<char*> argvPointers = PointersTo(argvText);
  std::vector<char*> envPointers = PointersTo(envText);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argvPointers[0], &actions, nullptr, argvPointers.data(),
                   environment ? envPointers.data() : environ) == 0) {
    // Set only after a successful spawn, so after a failed one IsStarted is false and Wait returns
    // its defaults.
    pid_ = pid;
  }
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // Without this wait the killed child would stay a zombie until the test process ends.
  waitpid(pid_, &status, 0);
}

void ChildProcess::Signal(int signalNumber) {
  if (pid_ > 0) kill(pid_, signalNumber);
}

ProcessResult ChildProcess::Wait() {
  ProcessResult result;
  if (pid_ <= 0) return result;
  int status = 0;
  // A signal can interrupt the wait; giving up then would leave status at 0, which reads as a
  // clean exit.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Once reaped, the number may go to another process, which the destructor would otherwise kill.
  pid_ = -1;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.killedBySignal = WTERMSIG(status);
  result.out = ReadWholeFile(outFile_);
  result.err = ReadWholeFile(errFile_);
  return result;
}

DeduzIzoProcess::DeduzIzoProcess(const std::vector<std::string>& args, const fs::path& folder)
    : ChildProcess(WithBinary(args), folder) {}

ProcessResult RunDeduzIzoBinary(const std::vector<std::string>& args, const fs::path& folder) {
  DeduzIzoProcess process(args, folder);
  return process.Wait();
}

Outcome RunInProcess(const std::vector<std::string>& args) {
  const std::vector<std::string> withDataDir = WithDataDir(args);
  // The views point into withDataDir, which has to live until RunDeduzIzo returns.
  const std::vector<std::string_view> views(withDataDir.begin(), withDataDir.end());
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  outcome.exitCode = RunDeduzIzo(views, out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

}  // namespace dz::test
