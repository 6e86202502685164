/*
 * Turns the catalogue JSON into shared, read-only records and looks them up by display name. Load
 * passes each list entry through ReadEntry, drops bad and repeated ones, and hands the rest to
 * Set, which replaces the process-wide list behind Records. All and Find read that same list, so
 * they see nothing until Load or Set has run. from_json goes through Find, so the catalogue must
 * be in place before a scene or template naming a kind is parsed.
 */
#include "economy/deduzizo_data.h"

#include <cstdint>
#include <optional>
#include <variant>

#include "platform/content/json.h"
#include "platform/content/safe_file.h"
#include "platform/core/field_json.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

std::vector<DeduzIzoDataRef>& Records() {
  // Built on the first call, so the list is usable whatever order static objects are initialised
  // in.
  static std::vector<DeduzIzoDataRef> records;
  return records;
}

// The catalogue is outside input: far larger than the few kinds the game ships.
constexpr std::size_t kMaxCatalogueBytes = 1 * kMiB;

// Reads entry[key] into `into` when present; the problem, naming the key, when it does not fit.
template <class T>
std::optional<std::string> ReadIfPresent(const nlohmann::json& entry, const char* key, T& into) {
  auto it = entry.find(key);
  // A missing key is no problem: the field keeps its default from DeduzIzoData.
  if (it == entry.end()) return std::nullopt;
  try {
    // get throws when the JSON type does not match; turning that into a message lets Load skip one
    // entry and go on with the rest.
    into = it->get<T>();
  } catch (const std::exception& e) {
    return fmt::format("\"{}\": {}", key, e.what());
  }
  return std::nullopt;
}

// A whole number (not a fraction) in [min, INT32_MAX]: a negative price would pay the player for
// every purchase, and a fraction or a huge number does not convert to int at all.
std::optional<std::string> ReadWholeIfPresent(const nlohmann::json& entry, const char* key,
                                              int64_t min, int& into) {
  auto it = entry.find(key);
  if (it == entry.end()) return std::nullopt;
  // The integer test comes first, so 2.0 is refused as a fraction. An unsigned value skips the
  // comparison with min, which holds because no caller passes a min above 0. A value of -5 is
  // compared: refused for a price (min 0), accepted for Selling_price (min INT32_MIN).
  const bool isWhole = it->is_number_integer() && FitsIn<int>(*it) &&
                       (it->is_number_unsigned() || it->get<int64_t>() >= min);
  if (!isWhole) {
    return fmt::format("\"{}\" must be a whole number from {} to {}, found {}", key, min, INT32_MAX,
                       it->is_number() ? it->dump() : it->type_name());
  }
  into = it->get<int>();
  return std::nullopt;
}

// What the log calls an entry: its display name when it has one, else its place in the list.
std::string EntryName(const nlohmann::json& entry, size_t index) {
  if (entry.is_object()) {
    auto name = entry.find("displayName");
    if (name != entry.end() && name->is_string()) return name->get<std::string>();
  }
  // Counted from 1, so the first entry is "#1".
  return fmt::format("#{}", index + 1);
}

// The entry as a record, or the first problem with it.
std::variant<DeduzIzoData, std::string> ReadEntry(const nlohmann::json& entry) {
  if (!entry.is_object()) return std::string("not a JSON object");
  DeduzIzoData record;
  // All the reads run before the loop starts, in the order written, so the problem returned is the
  // first in this list even when several fields are bad. The loop variable is a copy because
  // initializer list elements are const and could not be moved from.
  for (auto problem :
       {ReadWholeIfPresent(entry, "deduzIzoPrice", 0, record.deduzIzoPrice),
        ReadWholeIfPresent(entry, "moneyGeneratedPerSecond", 0, record.moneyGeneratedPerSecond),
        ReadWholeIfPresent(entry, "Selling_price", INT32_MIN, record.Selling_price),
        ReadIfPresent(entry, "deduzIzoPrefab", record.deduzIzoPrefab),
        ReadIfPresent(entry, "icon", record.icon),
        ReadIfPresent(entry, "displayName", record.displayName),
        ReadIfPresent(entry, "tier", record.tier),
        ReadIfPresent(entry, "category", record.category),
        ReadIfPresent(entry, "color", record.color)}) {
    if (problem) return std::move(*problem);
  }
  return record;
}

}  // namespace

const char* TierName(Tier tier) {
  switch (tier) {
    case Tier::Default:
      return "Default";
    case Tier::Gold:
      return "Gold";
    case Tier::Diamond:
      return "Diamond";
    case Tier::Rainbow:
      return "Rainbow";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "Default";
}

const char* CategoryName(Category category) {
  switch (category) {
    case Category::Common:
      return "Common";
    case Category::Rare:
      return "Rare";
    case Category::Epic:
      return "Epic";
    case Category::Legendary:
      return "Legendary";
    case Category::Mythic:
      return "Mythic";
    case Category::Secret:
      return "Secret";
  }
  return "Common";
}

bool DeduzIzoCatalogue::Load(const std::filesystem::path& file) {
  auto root = ReadJsonFile(file, kMaxCatalogueBytes);
  // This return and the one below leave before Set, so records from an earlier load stay in place.
  if (!root) return false;
  // A root that is not an object gives the same end() as a missing key, so one check covers both.
  auto list = root->is_object() ? root->find("deduzizos") : root->end();
  if (list == root->end() || !list->is_array()) {
    Log::Error(fmt::format("Catalogue {} has no \"deduzizos\" list.", file.string()));
    return false;
  }
  std::vector<DeduzIzoDataRef> records;
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    auto read = ReadEntry(entry);
    if (auto* problem = std::get_if<std::string>(&read)) {
      Log::Error(fmt::format("Catalogue {}: entry '{}' skipped: {}", file.filename().string(),
                             EntryName(entry, i), *problem));
      continue;
    }
    auto record = std::make_shared<const DeduzIzoData>(std::get<DeduzIzoData>(std::move(read)));
    bool duplicate = false;
    // Compared with accepted records only: a skipped entry does not reserve its name. Entries
    // without a displayName share the default one, so the second of them counts as a duplicate.
    for (const auto& r : records) duplicate = duplicate || r->displayName == record->displayName;
    if (duplicate) {
      Log::Error(fmt::format("Catalogue entry '{}' appears twice; the first one is kept.",
                             record->displayName));
      continue;
    }
    records.push_back(std::move(record));
  }
  // Runs even when every entry was skipped: the catalogue is then empty and Load still returns
  // true.
  Set(std::move(records));
  return true;
}

void DeduzIzoCatalogue::Set(std::vector<DeduzIzoDataRef> records) {
  // Holders of an old record keep it alive through their shared pointer, but they are not switched
  // to the new one.
  Records() = std::move(records);
}
const std::vector<DeduzIzoDataRef>& DeduzIzoCatalogue::All() { return Records(); }

DeduzIzoDataRef DeduzIzoCatalogue::Find(std::string_view displayName) {
  for (const auto& r : Records()) {
    if (r->displayName == displayName) return r;
  }
  return nullptr;
}

void from_json(const nlohmann::json& j, DeduzIzoDataRef& record) {
  // An explicit null means no kind; a value that is not a string, or an unknown name, throws
  // instead.
  if (j.is_null()) {
    record = nullptr;
    return;
  }
  const std::string name = j.get<std::string>();
  record = DeduzIzoCatalogue::Find(name);
  if (!record) throw std::invalid_argument("no DeduzIzo named '" + name + "' in the catalogue");
}

}  // namespace dz
