// End-to-end: the built deduzizo executable run as a child process on a temporary data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "app/app_test_support.h"
#include "support/temp_folder.h"

namespace dz {
namespace {
namespace fs = std::filesystem;

// Each test gets a new fixture and so its own temporary folder. Runs within one test share data(),
// so preferences carry over from one Run to the next, while each Run overwrites the captured
// output files of the one before.
class DeduzIzoBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body.
    ASSERT_FALSE(test::DeduzIzoBinary().empty())
        << "set DEDUZIZO_BINARY to the built deduzizo executable";
  }

  test::ProcessResult Run(const std::vector<std::string>& args) {
    return test::RunDeduzIzoBinary(args, folder());
  }
  const fs::path& folder() const { return folder_.Path(); }
  fs::path data() const { return folder_.Path() / "data"; }

 private:
  test::TempFolder folder_;
};

TEST_F(DeduzIzoBinaryTest, HeadlessRunEndsWithTheReport) {
  const test::ProcessResult result = Run({"--headless", "--seconds", "2", "--data-dir", data()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("DeduzIzo session report\n")) << result.out;
  EXPECT_EQ(test::ReportField(result.out, "scene"), "GamePlay");
  EXPECT_EQ(test::ReportField(result.out, "ended"), "time up");
  // Two simulated seconds at 60 frames each.
  EXPECT_EQ(test::ReportField(result.out, "frames"), "120");
  EXPECT_EQ(test::ReportField(result.out, "simulated time"), "2.00 s");
  EXPECT_NE(test::ReportField(result.out, "bought / sold / stolen"), "");
  EXPECT_TRUE(fs::exists(data() / "device_id"));
}

TEST_F(DeduzIzoBinaryTest, GameplayHubCreditsEveryStartAndTheCashIsKept) {
  // Both runs use the same data folder. The first starts from nothing and ends with 1000; the
  // second loads that and is credited another 1000.
  for (const std::string_view expected : {"1000", "2000"}) {
    const test::ProcessResult result = Run({"--headless", "--seconds", "1", "--data-dir", data()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(test::ReportField(result.out, "cash"), expected) << result.out;
  }
}

TEST_F(DeduzIzoBinaryTest, HelpAndBadArguments) {
  const test::ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.starts_with("usage: deduzizo")) << help.out;

  struct Case {
    std::vector<std::string> args;
    std::string_view message;
  };
  const Case cases[] = {
      {{"--headless", "--bogus"}, "deduzizo: unknown flag '--bogus'\n"},
      {{"--headless", "--seconds", "-1"}, "deduzizo: --seconds cannot be negative, got '-1'\n"},
      {{"--headless", "--seconds"}, "deduzizo: --seconds needs a value\n"},
      // Known only once the content has loaded.
      {{"--headless", "--seconds", "1", "--scene", "Nope", "--data-dir", data()},
       "deduzizo: unknown scene 'Nope'"},
  };
  // Every rejection, early or late, has the same shape: exit code 2, the message on standard error
  // followed by the usage on a line of its own, and nothing on standard output.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const test::ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("\nusage: deduzizo --headless"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(DeduzIzoBinaryTest, LogFileHoldsEveryLineStampedWithSimulatedTime) {
  const fs::path content = folder() / "content";
  test::WriteTestContent(content, {{"Plain", test::kPlainScene}});
  const fs::path profile = folder() / "phone.json";
  // The unknown key is there to provoke a warning during set-up, whose log line is looked for
  // below.
  std::ofstream(profile) << R"({ "deviceModel": "Test Phone", "colour": "blue" })";
  const fs::path logFile = folder() / "run.log";

  const test::ProcessResult result =
      Run({"--headless", "--seconds", "2", "--scene", "Plain", "--content", content, "--device",
           profile, "--data-dir", data(), "--log-file", logFile});
  ASSERT_EQ(result.exitCode, 0) << result.err;

  std::istringstream lines(test::ReadWholeFile(logFile));
  // The time is padded with spaces and has three decimals, as in "[   2.000]". The whole line must
  // match, so a message that spilled onto a second line would fail the test.
  const std::regex format(R"(\[ *[0-9]+\.[0-9]{3}\] (message|warning|error): .*)");
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(std::regex_match(line, format)) << line;
    all.push_back(line);
  }
  const std::string warning =
      "[   0.000] warning: Device profile " + profile.string() + ": unknown key \"colour\" ignored";
  EXPECT_NE(std::find(all.begin(), all.end(), warning), all.end());
  // Calling back() on an empty vector is undefined, so this check has to stop the test first.
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), "[   2.000] message: Session ended (time up) after 120 frames");
  // The standard-error echo of warnings stays on beside the file.
  EXPECT_NE(result.err.find("[warning] Device profile"), std::string::npos) << result.err;
}

