// The catalogue record of one DeduzIzo kind and the catalogue that holds them. Records are
// shared, read-only assets: world objects and index rows hold them and never change them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/json_enum.h"
#include "platform/foundation/math.h"
#include "platform/core/ref.h"

namespace dz {

enum class Tier { Default, Gold, Diamond, Rainbow };
enum class Category { Common, Rare, Epic, Legendary, Mythic, Secret };

DZ_JSON_ENUM(Tier, {{Tier::Default, "Default"},
                    {Tier::Gold, "Gold"},
                    {Tier::Diamond, "Diamond"},
                    {Tier::Rainbow, "Rainbow"}})
DZ_JSON_ENUM(Category, {{Category::Common, "Common"},
                        {Category::Rare, "Rare"},
                        {Category::Epic, "Epic"},
                        {Category::Legendary, "Legendary"},
                        {Category::Mythic, "Mythic"},
                        {Category::Secret, "Secret"}})

// The member names, as the stats label shows them.
const char* TierName(Tier tier);
const char* CategoryName(Category category);

struct DeduzIzoData {
  int deduzIzoPrice = 100;               // purchase price; a sale pays half
  int moneyGeneratedPerSecond = 10;      // added to the slot on every one-second tick
  int Selling_price = 0;                 // authored, read by nothing
  std::string deduzIzoPrefab;            // name of the world object's template
  std::string icon;                      // picture key
  std::string displayName = "DeduzIzo";  // the kind's identity in saves, lookups and analytics
  Tier tier = Tier::Default;
  Category category = Category::Common;
  Color color = Color::white();  // the look of the kind's world object
};

using DeduzIzoDataRef = std::shared_ptr<const DeduzIzoData>;

class DeduzIzoCatalogue {
 public:
  // Reads content/catalogue.json; false (and an error line) when it cannot be read. A record
  // with a bad field is skipped with an error naming it; duplicate names keep the first.
  static bool Load(const std::filesystem::path& file);
  static void Set(std::vector<DeduzIzoDataRef> records);
  static const std::vector<DeduzIzoDataRef>& All();
  // The first record with that display name, or null.
  static DeduzIzoDataRef Find(std::string_view displayName);
};

// Scene and template files name a record by its display name.
void from_json(const nlohmann::json& j, DeduzIzoDataRef& record);

}  // namespace dz
