// Checks the shipped content files: they load cleanly and keep the rules the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <set>
#include <string>

#include "platform/content/content.h"
#include "platform/device/device_profile.h"
#include "platform/content/json.h"
#include "platform/foundation/log.h"
#include "platform/content/settings.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = ContentPaths::BuiltIn();
constexpr std::array kTiers = {"Default", "Gold", "Diamond", "Rainbow"};
// Ordered from cheapest to dearest. The position of a name is its slot in the price ranges below,
// so a new category must go in at its place in that order.
constexpr std::array kCategories = {"Common", "Rare", "Epic", "Legendary", "Mythic", "Secret"};

// Accepts "#1aF09c" but not "#fff". The length is tested first, so text[0] is read only when it
// exists; the cast is needed because isxdigit is undefined for negative char values.
bool IsColour(const std::string& text) {
  return text.size() == 7 && text[0] == '#' &&
         std::all_of(text.begin() + 1, text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

TEST(ContentTest, CatalogueKeepsItsRules) {
  // Must exist before the file is read, so that anything logged while reading is caught by the
  // last check of the test.
  LogCapture log;
  const auto root = ReadJsonFile(kContent / "catalogue.json");
  ASSERT_TRUE(root.has_value());
  const nlohmann::json& kinds = (*root)["deduzizos"];
  ASSERT_TRUE(kinds.is_array());
  ASSERT_GE(kinds.size(), 24u);

  std::set<std::string> names, colours, tiers, categories;
  // Per category, in category order: the cheapest and dearest price.
  std::array<long long, kCategories.size()> lowest{}, highest{};
  // Starts at the largest value so that the first price in a category replaces it; highest can
  // start at zero.
  lowest.fill(LLONG_MAX);
  long long previousPrice = 0;  // the kinds come cheapest first
  double previousPayback = 0;
  for (const nlohmann::json& kind : kinds) {
    const std::string name = kind.value("displayName", "");
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second) << "duplicate name";
    const std::string colour = kind.value("color", "");
    EXPECT_TRUE(IsColour(colour)) << colour;
    EXPECT_TRUE(colours.insert(colour).second) << "duplicate colour " << colour;
    // rfind with position 0 matches only at the start, which makes this a prefix test.
    EXPECT_EQ(kind.value("icon", "").rfind("icon_", 0), 0u);
    EXPECT_FALSE(kind.value("deduzIzoPrefab", "").empty());

    const std::string tier = kind.value("tier", "");
    EXPECT_NE(std::find(kTiers.begin(), kTiers.end(), tier), kTiers.end()) << tier;
    tiers.insert(tier);
    const std::string category = kind.value("category", "");
    const auto categoryAt = std::find(kCategories.begin(), kCategories.end(), category);
    // Stops the test here, since an unknown category would give a slot past the end of the price
    // arrays.
    ASSERT_NE(categoryAt, kCategories.end()) << category;
    categories.insert(category);

    // Checked before the conversions below, which would silently cut off a fraction.
    ASSERT_TRUE(kind["deduzIzoPrice"].is_number_integer());
    ASSERT_TRUE(kind["moneyGeneratedPerSecond"].is_number_integer());
    ASSERT_TRUE(kind["Selling_price"].is_number_integer());
    const long long price = kind["deduzIzoPrice"];
    const long long income = kind["moneyGeneratedPerSecond"];
    EXPECT_GE(price, 100);
    EXPECT_LE(price, 99'999'999);
    // The first hour's curve (docs/BALANCE.md): a kind pays its price back in 10 s to 5 min,
    // the dearer the slower, so that the top tiers stay a goal rather than a sprint.
    EXPECT_GE(income * 300, price) << "takes more than five minutes to earn its price";
    // Together with the check above, a price of 3000 allows an income from 10 to 300.
    EXPECT_LE(income * 10, price) << "earns more than a tenth of its price per second";
    // The checks above do not stop the test, so an income of 0 can get here; max keeps it from
    // dividing by zero.
    const double payback = static_cast<double>(price) / static_cast<double>(std::max(income, 1LL));
    EXPECT_GE(price, previousPrice) << "listed after a dearer kind";
    // After a kind costing 1000 and earning 50, a payback of 20 s, one costing 2000 may earn at
    // most 100; 125 would pay back in 16 s and fail.
    EXPECT_GE(payback, previousPayback) << "pays back sooner than a cheaper kind";
    previousPrice = price;
    previousPayback = payback;
    const auto slot = static_cast<std::size_t>(categoryAt - kCategories.begin());
    lowest[slot] = std::min(lowest[slot], price);
    highest[slot] = std::max(highest[slot], price);
  }
  EXPECT_EQ(tiers.size(), kTiers.size());
  // Every name was found in kCategories, so equal sizes mean that no category is without a kind.
  EXPECT_EQ(categories.size(), kCategories.size());
  EXPECT_EQ(lowest.front(), 100);
  EXPECT_GE(highest.back(), 10'000'000);
  for (std::size_t i = 1; i < kCategories.size(); ++i) {
    // Price ranges may not even touch: if the dearest Common costs 900, the cheapest Rare costs
    // 901 or more.
    EXPECT_GT(lowest[i], highest[i - 1]) << kCategories[i] << " undercuts " << kCategories[i - 1];
  }
  EXPECT_TRUE(log.Records().empty());
}

TEST(ContentTest, BuildSettingsLoadCompletely) {
  LogCapture log;
  const auto settings = BuildSettings::Load(kContent / "settings.json");
  ASSERT_TRUE(settings.has_value());
  EXPECT_TRUE(log.Records().empty());
  EXPECT_EQ(settings->privacyPolicyUrl.rfind("https://", 0), 0u);
  // The shipped build asks no geolocation host (nothing leaves the machine by default); a host
  // that a build sets is a bare name: the country lookup adds the scheme and the path itself.
  EXPECT_EQ(settings->ipGeolocationHost.find_first_of(":/"), std::string::npos);
  EXPECT_TRUE(settings->remoteConfigUrl.empty());
  EXPECT_TRUE(settings->analyticsCollectorUrl.empty());
  const MediationAdUnits& units = settings->mediationAdUnits;
  // Goes through pointers so the strings are not copied, and uses EXPECT so that one empty value
  // does not hide the next.
  for (const std::string* value :
       {&settings->mediationSdkKey, &settings->attributionKey, &units.banner, &units.mrec,
        &units.interstitial, &units.rewarded, &units.appOpen, &settings->secondSdkAdUnits.banner,
        &settings->secondSdkAdUnits.appOpen}) {
    EXPECT_FALSE(value->empty());
  }
}

TEST(ContentTest, DeviceProfilesLoadCleanlyAndReadLikePhones) {
  int profiles = 0;
  // Every entry in the folder is taken for a profile, so a stray file there would be tested as
  // one.
  for (const auto& entry : fs::directory_iterator(kContent / "devices")) {
    SCOPED_TRACE(entry.path().string());
    LogCapture log;
    const DeviceInfo base;
    const auto phone = LoadDeviceProfile(entry.path(), base);
    ASSERT_TRUE(phone.has_value());
    EXPECT_TRUE(log.Records().empty());
    EXPECT_EQ(phone->operatingSystem.rfind("Android OS ", 0), 0u);
    // The API level appears twice in a profile and must agree: an apiLevel of 33 needs "/ API-33
    // (" in the system's name.
    EXPECT_NE(phone->operatingSystem.find(fmt::format("/ API-{} (", phone->apiLevel)),
              std::string::npos);
    EXPECT_NE(phone->deviceModel, base.deviceModel);
    EXPECT_EQ(phone->uniqueIdentifier, base.uniqueIdentifier) << "profiles keep the machine's id";
    ++profiles;
  }
  // Without a minimum, an empty folder would pass with nothing checked.
  EXPECT_GE(profiles, 3);
}

}  // namespace
}  // namespace dz
