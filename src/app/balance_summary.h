// The balance run's table and its check against the target curve, from the traces of the
// seeds: milestone times and cash marks as median and 10th / 90th percentile over the seeds.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/balance_trace.h"
#include "app/policy.h"

namespace dz {

// The nearest-rank percentile (0..100) of the values; a value that is empty (a milestone not
// reached) counts as later than every reached one, and the result is empty when it falls on
// one. Empty for no values.
std::optional<double> Percentile(std::span<const std::optional<double>> values, double percent);

// The player's cash (rival < 0) or rival `rival`'s wallet at `seconds`: the last sample at or
// before it; empty when the trace ends before `seconds` or has no such rival.
std::optional<double> CashAt(const BalanceTrace& trace, double seconds, int rival = -1);

// The first purchase and collection that every newcomer run must reach in time.
struct BalanceTarget {
  std::string_view milestone;  // "first purchase", "first collection"
  double withinSeconds = 0;
  std::optional<double> BalanceMilestones::*field = nullptr;
};
std::span<const BalanceTarget> FirstMinuteTargets();

struct TargetMiss {
  std::string milestone;
  double withinSeconds = 0;
  uint64_t seed = 0;
  std::optional<double> reachedAt;  // empty: never in the run
};

// Every seed's miss of a target: a milestone later than its target or never reached (a run
// shorter than the target is not judged on it).
std::vector<TargetMiss> CheckTargets(std::span<const BalanceTrace> traces, double runSeconds);

// The table: milestones, the player's cash and the rivals' wallets at 1, 5, 10, 30 and 60
// minutes (marks past the run's end left out), and for the newcomer the targets' verdict.
std::string FormatBalanceTable(std::span<const BalanceTrace> traces, PlayPolicy policy,
                               double runSeconds);

// "0:25", "12:05", "61:40"; "-" when empty.
std::string FormatRunTime(const std::optional<double>& seconds);

}  // namespace dz
