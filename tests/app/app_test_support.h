// Shared set-up of the app tests: a small content folder of their own, the built executable
// run as a child process, and reading the preference file a run left behind.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dz::test {

// Writes a content folder: scenes.json listing `scenes` (name -> scene file JSON text) in
// name order, their files under scenes/, an empty settings.json and an empty clip library.
void WriteTestContent(const std::filesystem::path& root,
                      const std::map<std::string, std::string>& scenes);

// A scene with one empty object: runs in the executable, which lacks the test components.
inline constexpr const char* kPlainScene = R"({ "objects": [ { "name": "Ground" } ] })";

// One int preference from the store file at `file`, opened on its own; nullopt when the key
// is missing.
std::optional<int> ReadSavedInt(const std::filesystem::path& file, const std::string& key);

std::string ReadWholeFile(const std::filesystem::path& file);

// The value after `label` on its line of a session report ("cash" -> "1000"); "" when the
// report has no such line.
std::string ReportField(const std::string& report, const std::string& label);

// A run of the game in this process, as RunDeduzIzo answers it. Here and in the child
// processes below, a run given no --data-dir gets the test's own (TestDataFolder()).
struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};
Outcome RunInProcess(const std::vector<std::string>& args);

// The deduzizo executable: $DEDUZIZO_BINARY (set by ctest), else the build's src/deduzizo
// next to this test binary's folder. Empty when neither exists.
std::filesystem::path DeduzIzoBinary();

struct ProcessResult {
  int exitCode = -1;  // -1 when the child died of a signal
  int killedBySignal = 0;
  std::string out;
  std::string err;
};

// A child process with its standard output and error in files under `folder`. argv[0] is
// looked up on PATH when it has no slash; `environment` ("NAME=value" entries) replaces this
// process's environment when given. The destructor kills and reaps a child still running.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder,
               const std::vector<std::string>* environment = nullptr);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool IsStarted() const { return pid_ > 0; }
  void Signal(int signalNumber);
  ProcessResult Wait();

 private:
  pid_t pid_ = -1;
  std::filesystem::path outFile_;
  std::filesystem::path errFile_;
};

// The executable running as a child (not started when it cannot be found).
class DeduzIzoProcess : public ChildProcess {
 public:
  DeduzIzoProcess(const std::vector<std::string>& args, const std::filesystem::path& folder);
};

// Runs the executable to its end.
ProcessResult RunDeduzIzoBinary(const std::vector<std::string>& args,
                                const std::filesystem::path& folder);

}  // namespace dz::test
