/*
 * Checks how remote values are copied into the static fields of JorvRemoteConfig. Each case
 * activates a set of values through AnalyticsWorld, calls FetchRemoteVariables and reads the
 * fields and the log. A good value replaces the field, while a missing, mistyped or out-of-range
 * one leaves it as it was. Because the fields are static they outlast a test, so they have to be
 * reset between cases; AnalyticsWorld does that when it is built and when it is destroyed.
 */
#include "analytics/jorv_remote_config.h"

#include <gtest/gtest.h>

#include "analytics/analytics_world.h"
#include "platform/device/device.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

using C = JorvRemoteConfig;

// Four fields are changed first, one of them a list, so the reset has something to undo; the
// others are checked against their built-in values.
TEST(JorvRemoteConfigTest, ResetRestoresEveryBuiltInValue) {
  C::timerAdDelay = 5;
  C::Im_all = false;
  C::use_admob_banner = false;
  C::deviceIds = {"abc"};
  C::ResetToDefaults();
  EXPECT_EQ(C::Inter_timer_ad, 120);
  EXPECT_FALSE(C::ApOpn_first_time);
  EXPECT_TRUE(C::use_admob_banner);
  EXPECT_FALSE(C::use_admob_appOpen);
  EXPECT_TRUE(C::Use_AppOpen_Ad);
  EXPECT_TRUE(C::AppOpenFirstTime);
  EXPECT_EQ(C::adDelayTime_sdk, 10);
  EXPECT_TRUE(C::timerAdPanel);
  EXPECT_TRUE(C::Intr_bck_pack_pnl_clos);
  EXPECT_TRUE(C::Intr_indx_pnl_clos);
  EXPECT_TRUE(C::Im_all);
  EXPECT_EQ(C::timerAdDelay, 60);
  EXPECT_TRUE(C::deviceIds.empty());
}

