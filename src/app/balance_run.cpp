/*
 * Runs the seeds as child processes and turns their traces into one report and one exit code.
 * RunBalance plans a scratch path for each seed, keeps as many children running as there are
 * cores, and reaps them in whatever order they finish. It then reads the traces back in seed
 * order, prints the table, draws the plot and removes the scratch folder if no run failed.
 * Children report back only through their exit status and the files they write.
 */
#include "app/balance_run.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <ostream>
#include <thread>
#include <vector>

#include "app/balance_plot.h"
#include "app/balance_summary.h"
#include "app/exit_code.h"
#include "economy/deduzizo_data.h"
#include "platform/content/content.h"

// POSIX leaves this declaration to the program. It must stay outside the namespace, where it would
// name a different variable.
extern char** environ;

namespace dz {
namespace {

namespace fs = std::filesystem;

struct SeedRun {
  uint64_t seed = 0;
  fs::path folder;  // the run's data folder, its trace and its log beside it
  // The suffix is appended to the folder's name, so seed-7 gives seed-7.json next to the folder,
  // not inside it.
  fs::path trace() const { return folder.string() + ".json"; }
  fs::path log() const { return folder.string() + ".log"; }
};

std::optional<fs::path> MakeScratchFolder() {
  // mkdtemp replaces the X characters in place, so after the call this string holds the name of
  // the folder it created.
  std::string pattern = (fs::temp_directory_path() / "deduzizo-balance-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return std::nullopt;
  return fs::path(pattern);
}

// Builds the child's command line, program path first. Optional settings are passed on only when
// they were given, so otherwise the child falls back on its own defaults.
std::vector<std::string> ChildArguments(const fs::path& self, const RunOptions& options,
                                        const SeedRun& run) {
  // The plain {} writes the seconds with enough digits to read back the same value, where the {:g}
  // of the messages would round to six.
  std::vector<std::string> args = {
      self.string(),     "--headless",
      "--seed",          std::to_string(run.seed),
      "--seconds",       fmt::format("{}", options.seconds),
      "--policy",        std::string(PlayPolicyName(options.balance.policy)),
      "--balance-trace", run.trace().string(),
      "--data-dir",      run.folder.string()};
  if (!options.contentDir.empty())
    args.insert(args.end(), {"--content", options.contentDir.string()});
  if (!options.deviceFile.empty())
    args.insert(args.end(), {"--device", options.deviceFile.string()});
  if (!options.adsFile.empty()) args.insert(args.end(), {"--ads", options.adsFile.string()});
  if (options.isNoAds) args.emplace_back("--no-ads");
  return args;
}

// This process's environment with the state folder (where a run keeps its log) set to
// `stateFolder`, so that the runs' logs stay in their own folders, never the player's.
std::vector<std::string> ChildEnvironment(const fs::path& stateFolder) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    // The inherited entry is dropped because a duplicate name would leave it open which of the two
    // values the child reads.
    if (std::string_view(*entry).starts_with("XDG_STATE_HOME=")) continue;
    env.emplace_back(*entry);
  }
  env.push_back("XDG_STATE_HOME=" + stateFolder.string());
  return env;
}

// Starts one child with its output in the run's log and its state folder in its data
// folder; 0 when it could not start.
pid_t Start(const std::vector<std::string>& args, const fs::path& log, const fs::path& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so stdout is already the log here. Sharing that
  // one open file lets both streams append instead of overwriting each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Must outlive the spawn call, since envp holds bare pointers into these strings, as argv does
  // into args.
  const std::vector<std::string> env = ChildEnvironment(folder / "state");
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns the error number itself, with 0 for success, and does not search PATH, so
  // args[0] has to be a full path.
  const int failed = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

// The cheapest DeduzIzo of each category, in category order: where each tier begins.
std::vector<TierThreshold> Thresholds(const RunOptions& options) {
  const fs::path root = options.contentDir.empty() ? ContentPaths::Root() : options.contentDir;
  DeduzIzoCatalogue::Load(root / "catalogue.json");
  constexpr const char* kNames[] = {"Common", "Rare", "Epic", "Legendary", "Mythic", "Secret"};
  // The map sorts by category, which gives the order of the result. Prices of 500 and 300 in one
  // category leave 300, and a category without entries gets no threshold.
  std::map<int, double> cheapest;
  for (const DeduzIzoDataRef& kind : DeduzIzoCatalogue::All()) {
    const int category = static_cast<int>(kind->category);
    const double price = kind->deduzIzoPrice;
    if (!cheapest.contains(category) || price < cheapest[category]) cheapest[category] = price;
  }
  std::vector<TierThreshold> out;
  for (const auto& [category, price] : cheapest) out.push_back({kNames[category], price});
  return out;
}

}  // namespace

// Failure to start, a bad exit and an unreadable trace all put a seed in the failed list. The
// report still covers the remaining seeds, but the exit code is then a failure.
int RunBalance(const RunOptions& options, std::ostream& out, std::ostream& err) {
  const BalanceOptions& balance = options.balance;
  const std::optional<fs::path> scratch = MakeScratchFolder();
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!scratch || ec) {
    err << "deduzizo: the balance run needs a temporary folder and its own executable\n";
    return ToInt(ExitCode::Failure);
  }
  // The lists below keep pointers into this vector, so it must not grow once the loop has filled
  // it.
  std::vector<SeedRun> runs;
  for (uint64_t seed = balance.firstSeed; seed <= balance.lastSeed; ++seed) {
    runs.push_back({seed, *scratch / fmt::format("seed-{}", seed)});
    // Without this stop, a range ending at the largest seed would wrap round to 0 and never
    // finish.
    if (seed == UINT64_MAX) break;
  }
  // hardware_concurrency may return 0 when the count is unknown, and the loop below needs room for
  // at least one child.
  const size_t parallel = std::max(1u, std::thread::hardware_concurrency());
  // Progress and errors go to err, which leaves out with just the report.
  err << fmt::format("deduzizo: balance run, {} seeds of {:g} s with the {}, {} at a time\n",
                     runs.size(), options.seconds, PlayPolicyName(balance.policy),
                     std::min(parallel, runs.size()));

