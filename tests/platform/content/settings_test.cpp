/*
 * Loads build settings from JSON files written to a temporary folder and checks how forgiving the
 * loader is. A missing key is silent, a value of the wrong type costs one error and only that
 * field, and a file that is unusable as a whole gives no settings. The last test covers the
 * settings held for the whole process.
 */
#include "platform/content/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/foundation/log.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/dz-settings-test-XXXXXX";
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes into a
    // folder that was not made.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Writing again under the same name truncates the file, so each case that uses the default name
  // replaces the text of the one before.
  fs::path Write(const std::string& text, const std::string& name = "settings.json") {
    const fs::path file = folder_ / name;
    std::ofstream(file) << text;
    return file;
  }

  fs::path folder_;
};

TEST_F(SettingsTest, LoadsEveryField) {
  const fs::path file = Write(R"({
    "privacyPolicyUrl": "https://p.example/privacy", "ipGeolocationHost": "geo.example",
    "mediationSdkKey": "mk", "attributionKey": "ak",
    "mediationAdUnits": {"banner": "b", "mrec": "m", "interstitial": "i", "rewarded": "r",
                         "appOpen": "o"},
    "secondSdkAdUnits": {"banner": "sb", "appOpen": "so"}})");
  LogCapture log;
  const auto settings = BuildSettings::Load(file);
  ASSERT_TRUE(settings.has_value());
  EXPECT_TRUE(log.Records().empty());
  EXPECT_EQ(settings->privacyPolicyUrl, "https://p.example/privacy");
  EXPECT_EQ(settings->ipGeolocationHost, "geo.example");
  EXPECT_EQ(settings->mediationSdkKey, "mk");
  EXPECT_EQ(settings->attributionKey, "ak");
  const MediationAdUnits& units = settings->mediationAdUnits;
  // Each unit holds its own letter, so joining them checks five fields at once and shows a mix-up:
  // banner and mrec swapped would give "mbiro".
  EXPECT_EQ(units.banner + units.mrec + units.interstitial + units.rewarded + units.appOpen,
            "bmiro");
  EXPECT_EQ(settings->secondSdkAdUnits.banner, "sb");
  EXPECT_EQ(settings->secondSdkAdUnits.appOpen, "so");
}

TEST_F(SettingsTest, MissingKeysKeepTheirEmptyDefaultsSilently) {
  LogCapture log;
  const auto settings =
      BuildSettings::Load(Write(R"({"mediationSdkKey": "mk", "mediationAdUnits": {"mrec": "m"}})"));
  ASSERT_TRUE(settings.has_value());
  EXPECT_TRUE(log.Records().empty());
  EXPECT_EQ(settings->mediationSdkKey, "mk");
  EXPECT_EQ(settings->mediationAdUnits.mrec, "m");
  EXPECT_EQ(settings->mediationAdUnits.banner, "");
  EXPECT_EQ(settings->privacyPolicyUrl, "");
  EXPECT_EQ(settings->secondSdkAdUnits.appOpen, "");
}

TEST_F(SettingsTest, WrongTypesLogAnErrorAndKeepTheDefaultWithoutSpoilingTheRest) {
  struct Case {
    const char* json;
    const char* errorNames;  // the key path that the error line must name
  };
  const Case cases[] = {
      {R"({"privacyPolicyUrl": 5, "attributionKey": "ak"})", "settings.privacyPolicyUrl"},
      {R"({"ipGeolocationHost": null, "attributionKey": "ak"})", "settings.ipGeolocationHost"},
      {R"({"mediationAdUnits": "b", "attributionKey": "ak"})", "settings.mediationAdUnits"},
      {R"({"mediationAdUnits": {"banner": true}, "attributionKey": "ak"})",
       "settings.mediationAdUnits.banner"},
      {R"({"secondSdkAdUnits": {"appOpen": ["x"]}, "attributionKey": "ak"})",
       "settings.secondSdkAdUnits.appOpen"},
  };
  // The valid attributionKey in each case proves that loading goes on past the bad value. The
  // single record also shows that the keys left out add no errors of their own.
  for (const Case& c : cases) {
    LogCapture log;
    const auto settings = BuildSettings::Load(Write(c.json));
    ASSERT_TRUE(settings.has_value()) << c.json;
    EXPECT_EQ(log.Records().size(), 1u) << c.json;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.errorNames)) << c.json;
    EXPECT_EQ(settings->attributionKey, "ak") << c.json;
    EXPECT_EQ(settings->privacyPolicyUrl, "") << c.json;
    EXPECT_EQ(settings->mediationAdUnits.banner, "") << c.json;
    EXPECT_EQ(settings->secondSdkAdUnits.appOpen, "") << c.json;
  }
}

TEST_F(SettingsTest, UnreadableFilesGiveNothing) {
  // The list is built before the loop body runs, so the files exist by the first Load. The array
  // file is valid JSON, but its root is not an object.
  for (const fs::path& file :
       {folder_ / "missing.json", Write("{ not json", "bad.json"), Write("[1, 2]", "array.json")}) {
    LogCapture log;
    EXPECT_FALSE(BuildSettings::Load(file).has_value());
    EXPECT_EQ(log.Records().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
  }
}

TEST_F(SettingsTest, CurrentIsWhatWasLastSet) {
  // The current settings outlive this test, so they are saved here and put back at the end for
  // tests that run later in the same process.
  const BuildSettings before = BuildSettings::Current();
  BuildSettings settings;
  settings.mediationAdUnits.rewarded = "r1";
  BuildSettings::SetCurrent(settings);
  EXPECT_EQ(BuildSettings::Current().mediationAdUnits.rewarded, "r1");
  BuildSettings::SetCurrent(before);
}

}  // namespace
}  // namespace dz
