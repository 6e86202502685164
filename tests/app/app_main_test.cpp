// Whole sessions run in-process through the executable's entry point, on a content folder of
// the tests' own whose scenes hold a SessionProbe.
#include "app/app_main.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/app_test_support.h"
#include "app/session_probe.h"
#include "platform/storage/prefs.h"
#include "support/temp_folder.h"

namespace dz {
namespace {
namespace fs = std::filesystem;

using test::Outcome;

// Each test gets a temporary folder with its content and its saves side by side. Run goes through
// the real entry point with the arguments every session here needs, and the tests judge it by exit
// code, output and the saved preferences.
class SessionRunTest : public ::testing::Test {
 protected:
  // Content with the scenes "Plain" and "Probe"; `probeFields` are the probe's JSON fields.
  void WriteContent(const std::string& probeFields) {
    // The fields are pasted in after a comma, so probeFields must hold at least one field and must
    // not end in a comma.
    const std::string probe = R"({ "objects": [ { "name": "Probe", "components": [ )"
                              R"({ "type": "SessionProbe", )" +
                              probeFields + " } ] } ] }";
    test::WriteTestContent(content(), {{"Plain", test::kPlainScene}, {"Probe", probe}});
  }

  Outcome Run(std::vector<std::string> extra, const fs::path& dataDir) {
    std::vector<std::string> text{"--headless", "--data-dir", dataDir.string(), "--content",
                                  content().string()};
    // The extra arguments come last, so that a test can give "--content" or "--data-dir" again and
    // override the values above.
    text.insert(text.end(), extra.begin(), extra.end());
    return test::RunInProcess(text);
  }
  // Uses the fixture's one data folder, so two such runs in a test see each other's saves.
  Outcome Run(std::vector<std::string> extra) { return Run(std::move(extra), data()); }

  fs::path content() const { return folder_.Path() / "content"; }
  fs::path data() const { return folder_.Path() / "data"; }
  fs::path prefsFile() const { return data() / "prefs.sqlite"; }
  const fs::path& folder() const { return folder_.Path(); }

