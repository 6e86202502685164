/*
 * Reduces the traces of many seeds to medians, percentiles and target checks, laid out as a text
 * table. Milestone times and cash amounts share Percentile but treat gaps differently: an
 * unreached milestone ranks as infinitely late, while a missing cash value is dropped beforehand.
 * CheckTargets decides which seeds were too slow, and FormatBalanceTable prints its findings below
 * the rows for the newcomer policy.
 */
#include "app/balance_summary.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "economy/money_format.h"

namespace dz {
namespace {

// Must stay ascending, because the table stops at the first mark beyond the end of the run.
constexpr double kCashMarkMinutes[] = {1, 5, 10, 30, 60};
// Indexed by the same number as firstOfTier, so the order has to match the tier values; the
// category names below follow firstOfCategory likewise.
constexpr const char* kTierNames[kTierCount] = {"Default", "Gold", "Diamond", "Rainbow"};
constexpr const char* kCategoryNames[kCategoryCount] = {"Common",    "Rare",   "Epic",
                                                        "Legendary", "Mythic", "Secret"};

// Each entry points to the milestone field it limits, so an entry added here reaches both the
// check and the printed target lines.
constexpr BalanceTarget kTargets[] = {
    {"first purchase", 30, &BalanceMilestones::firstPurchase},
    {"first collection", 90, &BalanceMilestones::firstCollection},
};

std::string FormatCash(const std::optional<double>& cash) {
  return cash ? FormatMoney(static_cast<float>(*cash)) : std::string("-");
}

// With 10 seeds of which 6 got there, the median is the fifth time, p90 falls on an unreached seed
// and shows "-", and the last column reads 6/10.
std::string MilestoneRow(
    std::string_view name, std::span<const BalanceTrace> traces,
    const std::function<std::optional<double>(const BalanceMilestones&)>& get) {
  std::vector<std::optional<double>> values;
  int reached = 0;
  for (const BalanceTrace& trace : traces) {
    values.push_back(get(trace.milestones));
    reached += values.back().has_value();
  }
  return fmt::format("  {:<24}{:>9}{:>9}{:>9}{:>7}/{}\n", name,
                     FormatRunTime(Percentile(values, 50)), FormatRunTime(Percentile(values, 10)),
                     FormatRunTime(Percentile(values, 90)), reached, traces.size());
}

std::string CashRow(std::string_view name, std::vector<std::optional<double>> values) {
  // A missing mark (the run ended before it) is left out rather than counted as late.
  std::erase_if(values, [](const std::optional<double>& v) { return !v; });
  // No run lasted to this mark, so the row is omitted altogether.
  if (values.empty()) return {};
  return fmt::format("  {:<24}{:>9}{:>9}{:>9}\n", name, FormatCash(Percentile(values, 50)),
                     FormatCash(Percentile(values, 10)), FormatCash(Percentile(values, 90)));
}

}  // namespace

// Takes the nearest rank, so the result is a value that occurred, not an interpolation. For 5
// values and 50 percent, the rank is 2.5 rounded up to 3, which is index 2. Empty input gives no
// value.
std::optional<double> Percentile(std::span<const std::optional<double>> values, double percent) {
  if (values.empty()) return std::nullopt;
  std::vector<double> sorted;
  // Infinity sorts the missing values last; if the chosen rank lands on one, the result is again
  // no value.
  for (const auto& v : values) sorted.push_back(v ? *v : std::numeric_limits<double>::infinity());
  std::sort(sorted.begin(), sorted.end());
  const double rank = std::ceil(percent / 100.0 * static_cast<double>(sorted.size()));
  // The lower bound keeps 0 percent at the first value, as a rank of 0 would wrap round when 1 is
  // subtracted.
  const size_t index =
      static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(sorted.size()))) - 1;
  if (std::isinf(sorted[index])) return std::nullopt;
  return sorted[index];
}

// Gives the latest sample at or before the mark: with samples at 290, 300 and 310, a mark of 300
// takes the second. A negative rival means the player's cash.
std::optional<double> CashAt(const BalanceTrace& trace, double seconds, int rival) {
  // A run that ended before the mark (its last sample a whole interval short) has no value.
  if (trace.samples.empty() || trace.samples.back().seconds + kBalanceSampleSeconds + 1 < seconds) {
    return std::nullopt;
  }
  const BalanceSample* at = nullptr;
  for (const BalanceSample& s : trace.samples) {
    // Relies on samples in time order. The small tolerance still accepts one that rounding put
    // just past the mark.
    if (s.seconds > seconds + 1e-6) break;
    at = &s;
  }
  if (!at) return std::nullopt;
  if (rival < 0) return static_cast<double>(at->cash);
  // A sample may hold fewer wallets than the caller asks about; such a rival has no value rather
  // than 0.
  if (static_cast<size_t>(rival) >= at->rivalWallets.size()) return std::nullopt;
  return static_cast<double>(at->rivalWallets[static_cast<size_t>(rival)]);
}