TEST_F(DeduzIzoBinaryTest, StopSignalDuringALongRunQuitsCleanly) {
  struct Case {
    int signalNumber;
    int exitCode;
    std::string_view ended;
  };
  // The exit codes follow the shell convention of 128 plus the signal number: SIGINT is 2, giving
  // 130, SIGTERM 15, giving 143, and SIGHUP 1, giving 129.
  const Case cases[] = {{SIGINT, 130, "interrupted by SIGINT"},
                        {SIGTERM, 143, "terminated by SIGTERM"},
                        {SIGHUP, 129, "hung up by SIGHUP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ended);
    // With a shared data folder, the device_id left by an earlier case would end the wait below
    // before this child is ready.
    const fs::path dataDir = data() / std::to_string(c.signalNumber);
    const fs::path runFolder = folder() / std::to_string(c.signalNumber);
    // The spawn creates the output files but not their folder.
    fs::create_directories(runFolder);
    // Far longer than the test waits, so the signal is what ends the run. If an assertion below
    // leaves the test early, the destructor kills the child.
    test::DeduzIzoProcess process({"--headless", "--seconds", "100000", "--data-dir", dataDir},
                                  runFolder);
    ASSERT_TRUE(process.IsStarted());
    // The device identifier is written after the handlers are in place; from then on a
    // signal ends the run cleanly, whether set-up is done or not. The wait is a readiness
    // check with a generous limit, not a timing assertion.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(dataDir / "device_id") && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(fs::exists(dataDir / "device_id")) << "the run never started";
    process.Signal(c.signalNumber);
    const test::ProcessResult result = process.Wait();
    // Tells a process that handled the signal and exited by itself from one the signal killed; a
    // killed one would leave exitCode at -1.
    EXPECT_EQ(result.killedBySignal, 0);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(test::ReportField(result.out, "ended"), c.ended) << result.out;
    // The hub's start-up credit was saved by the clean quit.
    EXPECT_TRUE(fs::exists(dataDir / "prefs.sqlite"));
  }
}

// A FIFO at a name the game writes held the run for good (the first placement froze in
// `open`, the stores waited in SQLite). Each is refused or replaced, and the run ends.
TEST_F(DeduzIzoBinaryTest, FifosAtTheNamesTheGameWritesNeitherHoldTheRunNorTakeItsSaves) {
  fs::create_directories(data());
  for (const char* name :
       {"deduzizo_base.json.tmp", "deduzizo_base.json.bad", "prefs.sqlite-journal", "device_id.tmp",
        "analytics_events.sqlite-journal", "remote_config.json.tmp", "crash_report.txt"}) {
    ASSERT_EQ(::mkfifo((data() / name).c_str(), 0600), 0) << name;
  }
  const std::string damaged = R"({"ids": 5})";  // kept as .bad by the first save
  std::ofstream(data() / "deduzizo_base.json") << damaged;
  const fs::path remote = folder() / "remote.json";
  std::ofstream(remote) << R"({"Intr_timer_ad": 45})";

  const test::ProcessResult result = Run({"--headless", "--autopilot", "--seconds", "30",
                                          "--data-dir", data(), "--remote-config", remote});
  // The run ends; the preference store beside its FIFO could keep nothing, and says so.
  ASSERT_EQ(result.exitCode, 3) << result.err;
  EXPECT_EQ(test::ReadWholeFile(data() / "deduzizo_base.json.bad"), damaged);
  EXPECT_FALSE(fs::exists(fs::symlink_status(data() / "deduzizo_base.json.tmp")));
  EXPECT_NE(test::ReadWholeFile(data() / "remote_config.json").find("Intr_timer_ad"),
            std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(data() / "device_id"));
  for (const char* journal : {"prefs.sqlite-journal", "analytics_events.sqlite-journal"}) {
    EXPECT_NE(result.err.find((data() / journal).string() + "' is a FIFO"), std::string::npos)
        << result.err;
  }

  const test::ProcessResult logged = Run({"--headless", "--seconds", "1", "--data-dir", data(),
                                          "--log-file", data() / "crash_report.txt"});
  EXPECT_EQ(logged.exitCode, 1);
  EXPECT_NE(logged.err.find("cannot write the log file"), std::string::npos) << logged.err;
}

// A terminal whose output is stopped (Ctrl+S) holds every write to it. With the log going
// there, a stop signal still ends the run, with the signal's exit code.
TEST_F(DeduzIzoBinaryTest, StopSignalEndsARunBlockedWritingItsLog) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string logFile = ::ptsname(terminal);
  const int logSide = ::open(logFile.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(logSide, 0);

  test::DeduzIzoProcess process({"--headless", "--autopilot", "--seconds", "100000", "--data-dir",
                                 data(), "--log-file", logFile},
                                folder());
  ASSERT_TRUE(process.IsStarted());
  // The first line shows the log is open, so the stop handler is in place. The limit is a
  // readiness check, not a timing assertion.
  pollfd firstLine{terminal, POLLIN, 0};
  ASSERT_EQ(::poll(&firstLine, 1, 60000), 1) << "the run never logged";
  ASSERT_EQ(::tcflow(logSide, TCOOFF), 0);
  process.Signal(SIGTERM);
  const test::ProcessResult result = process.Wait();
  ::close(logSide);
  ::close(terminal);
  EXPECT_EQ(result.killedBySignal, 0);
  EXPECT_EQ(result.exitCode, 143) << result.err;
  EXPECT_NE(result.err.find("did not quit within"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace dz
