#include "platform/device/system_permissions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/content/content.h"
#include "platform/device/device.h"
#include "platform/device/device_profile.h"

namespace dz {
namespace {

// The system's level is the device's: the shipped phone profiles give theirs, the desktop
// (no Android level) stands for a system with the notification permission, and a level set
// for a test wins over both.
TEST(SystemPermissionsTest, TheLevelIsTheDevicesUnlessSetForATest) {
  const DeviceInfo before = Device::Current();
  struct Case {
    const char* profile;  // under content/devices; empty: this desktop
    int level;
  };
  const Case cases[] = {
      {"", SystemPermissions::kDesktopApiLevel},
      {"low_end_android.json", 27},
      {"mid_range_android.json", 30},
      {"high_end_android.json", 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    SystemPermissions::Reset();
    DeviceInfo device;
    if (*c.profile) {
      const auto phone = LoadDeviceProfile(ContentPaths::BuiltIn() / "devices" / c.profile, device);
      ASSERT_TRUE(phone);
      device = *phone;
    }
    Device::SetCurrent(device);
    EXPECT_EQ(SystemPermissions::ApiLevel(), c.level);
    SystemPermissions::SetApiLevel(34);
    EXPECT_EQ(SystemPermissions::ApiLevel(), 34);
  }
  SystemPermissions::Reset();
  Device::SetCurrent(before);
}

}  // namespace
}  // namespace dz
