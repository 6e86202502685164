/*
 * Turns the program's arguments into RunOptions, or into a request for the help, the version or a
 * rejection with its message. ParseCommandLine walks the arguments once: FindFlag looks each up in
 * kFlags, the flag's kind tells whether a value must follow, and Apply converts and stores it,
 * offering it first to ApplyServiceFlag and ApplyBalanceFlag. Problems travel as strings, an empty
 * one meaning none. Rules about combinations are checked only after the loop, when every flag has
 * been stored, so they do not depend on the order in which flags were given.
 */
#include "app/command_line.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "platform/foundation/version.h"
#include "platform/net/http_client.h"

namespace dz {
namespace {

// Ends without a line break because HelpText adds its own after it.
constexpr std::string_view kUsage =
    "usage: deduzizo --headless [--scene NAME] [--seconds N] [--seed S] [--data-dir DIR] "
    "[--device FILE] [--log-file FILE] [--content DIR] [--script FILE | --autopilot | --policy P] "
    "[--help]\n"
    "       deduzizo [--phone] [--fullscreen] [--screenshot FILE [--at S]] [--quit-after S] "
    "[--script FILE] [--scene NAME] [--seed S] [--data-dir DIR] [--device FILE] [--log-file FILE] "
    "[--content DIR]\n"
    "       deduzizo --balance [--seeds A-B] [--seconds N] [--policy newcomer|autopilot|idle] "
    "[--plot FILE]";

// Written by hand, not built from kFlags or from the defaults in RunOptions: a new flag, a changed
// default or a changed limit such as kMaxFrameReportFrames has to be edited here too.
constexpr std::string_view kFlagHelp =
    "\n"
    "  --headless        run without a window, in fixed frames of 1/60 s, as fast as possible\n"
    "  --scene NAME      the scene to start in (default GamePlay headless; the window opens\n"
    "                    at the first scene, Splash)\n"
    "  --seconds N       simulated seconds to run, N >= 0 (default 60)\n"
    "  --seed S          seed of the run's random generator, S >= 0 (default 1)\n"
    "  --data-dir DIR    where preferences and saves live (default ~/.local/share/deduzizo)\n"
    "  --device FILE     a JSON device profile that simulates a phone\n"
    "  --log-file FILE   write the log to FILE, stamped with simulated seconds (default: the\n"
    "                    last runs' logs in ~/.local/state/deduzizo/deduzizo.log, .1, ...)\n"
    "  --content DIR     the content folder (default: ../share/deduzizo beside the program,\n"
    "                    else the installed one)\n"
    "  --script FILE     play the commands of FILE instead of running --seconds; with\n"
    "                    --seconds too, the run ends at whichever comes first; without\n"
    "                    --headless it plays in the window, in real time\n"
    "  --autopilot       let the autopilot play (buy, collect, sell, lock, steal) for --seconds\n"
    "  --policy P        who plays: autopilot, newcomer (plays as a first-time player) or idle\n"
    "\n"
    "  --balance         run the seeds headless side by side (one process per core, each in a\n"
    "                    temporary data folder), print the first steps of progress and the\n"
    "                    cash at 1, 5, 10, 30 and 60 minutes, and plot the cash curves; fails\n"
    "                    when a newcomer misses the first purchase or collection target\n"
    "  --seeds A-B       the balance run's seeds (default 1-20); --seconds defaults to 3600\n"
    "  --plot FILE       where the plot goes (default balance.png; an SVG beside it)\n"
    "  --balance-trace FILE  (one seed of a balance run) write what the run measured to FILE\n"
    "\n"
    "  Without --headless the game opens a 1280 x 720 window when there is a display, and runs\n"
    "  until the window is closed; without a display the autopilot plays headless instead, for\n"
    "  --seconds (default 120).\n"
    "  --phone           a 2400 x 1080 window, a phone held sideways, instead of 1280 x 720;\n"
    "                    either is scaled down to fit the desktop\n"
    "  --fullscreen      start in full screen (F11 or Alt+Enter switches; the choice is kept)\n"
    "  --screenshot FILE write the frame shown at --at seconds as a PNG file (one per run)\n"
    "  --at S            when the screenshot is taken, S >= 0 seconds into the run (default 0)\n"
    "  --quit-after S    end the run after S seconds, S >= 0\n"
    "  --frame-report N  let the scene settle, time N frames (1 to 100000), print the frame\n"
    "                    rate, the CPU time per frame and the world's drawing resolution, and\n"
    "                    end the run; with --script, the N frames after the script's end\n"
    "\n"
    "  --events          print the last analytics events of the data folder and their counts\n"
    "  --collector URL   also post analytics events to URL (http or https)\n"
    "  --remote-config FILE  take the remote values from FILE (a JSON object)\n"
    "  --country-host HOST   the geolocation host of the country lookup\n"
    "  Headless runs reach no network service that these flags do not name.\n"
    "\n"
    "  --ads FILE        the test advert network's fill, latency and failures per format\n"
    "                    (a JSON file; default content/ads/test_network.json)\n"
    "  --no-ads          no adverts: no advert network, no ad breaks\n"
    "  --offline         the game sees no network connection (in the window it otherwise\n"
    "                    reads this machine's interfaces; headless runs count as online)\n"
    "\n"
    "  --help, -h        print this help\n"
    "  --version         print the version and the build, and exit\n"
    "\n"
    "exit codes: 0 done, 1 set-up failed or no screenshot written, 2 bad arguments or a\n"
    "            failed script command, 3 the run's preferences or log could not be saved,\n"
    "            129 SIGHUP, 130 SIGINT, 143 SIGTERM\n";

// What a flag's value must look like, and where it goes.
enum class ValueKind { None, Text, Path, Seconds, Seed, Count };

// A frame report longer than this would take minutes on a slow machine for no better figure.
constexpr uint64_t kMaxFrameReportFrames = 100000;

struct KnownFlag {
  std::string_view name;
  ValueKind kind;
};

// The kind decides both whether ParseCommandLine looks for a value and which case of Apply's
// switch the flag reaches. An entry here only makes a flag known; it also needs a branch that
// stores it, in ApplyServiceFlag, ApplyBalanceFlag or that switch.
constexpr KnownFlag kFlags[] = {
    {"--headless", ValueKind::None},   {"--scene", ValueKind::Text},
    {"--seconds", ValueKind::Seconds}, {"--seed", ValueKind::Seed},
    {"--data-dir", ValueKind::Path},   {"--device", ValueKind::Path},
    {"--log-file", ValueKind::Path},   {"--content", ValueKind::Path},
    {"--script", ValueKind::Path},     {"--autopilot", ValueKind::None},
    {"--phone", ValueKind::None},      {"--fullscreen", ValueKind::None},
    {"--screenshot", ValueKind::Path},
    {"--at", ValueKind::Seconds},      {"--quit-after", ValueKind::Seconds},
    {"--frame-report", ValueKind::Count},
    // Analytics and remote configuration.
    {"--events", ValueKind::None},     {"--collector", ValueKind::Text},
    {"--remote-config", ValueKind::Path}, {"--country-host", ValueKind::Text},
    // Adverts.
    {"--ads", ValueKind::Path},        {"--no-ads", ValueKind::None},
    {"--offline", ValueKind::None},
    // The balance run.
    {"--balance", ValueKind::None},    {"--seeds", ValueKind::Text},
    {"--policy", ValueKind::Text},     {"--plot", ValueKind::Path},
    {"--balance-trace", ValueKind::Path},
};

// The analytics, remote-configuration and advert flags; false for any other flag.
bool ApplyServiceFlag(std::string_view name, std::string_view value, RunOptions& options) {
  // Goes by name alone and has no way to report a bad value, so a value that needs checking has to
  // be checked by Apply before this call.
  if (name == "--events") {
    options.isEventsListing = true;
  } else if (name == "--collector") {
    options.collectorUrl = value;
  } else if (name == "--remote-config") {
    options.remoteConfigFile = value;
  } else if (name == "--country-host") {
    options.countryHost = value;
  } else if (name == "--ads") {
    options.adsFile = value;
  } else if (name == "--no-ads") {
    options.isNoAds = true;
  } else if (name == "--offline") {
    options.isOffline = true;
  } else {
    return false;
  }
  return true;
}

// "A-B" or "A": the first and last seed.
std::optional<std::pair<uint64_t, uint64_t>> ParseSeedRange(std::string_view text);

// The balance run's flags: nullopt for any other flag, else the problem ("" when none).
std::optional<std::string> ApplyBalanceFlag(std::string_view name, std::string_view value,
                                            BalanceOptions& balance) {
  // The optional carries two answers: whether the flag belongs here at all, and, if it does, what
  // is wrong with its value.
  if (name == "--balance") {
    balance.isBalance = true;
  } else if (name == "--seeds") {
    const auto range = ParseSeedRange(value);
    if (!range) return fmt::format("--seeds needs A-B with whole numbers A <= B, got '{}'", value);
    // The difference is one less than the number of seeds, hence >=: 1-1000 gives 999 and passes,
    // 1-1001 gives 1000 and is refused. Adding one instead would overflow for the full 64-bit
    // range. The subtraction cannot wrap, since ParseSeedRange returns only ranges with first <=
    // last.
    if (range->second - range->first >= kMaxBalanceSeeds) {
      return fmt::format("--seeds covers at most {} seeds, got '{}'", kMaxBalanceSeeds, value);
    }
    std::tie(balance.firstSeed, balance.lastSeed) = *range;
    balance.isSeedsGiven = true;
  } else if (name == "--policy") {
    const std::optional<PlayPolicy> policy = ParsePlayPolicy(value);
    if (!policy) return fmt::format("--policy is newcomer, autopilot or idle, got '{}'", value);
    balance.policy = *policy;
    // Newcomer is also the default, so the policy's value alone cannot show that the flag was
    // given; CheckBalanceFlags needs to know.
    balance.isPolicyGiven = true;
  } else if (name == "--plot") {
    balance.plotFile = value;
    balance.isPlotGiven = true;
  } else if (name == "--balance-trace") {
    balance.traceFile = value;
  } else {
    return std::nullopt;
  }
  // Must be an engaged, empty string. Returning {} would give nullopt, "not a balance flag", and
  // Apply would go on to its switch, where --seeds 1-20 would be stored as the scene.
  return std::string();
}

// The balance flags' combinations with each other and the rest; "" when they fit.
std::string CheckBalanceFlags(RunOptions& options) {
  // Besides checking, this fills in options that follow from the flags: the run's length for
  // --balance, and headless play for --policy or --balance-trace. It therefore has to run after
  // all flags are stored and before anything reads those two.
  BalanceOptions& balance = options.balance;
  const bool isPlayerChosen = options.isAutopilot || !options.scriptFile.empty();
  if (balance.isBalance) {
    if (isPlayerChosen || options.HasWindowFlags() || !balance.traceFile.empty()) {
      return "--balance chooses its own players and runs headless; give --policy instead";
    }
    // Replaces the ordinary default of 60 seconds, so --balance alone runs 3600, while --balance
    // --seconds 600 keeps 600.
    if (!options.isSecondsGiven) options.seconds = kBalanceRunSeconds;
    return {};
  }
  if (balance.isSeedsGiven || balance.isPlotGiven) return "--seeds and --plot need --balance";
  // From here on the run is not a --balance one: --policy or --balance-trace asks for a single
  // run, and both are held to the same rules.
  if (balance.isPolicyGiven || !balance.traceFile.empty()) {
    if (isPlayerChosen) {
      return "--policy chooses who plays; give it without --autopilot or --script";
    }
    if (options.HasWindowFlags()) return "--policy plays headless, in fixed frames";
    // So --policy idle runs headless even without --headless.
    options.isHeadless = true;
  }
  return {};
}

// Names must match in full; abbreviations are unknown flags. The pointer refers to the constant
// table, so it stays valid for the whole run; it is null for an unknown name.
const KnownFlag* FindFlag(std::string_view name) {
  for (const KnownFlag& flag : kFlags) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

// Only plain decimal notation, so that "inf", "nan" and hex floats are refused.
std::optional<double> ParseSeconds(std::string_view text) {
  // A filter on characters only: "1e3" passes and becomes 1000, "0x10" fails on the x. A minus
  // sign is let through so that Apply can answer "-5" with its own message about negative values.
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number has to use up the whole text: "5-3" passes the filter, but parsing stops after the
  // 5, so it is refused. A leading plus is refused as well, because from_chars does not accept
  // one, and "1e999" is out of range.
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Takes digits only: from_chars accepts no sign for an unsigned type and skips no spaces, so "-1",
// "+1" and " 1" are refused. A value above UINT64_MAX is reported as out of range rather than
// wrapped. Apply also uses this for frame counts.
std::optional<uint64_t> ParseSeed(std::string_view text) {
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Without a dash, substr takes the whole text and the one seed serves as both ends: "7" gives 7 to
// 7. "5-" leaves an empty last seed, "1-2-3" leaves "2-3" for it, and "9-3" runs backwards; all
// three are refused.
std::optional<std::pair<uint64_t, uint64_t>> ParseSeedRange(std::string_view text) {
  const size_t dash = text.find('-');
  const std::optional<uint64_t> first = ParseSeed(text.substr(0, dash));
  const std::optional<uint64_t> last =
      dash == std::string_view::npos ? first : ParseSeed(text.substr(dash + 1));
  if (!first || !last || *first > *last) return std::nullopt;
  return std::pair{*first, *last};
}

// Stores one flag's value; returns the problem, or an empty string when the value is good.
std::string Apply(const KnownFlag& flag, std::string_view value, RunOptions& options) {
  // Checked ahead of ApplyServiceFlag, which would store the address as it stands.
  if (flag.name == "--collector" && !IsHttpAddress(value)) {
    return fmt::format("--collector needs an http:// or https:// address, got '{}'", value);
  }
  // These two come before the switch because its cases are coarse: Text stores its value as the
  // scene, so --country-host, --policy and the like must have been taken by then.
  if (ApplyServiceFlag(flag.name, value, options)) return {};
  if (std::optional<std::string> problem = ApplyBalanceFlag(flag.name, value, options.balance)) {
    return *problem;
  }
  switch (flag.kind) {
    case ValueKind::None:
      if (flag.name == "--headless") options.isHeadless = true;
      if (flag.name == "--autopilot") options.isAutopilot = true;
      if (flag.name == "--phone") options.isPhone = true;
      if (flag.name == "--fullscreen") options.isFullscreen = true;
      return {};
    case ValueKind::Text:
      options.scene = std::string(value);
      options.isSceneGiven = true;
      return {};
    case ValueKind::Path:
      if (flag.name == "--data-dir") options.dataDir = value;
      if (flag.name == "--device") options.deviceFile = value;
      if (flag.name == "--log-file") options.logFile = value;
      if (flag.name == "--content") options.contentDir = value;
      if (flag.name == "--script") options.scriptFile = value;
      if (flag.name == "--screenshot") {
        // One is taken per run, at --at: a second would be silently dropped.
        if (!options.screenshotFile.empty()) {
          return fmt::format("--screenshot was given twice ('{}', then '{}'); a run takes one",
                             options.screenshotFile.string(), value);
        }
        options.screenshotFile = value;
      }
      return {};
    case ValueKind::Seconds: {
      const std::optional<double> seconds = ParseSeconds(value);
      if (!seconds) return fmt::format("{} needs a number of seconds, got '{}'", flag.name, value);
      if (*seconds < 0) return fmt::format("{} cannot be negative, got '{}'", flag.name, value);
      if (*seconds > kMaxRunSeconds) {
        return fmt::format("{} is at most {:.0f}, got '{}'", flag.name, kMaxRunSeconds, value);
      }
      if (flag.name == "--seconds") {
        options.seconds = *seconds;
        options.isSecondsGiven = true;
      } else if (flag.name == "--at") {
        options.screenshotAt = *seconds;
        options.isScreenshotAtGiven = true;
      } else {
        // Only --quit-after is left of the Seconds flags; another flag of that kind would need its
        // own branch above, or it would set the end of the run.
        options.quitAfter = *seconds;
        options.isQuitAfterGiven = true;
      }
      return {};
    }
    case ValueKind::Seed: {
      const std::optional<uint64_t> seed = ParseSeed(value);
      if (!seed) {
        return fmt::format("--seed needs a whole number from 0 to {}, got '{}'", UINT64_MAX, value);
      }
      options.seed = *seed;
      return {};
    }
    case ValueKind::Count: {
      const std::optional<uint64_t> count = ParseSeed(value);
      // Zero is refused because frameReportFrames uses it for "off". The upper limit also keeps
      // the cast to int below from losing anything.
      if (!count || *count < 1 || *count > kMaxFrameReportFrames) {
        return fmt::format("{} needs a whole number of frames from 1 to {}, got '{}'", flag.name,
                           kMaxFrameReportFrames, value);
      }
      options.frameReportFrames = static_cast<int>(*count);
      return {};
    }
  }
  // Each case above returns, so this is reached only by a kind outside the enumerators.
  return {};
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine result;
  // Returns a copy of the result, with the options stored so far still in it. A caller has to look
  // at action before using them, as they may be half filled or contradict each other.
  auto reject = [&result](std::string error) {
    result.action = CommandLineAction::Reject;
    result.error = std::move(error);
    return result;
  };

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Answered at once, before later arguments and the combination checks: "--help --bogus" shows
    // the help, while "--bogus --help" is rejected at its first argument. Neither --help nor
    // --version is in kFlags, so "--help=x" is an unknown flag.
    if (arg == "--help" || arg == "-h") {
      result.action = CommandLineAction::ShowHelp;
      return result;
    }
    if (arg == "--version") {
      result.action = CommandLineAction::ShowVersion;
      return result;
    }
    // Nothing positional is accepted, so a stray word, a single-dash option other than -h and an
    // empty argument all end here.
    if (!arg.starts_with("--")) return reject(fmt::format("unexpected argument '{}'", arg));

    // Splits at the first '=', so the value may contain more of them: "--script=a=b" gives "a=b".
    // Without one, substr returns the whole argument as the name.
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const KnownFlag* flag = FindFlag(name);
    if (!flag) return reject(fmt::format("unknown flag '{}'", name));

    std::string_view value;
    if (flag->kind == ValueKind::None) {
      if (equals != std::string_view::npos) {
        return reject(fmt::format("{} takes no value", name));
      }
    } else if (equals != std::string_view::npos) {
      // The joined form takes what follows as it is, so it is the way to pass a value that itself
      // begins with "--".
      value = arg.substr(equals + 1);
      if (value.empty()) return reject(fmt::format("{} needs a value", name));
    } else {
      // A following flag is not taken for a value: "--scene --seconds 5" lacks the scene.
      if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("--")) {
        return reject(fmt::format("{} needs a value", name));
      }
      // Moves the loop past the value as well, so it is not read as an argument of its own.
      value = args[++i];
    }
    if (std::string problem = Apply(*flag, value, result.options); !problem.empty()) {
      return reject(std::move(problem));
    }
  }
  // Left until all flags are in, so "--seeds 1-3 --balance" is accepted just like the other order.
  if (std::string problem = CheckBalanceFlags(result.options); !problem.empty()) {
    return reject(std::move(problem));
  }
  const RunOptions& options = result.options;
  if (options.isAutopilot && !options.scriptFile.empty()) {
    return reject("--autopilot and --script both want the controls; give one of them");
  }
  if (options.HasWindowFlags()) {
    // Picks one given flag to name in the message, the first in this order. The last branch needs
    // no test, because HasWindowFlags is true for exactly these six; a flag added there needs a
    // branch here, or the message would blame --frame-report.
    const std::string_view flag = options.isPhone                   ? "--phone"
                                  : options.isFullscreen            ? "--fullscreen"
                                  : !options.screenshotFile.empty() ? "--screenshot"
                                  : options.isScreenshotAtGiven     ? "--at"
                                  : options.isQuitAfterGiven        ? "--quit-after"
                                                                    : "--frame-report";
    // Stays empty when neither flag asks for a headless run, and then the window's flags are fine.
    const std::string_view headless = options.isHeadless    ? "--headless"
                                      : options.isAutopilot ? "--autopilot"
                                                            : "";
    if (!headless.empty()) {
      return reject(fmt::format("{} is for the window; {} runs headless", flag, headless));
    }
  }
  // Tests the "given" mark, not the time, because --at 0 equals the default and would otherwise go
  // unnoticed.
  if (options.isScreenshotAtGiven && options.screenshotFile.empty()) {
    return reject("--at needs --screenshot FILE");
  }
  // Equal times are allowed: --at 5 --quit-after 5 passes, --at 6 --quit-after 5 does not. Without
  // --at the screenshot is due at 0, which is never after the end, as Apply refuses negative
  // times.
  if (!options.screenshotFile.empty() && options.isQuitAfterGiven &&
      options.screenshotAt > options.quitAfter) {
    return reject(fmt::format("--at {} comes after --quit-after {}: no screenshot would be taken",
                              options.screenshotAt, options.quitAfter));
  }
  return result;
}

std::string_view UsageLine() { return kUsage; }
// kFlagHelp begins with a line break of its own, which together with the one here leaves a blank
// line under the usage.
std::string HelpText() { return fmt::format("{}\n{}", kUsage, kFlagHelp); }
std::string VersionText() {
  return fmt::format("deduzizo {} (build {})", GameVersion(), GameBuild());
}

}  // namespace dz