  std::map<pid_t, const SeedRun*> running;
  std::vector<const SeedRun*> failed;
  size_t next = 0;
  while (next < runs.size() || !running.empty()) {
    while (next < runs.size() && running.size() < parallel) {
      const SeedRun& run = runs[next++];
      const pid_t pid = Start(ChildArguments(self, options, run), run.log(), run.folder);
      if (pid == 0) {
        failed.push_back(&run);
      } else {
        running[pid] = &run;
      }
    }
    int status = 0;
    const pid_t done = waitpid(-1, &status, 0);
    // With no child left to wait for, as when none of the remaining runs could start, waitpid
    // returns -1 and the loop ends.
    if (done < 0) break;
    const auto it = running.find(done);
    if (it == running.end()) continue;
    // A child killed by a signal has no exit status, so WIFEXITED is tested first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed.push_back(it->second);
    running.erase(it);
  }

  std::vector<BalanceTrace> traces;
  for (const SeedRun& run : runs) {
    // A failed run is skipped even if it left a trace file behind.
    if (std::find(failed.begin(), failed.end(), &run) != failed.end()) continue;
    if (std::optional<BalanceTrace> trace = ReadTrace(run.trace())) {
      traces.push_back(std::move(*trace));
    } else {
      failed.push_back(&run);
    }
  }
  for (const SeedRun* run : failed) {
    err << fmt::format("deduzizo: the run of seed {} failed; its log: {}\n", run->seed,
                       run->log().string());
  }

  const std::string seeds = balance.firstSeed == balance.lastSeed
                                ? fmt::format("seed {}", balance.firstSeed)
                                : fmt::format("seeds {}-{}", balance.firstSeed, balance.lastSeed);
  const std::string title = fmt::format("DeduzIzo balance: {}, {}, {:g} s",
                                        PlayPolicyName(balance.policy), seeds, options.seconds);
  out << title << '\n' << FormatBalanceTable(traces, balance.policy, options.seconds);
  const BalancePlot plot{title, options.seconds, Thresholds(options)};
  const bool isPlotWritten = WriteBalancePlot(traces, plot, balance.plotFile);
  if (isPlotWritten) out << "plot: " << balance.plotFile.string() << " (and .svg)\n";
  out << std::flush;

  // Targets are judged for the newcomer alone; a miss fails the exit code but does not keep the
  // scratch folder.
  const bool isMissed =
      balance.policy == PlayPolicy::Newcomer && !CheckTargets(traces, options.seconds).empty();
  // The logs of failed runs stay for reading; a clean run leaves nothing behind.
  if (failed.empty()) fs::remove_all(*scratch, ec);
  return ToInt(failed.empty() && isPlotWritten && !isMissed ? ExitCode::Ok : ExitCode::Failure);
}

}  // namespace dz
