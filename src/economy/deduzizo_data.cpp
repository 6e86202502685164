#include "economy/deduzizo_data.h"

#include "platform/content/json.h"
#include "platform/foundation/log.h"
#include "platform/content/math_json.h"

namespace dz {
namespace {

std::vector<DeduzIzoDataRef>& Records() {
  static std::vector<DeduzIzoDataRef> records;
  return records;
}

template <class T>
void ReadIfPresent(const nlohmann::json& j, const char* key, T& into) {
  if (auto it = j.find(key); it != j.end()) into = it->get<T>();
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
  auto root = ReadJsonFile(file);
  if (!root) return false;
  auto list = root->find("deduzizos");
  if (list == root->end() || !list->is_array()) {
    Log::Error(fmt::format("Catalogue {} has no \"deduzizos\" list.", file.string()));
    return false;
  }
  std::vector<DeduzIzoDataRef> records;
  for (const auto& entry : *list) {
    auto record = std::make_shared<DeduzIzoData>();
    try {
      ReadIfPresent(entry, "deduzIzoPrice", record->deduzIzoPrice);
      ReadIfPresent(entry, "moneyGeneratedPerSecond", record->moneyGeneratedPerSecond);
      ReadIfPresent(entry, "Selling_price", record->Selling_price);
      ReadIfPresent(entry, "deduzIzoPrefab", record->deduzIzoPrefab);
      ReadIfPresent(entry, "icon", record->icon);
      ReadIfPresent(entry, "displayName", record->displayName);
      ReadIfPresent(entry, "tier", record->tier);
      ReadIfPresent(entry, "category", record->category);
      ReadIfPresent(entry, "color", record->color);
    } catch (const std::exception& e) {
      Log::Error(fmt::format("Catalogue entry '{}' skipped: {}", entry.value("displayName", "?"),
                             e.what()));
      continue;
    }
    bool duplicate = false;
    for (const auto& r : records) duplicate = duplicate || r->displayName == record->displayName;
    if (duplicate) {
      Log::Error(fmt::format("Catalogue entry '{}' appears twice; the first one is kept.",
                             record->displayName));
      continue;
    }
    records.push_back(std::move(record));
  }
  Set(std::move(records));
  return true;
}

void DeduzIzoCatalogue::Set(std::vector<DeduzIzoDataRef> records) {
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
  if (j.is_null()) {
    record = nullptr;
    return;
  }
  const std::string name = j.get<std::string>();
  record = DeduzIzoCatalogue::Find(name);
  if (!record) throw std::invalid_argument("no DeduzIzo named '" + name + "' in the catalogue");
}

}  // namespace dz
