/*
 * Checks how LoadDeviceProfile lays a JSON profile over a base DeviceInfo. A test writes a small
 * file into a temporary folder, loads it, and then looks at the optional result and at the log
 * records captured meanwhile. A good profile gives a value and a silent log, an unknown key gives
 * a value and one warning, and a refused file gives no value and an error naming it. The
 * LogCapture has to exist before the load it observes.
 */
#include "platform/device/device_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/foundation/log.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

class DeviceProfileTest : public testing::Test {
 protected:
  // The stream is a temporary, so the text is flushed and the file closed before the path is
  // returned. Writing a name again truncates the old text, which lets loops reuse profile.json.
  fs::path WriteProfile(const std::string& text, const std::string& name = "profile.json") {
    std::ofstream(folder_ / name) << text;
    return folder_ / name;
  }

  ::dz::test::TempFolder folder;
  // Bound from folder.Path(), so folder must stay declared above it: members are initialised in
  // declaration order.
  const fs::path& folder_ = folder.Path();
};

TEST_F(DeviceProfileTest, ProfileOverridesOnlyTheFieldsItNames) {
  DeviceInfo base;
  base.systemMemoryMB = 16000;
  base.deviceModel = "Desktop";
  base.uniqueIdentifier = "0123456789abcdef0123456789abcdef";
  base.batteryLevel = 0.5f;
  LogCapture log;
  const std::string system = "Android OS 8.1 / API-27 (X)";
  // The battery level is the integer 0 although the field is a float, so whole numbers must be
  // accepted there. It replaces 0.5, so a zero must not be taken for a missing key.
  const nlohmann::json profile = {
      {"systemMemoryMB", 2048}, {"operatingSystem", system}, {"apiLevel", 27}, {"batteryLevel", 0}};
  const auto phone = LoadDeviceProfile(WriteProfile(profile.dump()), base);
  ASSERT_TRUE(phone.has_value());
  EXPECT_TRUE(log.Records().empty());
  // Starting from a copy of the base means the comparison also covers the fields the profile
  // leaves out, such as the model and the identifier.
  DeviceInfo expected = base;
  expected.systemMemoryMB = 2048;
  expected.operatingSystem = system;
  expected.apiLevel = 27;
  expected.batteryLevel = 0;
  EXPECT_EQ(*phone, expected);
}

TEST_F(DeviceProfileTest, ProfileBoundariesAreAccepted) {
  // 2147483647 is the largest 32-bit signed int. The empty object names no field and still has to
  // load.
  for (const char* text :
       {R"({"batteryLevel": -1})", R"({"batteryLevel": 1})", R"({"processorCount": 1})",
        R"({"apiLevel": 0})", R"({"systemMemoryMB": 2147483647})", "{}"}) {
    LogCapture log;
    EXPECT_TRUE(LoadDeviceProfile(WriteProfile(text), DeviceInfo{}).has_value()) << text;
    EXPECT_TRUE(log.Records().empty()) << text;
  }
}

TEST_F(DeviceProfileTest, UnknownProfileKeysAreIgnoredWithAWarning) {
  LogCapture log;
  const auto phone =
      LoadDeviceProfile(WriteProfile(R"({"refreshRateHz": 90, "screenInches": 6.1})"), {});
  ASSERT_TRUE(phone.has_value());
  EXPECT_EQ(phone->refreshRateHz, 90);
  // One record in all, so the known key beside the unknown one must not be logged.
  EXPECT_EQ(log.Records().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "screenInches"));
}

TEST_F(DeviceProfileTest, BadProfilesGiveNothingAndOneError) {
  // 2147483648 is one past the largest 32-bit int, and -0.5 lies between the accepted -1 and 0.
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

// What a hostile or broken install could pass as a profile: one error naming the file and
// the key, never a hang, an endless read or a crash while reporting.
TEST_F(DeviceProfileTest, HostileProfilesAreRefusedWithOneError) {
  const fs::path fifo = folder_ / "fifo.json";  // opening it would wait for a writer
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path big = folder_ / "big.json";  // sparse: no disk is used
  std::ofstream(big).close();
  // One byte over the limit, the smallest size that must be refused.
  fs::resize_file(big, kMaxDeviceProfileBytes + 1);
  // The brackets balance, so the text is well-formed JSON and only its depth can be the reason for
  // refusing it.
  const std::string deep = std::string(20000, '[') + std::string(20000, ']');
  const struct {
    const char* name;
    fs::path file;
    const char* says;
  } cases[] = {
      {"fifo", fifo, "fifo.json: not a regular file"},
      {"folder", folder_, "not a regular file"},
      {"device", "/dev/zero", "/dev/zero: not a regular file"},
      {"oversized", big, "big.json: too large"},
      {"deep value", WriteProfile(R"({"apiLevel": )" + deep + "}", "deep.json"),
       "deep.json: nested more than 64 levels deep"},
      {"object for text", WriteProfile(R"({"deviceModel": {"a": 1}})", "object.json"),
       "object.json: deviceModel should be a string, found an object"},
      {"identifier of another form", WriteProfile(R"({"uniqueIdentifier": "phone-1"})", "id.json"),
       "id.json: uniqueIdentifier should be 32 hex digits"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_FALSE(LoadDeviceProfile(c.file, DeviceInfo{}).has_value());
    // Fatal on a mismatch, because the next check reads Records()[0] for its failure message.
    ASSERT_EQ(log.Records().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.says)) << log.Records()[0].text;
  }
}

}  // namespace
}  // namespace dz