std::span<const BalanceTarget> FirstMinuteTargets() { return kTargets; }

std::vector<TargetMiss> CheckTargets(std::span<const BalanceTrace> traces, double runSeconds) {
  std::vector<TargetMiss> misses;
  for (const BalanceTarget& target : kTargets) {
    // A run too short for a target cannot miss it: 60 seconds judges the 30-second purchase but
    // not the 90-second collection.
    if (runSeconds < target.withinSeconds) continue;
    for (const BalanceTrace& trace : traces) {
      const std::optional<double>& at = trace.milestones.*target.field;
      // Reaching the milestone exactly on the limit still passes.
      if (!at || *at > target.withinSeconds) {
        misses.push_back({std::string(target.milestone), target.withinSeconds, trace.seed, at});
      }
    }
  }
  return misses;
}

std::string FormatRunTime(const std::optional<double>& seconds) {
  if (!seconds) return "-";
  // Rounding before the split keeps the seconds below 60: 59.7 becomes 60 and prints as 1:00, not
  // 0:60.
  const long whole = std::lround(*seconds);
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

std::string FormatBalanceTable(std::span<const BalanceTrace> traces, PlayPolicy policy,
                               double runSeconds) {
  std::string text = fmt::format("  {:<24}{:>9}{:>9}{:>9}{:>9}\n", "milestone (min:s)", "median",
                                 "p10", "p90", "reached");
  const auto row = [&](std::string_view name, auto get) {
    text += MilestoneRow(name, traces, get);
  };
  row("first purchase", [](const BalanceMilestones& m) { return m.firstPurchase; });
  row("first collection", [](const BalanceMilestones& m) { return m.firstCollection; });
  for (size_t i = 0; i < kCategoryCount; ++i) {
    row(fmt::format("first {}", kCategoryNames[i]),
        [i](const BalanceMilestones& m) { return m.firstOfCategory[i]; });
  }
  for (size_t i = 0; i < kTierCount; ++i) {
    row(fmt::format("first {} tier", kTierNames[i]),
        [i](const BalanceMilestones& m) { return m.firstOfTier[i]; });
  }
  row("first theft suffered", [](const BalanceMilestones& m) { return m.firstTheftSuffered; });
  row("first table game won", [](const BalanceMilestones& m) { return m.firstTableGameWon; });

  text += fmt::format("\n  {:<24}{:>9}{:>9}{:>9}\n", "cash", "median", "p10", "p90");
  // The largest count over all samples, so no wallet is overlooked; gaps in smaller samples come
  // back empty and CashRow drops them.
  size_t rivals = 0;
  for (const BalanceTrace& trace : traces) {
    for (const BalanceSample& s : trace.samples) rivals = std::max(rivals, s.rivalWallets.size());
  }
  for (double minutes : kCashMarkMinutes) {
    const double seconds = minutes * 60;
    if (seconds > runSeconds + 1e-6) break;
    // Wallets are pooled over seeds and rivals, so 3 seeds with 4 rivals give up to 12 values
    // behind one row.
    std::vector<std::optional<double>> player, wallets;
    for (const BalanceTrace& trace : traces) {
      player.push_back(CashAt(trace, seconds));
      for (size_t r = 0; r < rivals; ++r)
        wallets.push_back(CashAt(trace, seconds, static_cast<int>(r)));
    }
    text += CashRow(fmt::format("player at {:g} min", minutes), player);
    text += CashRow(fmt::format("rival wallet at {:g} min", minutes), wallets);
  }

  if (policy != PlayPolicy::Newcomer) return text;
  const std::vector<TargetMiss> misses = CheckTargets(traces, runSeconds);
  text += "\n  targets (every seed)\n";
  for (const BalanceTarget& target : kTargets) {
    // Repeats the condition of CheckTargets; otherwise a target that was not judged would be
    // printed as ok.
    if (runSeconds < target.withinSeconds) continue;
    std::string missed;
    for (const TargetMiss& miss : misses) {
      if (miss.milestone != target.milestone) continue;
      // Each entry brings its own leading space, giving for example "MISSED: seed 3 (0:41)".
      missed += fmt::format(" seed {} ({})", miss.seed,
                            miss.reachedAt ? FormatRunTime(miss.reachedAt) : "never");
    }
    text += fmt::format("  {:<40}{}\n",
                        fmt::format("{} within {:g} s", target.milestone, target.withinSeconds),
                        missed.empty() ? std::string("ok") : "MISSED:" + missed);
  }
  return text;
}

}  // namespace dz
