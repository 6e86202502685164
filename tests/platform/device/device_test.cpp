/*
 * Covers reading this machine's details, keeping its identifier on disk, loading a JSON profile
 * over a base, and holding the current device. Tests work in a fresh folder under /tmp, which
 * ReadThisMachine takes as its data folder or as the parent of one. The identifier is kept there
 * in a file named device_id, so reading the same folder twice plays the part of a restart. Profile
 * tests compare the loaded value and the captured log, and the last test changes state shared by
 * the process and puts it back.
 */
#include "platform/device/device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/foundation/log.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// A string of 31 or 33 characters fails on its size before a digit is looked at. The cast matters
// because isxdigit is undefined for negative values, which a plain char can hold.
bool IsHexId(const std::string& id) {
  return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

// getline drops the newline, so the result compares equal whether or not the file ends in one. A
// missing or empty file gives an empty string, which fails the comparison with an identifier.
std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

class DeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/dz-device-test-XXXXXX";
    // A fatal failure here makes gtest skip the test body, which would otherwise run with an empty
    // folder_.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The temporary stream closes the file before the path is returned, and a second call overwrites
  // the first profile.
  fs::path WriteProfile(const std::string& text) {
    const fs::path file = folder_ / "profile.json";
    std::ofstream(file) << text;
    return file;
  }

  fs::path folder_;
};

TEST_F(DeviceTest, ThisMachineHasPlausibleValues) {
  const DeviceInfo info = ReadThisMachine(folder_ / "data");
  EXPECT_GT(info.systemMemoryMB, 0);
  EXPECT_GE(info.processorCount, 1);
  // The level is either exactly -1 or a fraction from 0 to 1; -1 has an exact float value, so ==
  // is enough.
  EXPECT_TRUE(info.batteryLevel == -1.0f || (info.batteryLevel >= 0 && info.batteryLevel <= 1));
  // These three are expected as exact values on whatever machine runs the test, while memory and
  // processor count can only be bounded.
  EXPECT_EQ(info.refreshRateHz, 60);
  EXPECT_EQ(info.graphicsMemoryMB, 1024);
  EXPECT_EQ(info.apiLevel, 0);
  EXPECT_FALSE(info.operatingSystem.empty());
  EXPECT_FALSE(info.deviceModel.empty());
}

TEST_F(DeviceTest, IdentifierIsMadeOnceAndReadBackAfterARestart) {
  const fs::path data = folder_ / "data";  // not there yet: made on first use
  LogCapture log;
  const std::string first = ReadThisMachine(data).uniqueIdentifier;
  EXPECT_TRUE(IsHexId(first)) << first;
  EXPECT_EQ(FirstLine(data / "device_id"), first);
  // The same folder must give the same identifier, and the other folder below a new one, so a
  // single value kept for the whole process would fail.
  EXPECT_EQ(ReadThisMachine(data).uniqueIdentifier, first);
  EXPECT_EQ(log.Count("device identifier"), 0);

  // Another install gets another identifier.
  EXPECT_NE(ReadThisMachine(folder_ / "other").uniqueIdentifier, first);
}

TEST_F(DeviceTest, IdentifierKeptFromAnEarlierRunIsUsedAsItIs) {
  // The digits mix upper and lower case, so a reader that normalised them would return a different
  // string. The newline written after them must not end up in the identifier.
  const std::string stored = "0123456789ABCDEFfedcba9876543210";
  std::ofstream(folder_ / "device_id") << stored << "\n";
  EXPECT_EQ(ReadThisMachine(folder_).uniqueIdentifier, stored);
}

TEST_F(DeviceTest, DamagedIdentifierFileIsReplacedWithAWarning) {
  // Empty, not hex, 31 digits and 33 digits: the last two miss the required length by one on
  // either side.
  for (const char* damaged :
       {"", "not-an-id", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0"}) {
    std::ofstream(folder_ / "device_id") << damaged;
    LogCapture log;
    const std::string id = ReadThisMachine(folder_).uniqueIdentifier;
    EXPECT_TRUE(IsHexId(id)) << damaged;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "device_id")) << damaged;
    // A second read giving the same identifier shows that the replacement was stored and not just
    // returned.
    EXPECT_EQ(ReadThisMachine(folder_).uniqueIdentifier, id) << damaged;
  }
}