TEST(JorvRemoteConfigTest, GoodValuesReachTheirFieldsAndNumbersTruncateTowardZero) {
  // The device list travels as a string that itself holds a JSON array, not as an array.
  test::AnalyticsWorld world;
  world.Activate({{"Intr_timer_ad", 45.7}, {"adDelayTime_sdk", 20.9}, {"ApOpn_first_time", false},
                  {"AppOpenFirstTime", false}, {"timer_ad_pnl", false}, {"Im_all", false},
                  {"Intr_bck_pack_pnl_clos", false}, {"Intr_indx_pnl_clos", false},
                  {"deviceIds", R"(["a","b"])"}});
  LogCapture log;
  C::FetchRemoteVariables();
  EXPECT_EQ(C::timerAdDelay, 45);
  EXPECT_EQ(C::adDelayTime_sdk, 20);
  EXPECT_FALSE(C::Use_AppOpen_Ad);   // the key "ApOpn_first_time" sets Use_AppOpen_Ad ...
  EXPECT_FALSE(C::ApOpn_first_time);  // ... and the field of that name keeps its default
  EXPECT_FALSE(C::AppOpenFirstTime);
  EXPECT_FALSE(C::timerAdPanel);
  EXPECT_FALSE(C::Im_all);
  EXPECT_FALSE(C::Intr_bck_pack_pnl_clos);
  EXPECT_FALSE(C::Intr_indx_pnl_clos);
  EXPECT_EQ(C::deviceIds, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(C::Inter_timer_ad, 120);  // set by no key
  // The log shows the value as received, 45.7, although the field gets 45.
  EXPECT_TRUE(log.Contains("Remote Config key 'Intr_timer_ad' found its value'45.7'."));
  EXPECT_TRUE(log.Contains("Remote Config key 'Im_all' found its value'False'."));
  // Both parts are known here: the world's constructor resets the banner flag to true and sets the
  // country flag to false.
  EXPECT_TRUE(log.Contains("TrueFalse"));  // use_admob_banner, then the country flag
}

// The two delays give 0 and below a meaning: no ad break, and no time cap between adverts.
TEST(JorvRemoteConfigTest, ZeroAndNegativeDelaysAreSettings) {
  // -3.9 becomes -3, where rounding down would give -4. Both ends of the range, -86400 and 86400,
  // are still accepted.
  const struct {
    const char* key;
    double value;
    int applied;
  } cases[] = {
      {"Intr_timer_ad", 0, 0},         {"Intr_timer_ad", -3.9, -3},
      {"Intr_timer_ad", -86400, -86400}, {"Intr_timer_ad", 86400, 86400},
      {"adDelayTime_sdk", 0, 0},       {"adDelayTime_sdk", -3.9, -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
    test::AnalyticsWorld world;
    world.Activate({{c.key, c.value}});
    LogCapture log;
    C::FetchRemoteVariables();
    EXPECT_EQ(std::string(c.key) == "Intr_timer_ad" ? C::timerAdDelay : C::adDelayTime_sdk,
              c.applied);
    // A zero or negative delay must not be reported as a bad value either.
    for (const LogRecord& r : log.Records()) EXPECT_NE(r.level, LogLevel::Warning) << r.text;
  }
}

// Values of the wrong type or out of range keep the field's value and say so; a missing key
// keeps it quietly (one "not found" line).
TEST(JorvRemoteConfigTest, WrongValuesKeepTheDefaultsWithAWarning) {
  struct Case {
    const char* key;
    nlohmann::json value;
  };
  // Types are not converted: the text "45" is no number, and neither 0 nor "false" is a boolean.
  // 86401 is one past the limit, and 1e12 and 1e300 would not even fit an int. For the device
  // list, "[1,2]" parses but holds no strings, "not json" does not parse, and 5 is not text at
  // all.
  const Case cases[] = {
      {"Intr_timer_ad", "45"},         {"Intr_timer_ad", 86401},   {"Intr_timer_ad", -1e12},
      {"Intr_timer_ad", 1e12},         {"Intr_timer_ad", true},    {"adDelayTime_sdk", 1e300},
      {"adDelayTime_sdk", nullptr},    {"adDelayTime_sdk", 100000}, {"Im_all", "false"},
      {"Im_all", 0},                   {"timer_ad_pnl", {{"a", 1}}}, {"deviceIds", "[1,2]"},
      {"deviceIds", "not json"},       {"deviceIds", 5},
  };
  for (const Case& c : cases) {
    test::AnalyticsWorld world;
    world.Activate({{c.key, c.value}});
    LogCapture log;
    C::FetchRemoteVariables();
    // All the fields are checked in every case, so a bad value must not spill over into another
    // setting.
    EXPECT_EQ(C::timerAdDelay, 60) << c.key << " = " << c.value.dump();
    EXPECT_EQ(C::adDelayTime_sdk, 10) << c.key << " = " << c.value.dump();
    EXPECT_TRUE(C::Im_all && C::timerAdPanel && C::deviceIds.empty()) << c.key << " = " << c.value.dump();
    int warnings = 0;
    for (const LogRecord& r : log.Records()) warnings += r.level == LogLevel::Warning;
    // Exactly one warning: the bad key is reported once, and the keys that are simply absent add
    // none.
    EXPECT_EQ(warnings, 1) << c.key << " = " << c.value.dump();
  }
  test::AnalyticsWorld world;
  world.Activate(nlohmann::json::object());
  LogCapture log;
  C::FetchRemoteVariables();
  EXPECT_TRUE(log.Contains("Remote Config key 'Intr_timer_ad' not found."));
  EXPECT_EQ(C::timerAdDelay, 60);
}

// This test uses no AnalyticsWorld, so it saves the device itself and at the end puts back the
// device, the log filter and the fields, which later tests share.
TEST(JorvRemoteConfigTest, OnlyAListedDeviceKeepsEveryLogLine) {
  const DeviceInfo previous = Device::Current();
  DeviceInfo device = previous;
  device.uniqueIdentifier = "b";
  Device::SetCurrent(device);
  struct Case {
    std::vector<std::string> ids;
    LogLevel filter;
    const char* line;
  };
  // The identifier "b" is found although it is not first in the list. An empty list matches no
  // device, and "B" does not match because case counts.
  for (const Case& c : {Case{{"a", "b"}, LogLevel::Message, "Id Found Enabling All logs."},
                        Case{{}, LogLevel::Warning, "Id not Found Disable All logs."},
                        Case{{"B"}, LogLevel::Warning, "Id not Found Disable All logs."}}) {
    C::deviceIds = c.ids;
    // The case before may have left the filter at Warning; starting from Message shows that
    // SetLogStatus itself made the change.
    Log::SetFilter(LogLevel::Message);
    LogCapture log;
    C::SetLogStatus();
    EXPECT_EQ(Log::Filter(), c.filter);
    EXPECT_TRUE(log.Contains(c.line));
  }
  Log::SetFilter(LogLevel::Message);
  C::ResetToDefaults();
  Device::SetCurrent(previous);
}

}  // namespace
}  // namespace dz