 private:
  test::TempFolder folder_;
};

TEST_F(SessionRunTest, SavedCashCarriesOverToTheNextSession) {
  WriteContent(R"("creditOnStart": 1000)");
  const Outcome first = Run({"--scene", "Probe", "--seconds", "0.5"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(test::ReportField(first.out, "cash"), "1000");
  const Outcome second = Run({"--scene", "Probe", "--seconds", "0.5"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // The probe credits 1000 at each start, so 2000 means that the first session's 1000 was loaded
  // before the second credit.
  EXPECT_EQ(test::ReportField(second.out, "cash"), "2000");
  EXPECT_EQ(test::ReadSavedInt(prefsFile(), "PlayerCash"), 2000);
  EXPECT_FALSE(Prefs::IsAttached());  // nothing of the session is left behind
}

TEST_F(SessionRunTest, StopSignalQuitsCleanlyBetweenFrames) {
  struct Case {
    int signalNumber;
    int exitCode;
    std::string_view ended;
  };
  // The codes follow the shell convention of 128 plus the signal number: SIGINT is 2 and gives
  // 130, SIGTERM 15 gives 143, SIGHUP 1 gives 129.
  const Case cases[] = {{SIGINT, 130, "interrupted by SIGINT"},
                        {SIGTERM, 143, "terminated by SIGTERM"},
                        {SIGHUP, 129, "hung up by SIGHUP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ended);
    WriteContent(R"("actAtFrame": 30, "raiseSignal": )" + std::to_string(c.signalNumber));
    struct sigaction before {};
    // With a null new action this only reads the current handler, for the comparison after the
    // run.
    sigaction(c.signalNumber, nullptr, &before);
    // A folder for each signal, so that a frame number saved by an earlier case cannot satisfy the
    // check below.
    const fs::path dataDir = folder() / ("data-" + std::to_string(c.signalNumber));

    // The time limit is out of reach, so only the signal can end the run.
    const Outcome outcome = Run({"--scene", "Probe", "--seconds", "100000"}, dataDir);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
    EXPECT_EQ(test::ReportField(outcome.out, "ended"), c.ended);
    EXPECT_EQ(test::ReportField(outcome.out, "frames"), "30");
    // The quit hooks ran after the frame that was interrupted, and their change was saved.
    EXPECT_EQ(test::ReadSavedInt(dataDir / "prefs.sqlite", test::SessionProbe::kQuitFrameKey), 30);

    struct sigaction after {};
    sigaction(c.signalNumber, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);  // the handler is handed back
  }
}

TEST_F(SessionRunTest, GameQuitEndsTheRunWithSuccess) {
  WriteContent(R"("actAtFrame": 10, "quitGame": true)");
  const Outcome outcome = Run({"--scene", "Probe", "--seconds", "60"});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(test::ReportField(outcome.out, "ended"), "the game quit");
  // 60 s would make 3600 frames; stopping at 10 shows that the quit took effect at once. The saved
  // frame number below shows that the quit hooks ran and their change reached the disk.
  EXPECT_EQ(test::ReportField(outcome.out, "frames"), "10");
  EXPECT_EQ(test::ReadSavedInt(prefsFile(), test::SessionProbe::kQuitFrameKey), 10);
}

TEST_F(SessionRunTest, TheSeedDecidesTheRun) {
  WriteContent(R"("creditOnStart": 0)");
  int runs = 0;
  // Returns the random number that the probe saved. The check inside is non-fatal because a fatal
  // one cannot be used in a lambda that returns a value.
  auto drawWith = [&](const std::string& seed) {
    // A new folder for each draw, so the value read back was written by this run and not left by
    // the one before.
    const fs::path dataDir = folder() / ("data-" + std::to_string(++runs));
    const Outcome outcome = Run({"--scene", "Probe", "--seconds", "0.1", "--seed", seed}, dataDir);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    return test::ReadSavedInt(dataDir / "prefs.sqlite", test::SessionProbe::kRandomKey);
  };
  const std::optional<int> first = drawWith("7");
  // Without this, two runs that saved nothing would compare as equal.
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(drawWith("7"), first);
  // Rules out a probe that saves the same number whatever the seed.
  EXPECT_NE(drawWith("8"), first);
}

TEST_F(SessionRunTest, LogFileLinesCarrySimulatedTime) {
  WriteContent(R"("actAtFrame": 30, "logWarning": "probe warning")");
  const fs::path logFile = folder() / "run.log";
  const Outcome outcome =
      Run({"--scene", "Probe", "--seconds", "1", "--log-file", logFile.string()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  // The session's own lines and the probe's, in order, each stamped with simulated time
  // (the engine's facilities may log lines of their own in between).
  const std::string log = test::ReadWholeFile(logFile);
  const size_t start =
      log.find("[   0.000] message: Headless session: scene Probe, 1.00 s, seed 1\n");
  // Frame 30 at 60 frames a second is 0.500 s, and the 60 frames of the whole run end at 1.000 s.
  const size_t warning = log.find("[   0.500] warning: probe warning\n");
  const size_t end = log.find("[   1.000] message: Session ended (time up) after 60 frames\n");
  // A failed search gives the largest size_t, which would satisfy the order checks below as an end
  // position, so the three are checked first.
  ASSERT_NE(start, std::string::npos) << log;
  ASSERT_NE(warning, std::string::npos) << log;
  ASSERT_NE(end, std::string::npos) << log;
  EXPECT_LT(start, warning);
  EXPECT_LT(warning, end);
}

TEST_F(SessionRunTest, WithoutHeadlessOrADisplayTheAutopilotPlaysHeadless) {
  WriteContent(R"("creditOnStart": 0)");
  // No display, whatever the machine running the tests has.
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  const std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const struct {
    std::vector<std::string> seconds;
    const char* frames;
    const char* played;
  } cases[] = {
      {{"--seconds", "1"}, "60", "1 s"},
      {{}, "7200", "120 s"},  // two minutes when --seconds leaves it open
  };
  for (const auto& c : cases) {
    // Run is not used here because it would add "--headless", and the point is what happens
    // without it.
    std::vector<std::string> args{"--data-dir",       data().string(), "--content",
                                  content().string(), "--scene",       "Plain"};
    args.insert(args.end(), c.seconds.begin(), c.seconds.end());
    const Outcome outcome = test::RunInProcess(args);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.err, std::string("deduzizo: no display for the window (no DISPLAY or "
                                       "WAYLAND_DISPLAY is set); the autopilot plays ") +
                               c.played + " headless instead.\n");
    EXPECT_EQ(test::ReportField(outcome.out, "frames"), c.frames);
    EXPECT_NE(test::ReportField(outcome.out, "autopilot"), "") << outcome.out;
  }
  // The environment belongs to the whole test process, so later tests need it back. The checks in
  // the loop are non-fatal, so this is reached even when one fails.
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

TEST_F(SessionRunTest, SetUpFailuresExitWithTheirCodeAndSaveNothing) {
  WriteContent(R"("creditOnStart": 1000)");
  // The scene stays in the build's list, so its name passes the check and the failure comes later,
  // when it is built; an unlisted name such as "Nope" is refused before that.
  fs::remove(content() / "scenes" / "Plain.json");  // listed in the build, but not there
  const fs::path blocker = folder() / "a-file";
  // An ordinary file where a folder is needed, so the data folder cannot be created there.
  std::ofstream(blocker) << "not a folder";
  const fs::path missingProfile = folder() / "no-such-profile.json";

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;  // how stderr begins
    bool showsUsage;
  };
  // Arguments that cannot be used, an unknown scene or a device profile, give 2 and the usage
  // text. Content, data folder or log file that fail give 1 without it, since the command line
  // itself was well formed.
  const Case cases[] = {
      {{"--scene", "Nope"},
       2,
       "deduzizo: unknown scene 'Nope'; the scenes are: Plain, Probe\n",
       true},
      {{"--scene", "Plain"}, 1, "deduzizo: the scene 'Plain' could not be built\n", false},
      {{"--content", (folder() / "nowhere").string()},
       1,
       "deduzizo: cannot load the content from",
       false},
      {{"--scene", "Probe", "--device", missingProfile.string()},
       2,
       "deduzizo: the device profile " + missingProfile.string() + " cannot be used\n",
       true},
      {{"--scene", "Probe", "--data-dir", blocker.string()},
       1,
       "deduzizo: cannot use the data folder",
       false},
      {{"--scene", "Probe", "--log-file", (folder() / "none" / "x.log").string()},
       1,
       "deduzizo: cannot write the log file",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome outcome = Run(c.args);
    EXPECT_EQ(outcome.exitCode, c.exitCode);
    // Only the beginning is compared, because paths, reasons or the usage text may follow.
    EXPECT_TRUE(outcome.err.starts_with(c.message)) << outcome.err;
    EXPECT_EQ(outcome.err.find("usage: deduzizo") != std::string::npos, c.showsUsage)
        << outcome.err;
    // No report is printed for a session that never began.
    EXPECT_EQ(outcome.out, "");
    EXPECT_FALSE(Prefs::IsAttached());
    EXPECT_FALSE(fs::exists(prefsFile()));  // the probe's credit never reached the disk
  }
}

}  // namespace
}  // namespace dz
