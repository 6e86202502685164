// What one simulated player's run measured for the balance run: when the first steps of
// progress came, and the cash of the player and of each rival over time. A run writes it as a
// JSON file; the balance run reads one per seed.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dz {

inline constexpr int kTierCount = 4;                 // Default, Gold, Diamond, Rainbow
inline constexpr int kCategoryCount = 6;             // Common .. Secret
inline constexpr double kBalanceSampleSeconds = 10;  // between two samples of the cash

// Seconds into the run; empty when it never happened.
struct BalanceMilestones {
  std::optional<double> firstPurchase;
  std::optional<double> firstCollection;  // money taken from a slot of the player's base
  std::array<std::optional<double>, kTierCount> firstOfTier;  // first in the base, each tier
  std::array<std::optional<double>, kCategoryCount> firstOfCategory;  // likewise, each category
  std::optional<double> firstTheftSuffered;  // a rival carries one out of the player's base
  std::optional<double> firstTableGameWon;
};

struct BalanceSample {
  double seconds = 0;
  int64_t cash = 0;
  std::vector<int64_t> rivalWallets;  // by rival, in the order of their bases' names
};

struct BalanceTrace {
  uint64_t seed = 0;
  BalanceMilestones milestones;
  std::vector<BalanceSample> samples;  // in time order
};

std::string TraceToJson(const BalanceTrace& trace);
// Empty, with the reason logged, when the text is not a trace.
std::optional<BalanceTrace> TraceFromJson(const std::string& text);

bool WriteTrace(const BalanceTrace& trace, const std::filesystem::path& file);
std::optional<BalanceTrace> ReadTrace(const std::filesystem::path& file);

}  // namespace dz
