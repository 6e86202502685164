/*
 * Converts a run's trace to JSON text and back, and writes and reads that text as a file.
 * WriteTrace stores what TraceToJson returns and ReadTrace hands a file's whole text to
 * TraceFromJson, so the two conversions must agree on the key names and on the order of values
 * inside a sample. Reading insists on a seed and well-formed samples, but a missing or malformed
 * milestone just comes back empty.
 */
#include "app/balance_trace.h"

#include <fstream>
#include <sstream>

#include "platform/content/json.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

// An empty time is written as JSON null, so its key stays in the object and SecondsFrom turns it
// back into an empty time.
nlohmann::json Seconds(const std::optional<double>& at) {
  return at ? nlohmann::json(*at) : nlohmann::json();
}

std::optional<double> SecondsFrom(const nlohmann::json& j) {
  if (!j.is_number()) return std::nullopt;
  return j.get<double>();
}

// An entry's position is its index, so empty times are written as nulls to keep the later ones in
// place.
template <size_t N>
nlohmann::json SecondsList(const std::array<std::optional<double>, N>& list) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& at : list) out.push_back(Seconds(at));
  return out;
}

// Stops at the shorter of the two: with N = 4 and two entries in the file, list[2] and list[3]
// stay as they were, and surplus entries are ignored.
template <size_t N>
void SecondsListFrom(const nlohmann::json& j, std::array<std::optional<double>, N>& list) {
  if (!j.is_array()) return;
  for (size_t i = 0; i < N && i < j.size(); ++i) list[i] = SecondsFrom(j[i]);
}

}  // namespace

std::string TraceToJson(const BalanceTrace& trace) {
  const BalanceMilestones& m = trace.milestones;
  nlohmann::json samples = nlohmann::json::array();
  for (const BalanceSample& s : trace.samples) {
    // The braces build a three-element array, such as [10.0, 250, [100, 80]]; TraceFromJson reads
    // it back by position.
    samples.push_back({s.seconds, s.cash, s.rivalWallets});
  }
  const nlohmann::json j = {
      {"seed", trace.seed},
      {"firstPurchase", Seconds(m.firstPurchase)},
      {"firstCollection", Seconds(m.firstCollection)},
      {"firstOfTier", SecondsList(m.firstOfTier)},
      {"firstOfCategory", SecondsList(m.firstOfCategory)},
      {"firstTheftSuffered", Seconds(m.firstTheftSuffered)},
      {"firstTableGameWon", Seconds(m.firstTableGameWon)},
      {"samples", samples},
  };
  return j.dump();
}

std::optional<BalanceTrace> TraceFromJson(const std::string& text) {
  const std::optional<nlohmann::json> parsed = ParseJson(text, "balance trace");
  if (!parsed) return std::nullopt;
  const nlohmann::json& j = *parsed;
  if (!j.is_object() || !j.contains("seed") || !j["seed"].is_number_unsigned() ||
      !j.contains("samples") || !j["samples"].is_array()) {
    Log::Error("A balance trace needs a seed and its samples");
    return std::nullopt;
  }
  BalanceTrace trace;
  trace.seed = j["seed"].get<uint64_t>();
  BalanceMilestones& m = trace.milestones;
  // value() throws on anything but an object, which the check above has ruled out. The null
  // default makes an absent key read as an empty time.
  m.firstPurchase = SecondsFrom(j.value("firstPurchase", nlohmann::json()));
  m.firstCollection = SecondsFrom(j.value("firstCollection", nlohmann::json()));
  SecondsListFrom(j.value("firstOfTier", nlohmann::json()), m.firstOfTier);
  SecondsListFrom(j.value("firstOfCategory", nlohmann::json()), m.firstOfCategory);
  m.firstTheftSuffered = SecondsFrom(j.value("firstTheftSuffered", nlohmann::json()));
  m.firstTableGameWon = SecondsFrom(j.value("firstTableGameWon", nlohmann::json()));
  for (const nlohmann::json& s : j["samples"]) {
    // One malformed sample discards the whole trace, not just itself.
    if (!s.is_array() || s.size() != 3 || !s[0].is_number() || !s[1].is_number_integer() ||
        !s[2].is_array()) {
      Log::Error("A balance trace's sample is [seconds, cash, [rival wallets]]");
      return std::nullopt;
    }
    BalanceSample sample{s[0].get<double>(), s[1].get<int64_t>(), {}};
    for (const nlohmann::json& w : s[2]) {
      if (w.is_number_integer()) sample.rivalWallets.push_back(w.get<int64_t>());
    }
    trace.samples.push_back(std::move(sample));
  }
  return trace;
}

bool WriteTrace(const BalanceTrace& trace, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << TraceToJson(trace);
  // Closing flushes the buffer before the test below, so that one test covers a failed open, a
  // failed write and a failed flush.
  out.close();
  if (!out) {
    Log::Error("Cannot write the balance trace " + file.string());
    return false;
  }
  return true;
}

std::optional<BalanceTrace> ReadTrace(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("Cannot read the balance trace " + file.string());
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return TraceFromJson(text.str());
}

}  // namespace dz