TEST_F(DeviceTest, UnwritableDataFolderGivesAnIdentifierForThisRunAndAWarning) {
  // A folder beneath a plain file can never be created, even by root.
  std::ofstream(folder_ / "plain") << "x";
  const fs::path data = folder_ / "plain" / "data";
  LogCapture log;
  const std::string id = ReadThisMachine(data).uniqueIdentifier;
  EXPECT_TRUE(IsHexId(id));
  // One warning for the failed write is enough; the identifier itself must still be usable.
  EXPECT_EQ(log.Count("Could not keep the device identifier"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, data.string()));
}

TEST_F(DeviceTest, ProfileOverridesOnlyTheFieldsItNames) {
  DeviceInfo base;
  base.systemMemoryMB = 16000;
  base.deviceModel = "Desktop";
  base.uniqueIdentifier = "0123456789abcdef0123456789abcdef";
  base.batteryLevel = 0.5f;
  LogCapture log;
  const std::string system = "Android OS 8.1 / API-27 (X)";
  const nlohmann::json profile = {
      {"systemMemoryMB", 2048}, {"operatingSystem", system}, {"apiLevel", 27}, {"batteryLevel", 0}};
  const auto phone = LoadDeviceProfile(WriteProfile(profile.dump()), base);
  ASSERT_TRUE(phone.has_value());
  EXPECT_TRUE(log.Records().empty());
  // Only the four named fields are changed from the base, so equality of the whole struct proves
  // the others were left alone.
  DeviceInfo expected = base;
  expected.systemMemoryMB = 2048;
  expected.operatingSystem = system;
  expected.apiLevel = 27;
  expected.batteryLevel = 0;
  EXPECT_EQ(*phone, expected);
}

TEST_F(DeviceTest, ProfileBoundariesAreAccepted) {
  for (const char* text :
       {R"({"batteryLevel": -1})", R"({"batteryLevel": 1})", R"({"processorCount": 1})",
        R"({"apiLevel": 0})", R"({"systemMemoryMB": 2147483647})", "{}"}) {
    // A new capture for each profile keeps one case's records from counting against the next.
    LogCapture log;
    EXPECT_TRUE(LoadDeviceProfile(WriteProfile(text), DeviceInfo{}).has_value()) << text;
    EXPECT_TRUE(log.Records().empty()) << text;
  }
}

TEST_F(DeviceTest, UnknownProfileKeysAreIgnoredWithAWarning) {
  LogCapture log;
  const auto phone =
      LoadDeviceProfile(WriteProfile(R"({"refreshRateHz": 90, "screenInches": 6.1})"), {});
  ASSERT_TRUE(phone.has_value());
  EXPECT_EQ(phone->refreshRateHz, 90);
  EXPECT_EQ(log.Records().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "screenInches"));
}

TEST_F(DeviceTest, BadProfilesGiveNothingAndOneError) {
  // Each text breaks one rule. 2048.5 and the quoted 2048 must be refused rather than rounded or
  // converted, and 1.01 is just above the top of the battery range.
  const char* cases[] = {
      "{ \"systemMemoryMB\": ",         // not JSON
      R"([{"systemMemoryMB": 2048}])",  // not an object
      R"({"systemMemoryMB": "2048"})",  // wrong type
      R"({"systemMemoryMB": 2048.5})",  // not whole
      R"({"systemMemoryMB": 2147483648})",
      R"({"processorCount": 0})",
      R"({"refreshRateHz": -60})",
      R"({"batteryLevel": 1.01})",
      R"({"batteryLevel": -0.5})",
      R"({"deviceModel": 7})",
  };
  for (const char* text : cases) {
    LogCapture log;
    EXPECT_FALSE(LoadDeviceProfile(WriteProfile(text), DeviceInfo{}).has_value()) << text;
    EXPECT_EQ(log.Records().size(), 1u) << text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "profile.json")) << text;
  }
  LogCapture log;
  EXPECT_FALSE(LoadDeviceProfile(folder_ / "missing.json", DeviceInfo{}).has_value());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.json"));
}

TEST_F(DeviceTest, CurrentIsWhatWasLastSet) {
  // The current device outlives this test, so a copy of the old one is taken first and put back at
  // the end for tests that run later.
  const DeviceInfo before = Device::Current();
  DeviceInfo phone;
  phone.deviceModel = "Pebblefone Go 2";
  Device::SetCurrent(phone);
  EXPECT_EQ(Device::Current(), phone);
  Device::SetCurrent(before);
}

}  // namespace
}  // namespace dz
