// The command line of the deduzizo executable, headless or in a window:
//
//   deduzizo --headless [--scene NAME] [--seconds N] [--seed S] [--data-dir DIR]
//            [--device FILE] [--log-file FILE] [--content DIR] [--script FILE | --autopilot]
//   deduzizo --events [--data-dir DIR]
//   deduzizo --balance [--seeds A-B] [--seconds N] [--policy newcomer|autopilot|idle]
//            [--plot FILE] [--content DIR]
//   deduzizo [--phone] [--fullscreen] [--screenshot FILE [--at S]] [--quit-after S] [--script FILE]
//            [the same set-up flags]
//
// A flag's value follows it ("--seconds 5") or is joined with '=' ("--seconds=5"). A flag
// given twice keeps its last value, but a run takes one screenshot: a second --screenshot is
// refused. Parsing checks only the form of the values; whether the scene exists is known once
// the content has loaded. The window's flags (--phone, --fullscreen, --screenshot, --at,
// --quit-after, --frame-report) are refused with --headless and --autopilot, which play in
// the headless runner's fixed frames; a --script plays in the window unless --headless is given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "app/policy.h"

namespace dz {

// The balance run's flags (app/balance_run.h), and a seed's run of it.
struct BalanceOptions {
  bool isBalance = false;  // --balance: run the seeds and print the table
  uint64_t firstSeed = 1, lastSeed = 20;  // --seeds A-B (or one seed, --seeds A)
  bool isSeedsGiven = false;
  PlayPolicy policy = PlayPolicy::Newcomer;  // --policy; with --headless too, for one run
  bool isPolicyGiven = false;
  std::filesystem::path plotFile = "balance.png";  // --plot FILE; the SVG goes beside it
  bool isPlotGiven = false;
  std::filesystem::path traceFile;  // --balance-trace FILE: one seed's run writes its trace
};

// A balance run lasts an hour of play unless --seconds says otherwise.
inline constexpr double kBalanceRunSeconds = 3600;
inline constexpr uint64_t kMaxBalanceSeeds = 1000;

struct RunOptions {
  bool isHeadless = false;  // without it the window opens, when there is a display
  std::string scene = "GamePlay";
  double seconds = 60;               // simulated seconds to run; [0, kMaxRunSeconds]
  bool isSecondsGiven = false;       // --seconds was given: it also caps a --script run
  uint64_t seed = 1;                 // of the run's one random generator
  std::filesystem::path dataDir;     // empty: the data folder's default
  std::filesystem::path deviceFile;  // empty: this machine as it is
  std::filesystem::path logFile;     // empty: no log file
  std::filesystem::path contentDir;  // empty: the installed one (content_location.h)
  std::filesystem::path scriptFile;  // empty: no script, the run lasts `seconds`
  bool isAutopilot = false;          // the autopilot plays for `seconds` (not with a script)

  // The first scene and the menus.
  bool isSceneGiven = false;  // --scene was given; the window otherwise opens at the first scene

  // The window's (see app/window_front_end.h); times are seconds of the window's run.
  bool isPhone = false;                  // a phone-shaped 2400 x 1080 window, scaled to fit
  bool isFullscreen = false;             // start in full screen, whatever was kept
  std::filesystem::path screenshotFile;  // empty: no screenshot
  double screenshotAt = 0;               // when the screenshot is taken
  bool isScreenshotAtGiven = false;      // --at was given: it needs --screenshot
  double quitAfter = 0;                  // when the run ends, if isQuitAfterGiven
  bool isQuitAfterGiven = false;         // without it the window runs until it is closed
  // --frame-report N: time N frames once settled (with a script, once it has ended), print,
  // end; 0 off
  int frameReportFrames = 0;

  // Analytics and remote configuration. A headless run reaches no network service unless one
  // of these names it; the window uses the settings' addresses as well.
  bool isEventsListing = false;          // --events: print the event log's last events and exit
  std::string collectorUrl;              // --collector URL: post analytics batches there
  std::filesystem::path remoteConfigFile;  // --remote-config FILE: remote values from a file
  std::string countryHost;               // --country-host HOST: the geolocation host

  // Adverts: the test advert network's settings, or no adverts at all.
  std::filesystem::path adsFile;  // --ads FILE: the network's settings (default: content's)
  bool isNoAds = false;           // --no-ads: no advert network and the facade switched off
  bool isOffline = false;         // --offline: the game sees no network connection

  BalanceOptions balance;

  bool HasWindowFlags() const {
    return isPhone || isFullscreen || !screenshotFile.empty() || isScreenshotAtGiven ||
           isQuitAfterGiven || frameReportFrames > 0;
  }
};

// Longer runs are refused, so that the frame count stays far inside 64 bits (about 31 years).
inline constexpr double kMaxRunSeconds = 1e9;

enum class CommandLineAction {
  Run,       // options are valid
  ShowHelp,  // --help or -h: print the help and exit 0
  ShowVersion,  // --version: print the version and the build, and exit 0
  Reject,    // error names the problem: print it with the usage line and exit 2
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::Run;
  RunOptions options;
  std::string error;  // set when action is Reject, e.g. "--seconds needs a number, got 'abc'"
};

// `args` are the arguments after the program name. Stops at the first problem, at --help or
// at --version.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

// The synopsis, beginning "usage: deduzizo --headless": one line for the headless runner,
// a second for the window.
std::string_view UsageLine();

// The usage line followed by one line per flag and the exit codes.
std::string HelpText();

// "deduzizo 1.0 (build v1.0-3-gabc1234)": what --version prints, without the line's end.
std::string VersionText();

}  // namespace dz
