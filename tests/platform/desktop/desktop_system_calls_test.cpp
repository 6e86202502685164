/*
 * Checks that the desktop's OpenURL leaves no zombie behind, using a real child process. A shell
 * script named xdg-open is put first on PATH, so it runs in place of the system's opener and
 * records its process id. The test waits for that id, then for its entry under /proc to vanish.
 */
#include "platform/desktop/desktop_system_calls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/device/system_calls.h"
#include "support/temp_folder.h"

namespace dz::desktop {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// PATH with `folder` first, for the test's life.
class PathFirst {
 public:
  explicit PathFirst(const fs::path& folder) {
    const char* path = std::getenv("PATH");
    // Copied before setenv, which may invalidate the pointer getenv returned. An unset PATH is
    // restored as an empty one.
    old_ = path ? path : "";
    setenv("PATH", (folder.string() + ":" + old_).c_str(), 1);
  }
  ~PathFirst() { setenv("PATH", old_.c_str(), 1); }
  PathFirst(const PathFirst&) = delete;
  PathFirst& operator=(const PathFirst&) = delete;

 private:
  std::string old_;
};

// Waits up to ten seconds for `done`.
template <class Condition>
bool WaitFor(Condition done) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Gives nullopt for a missing file as well as an empty one.
std::optional<std::string> ReadLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  return line;
}

// A browser opener that ends at once is reaped: no finished child stays behind as a zombie
// for every press of a link.
TEST(DesktopSystemCallsTest, AnEndedBrowserOpenerIsReaped) {
  test::TempFolder folder;
  const fs::path opener = folder.Path() / "xdg-open";
  const fs::path pidFile = folder.Path() / "pid";
  // The id is written under another name and then moved into place, so once pidFile exists its
  // line is complete.
  std::ofstream(opener) << "#!/bin/sh\necho $$ > '" << pidFile.string() << ".tmp'\nmv '"
                        << pidFile.string() << ".tmp' '" << pidFile.string() << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  PathFirst path(folder.Path());

  DesktopSystemCalls calls;
  SystemCalls::OpenURL("https://example.invalid/privacy");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(pidFile); })) << "the opener never ran";
  const std::optional<std::string> pid = ReadLine(pidFile);
  ASSERT_TRUE(pid);
  const fs::path process = fs::path("/proc") / *pid;
  // A finished child keeps its /proc entry until its parent waits for it, so a vanished entry
  // shows it was reaped, not merely that it ended.
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(process); }))
      << "process " << *pid << " ended but is still there: " << ReadLine(process / "stat").value_or("");
}

}  // namespace
}  // namespace dz::desktop
