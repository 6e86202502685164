// The connection check and the notification-permission request, on the engine's network
// state and permissions, with the system's dialogs answered by their positive button.
#include "ads/internet_check.h"

#include <gtest/gtest.h>

#include "ads/ad_constants.h"
#include "ads/jorv_notification_permission.h"
#include "ads/native_popups.h"
#include "platform/core/main_thread_queue.h"
#include "platform/device/device.h"
#include "platform/device/network_state.h"
#include "platform/device/system_dialogs.h"
#include "platform/device/system_permissions.h"
#include "platform/storage/prefs.h"
#include "support/game_world.h"

namespace dz::test {
namespace {

class SystemDialogsTest : public ::testing::Test {
 protected:
  SystemDialogsTest() {
    NativePopups::ClearRequests();
    SystemPermissions::Reset();
    SystemDialogs::SetCurrent(&dialogs);
  }
  ~SystemDialogsTest() override {
    SystemDialogs::SetCurrent(nullptr);
    dialogs.WaitUntilIdle();
    MainThreadQueue::Drain();
    NetworkState::SetSource(NetworkState::Source::AlwaysOnline);
    NativePopups::ClearRequests();
    SystemPermissions::Reset();
    AdConstants::IsAdWasShowing = false;
  }
  // One frame, with every dialog shown so far answered before it.
  void Frame() {
    dialogs.WaitUntilIdle();
    world.engine().Step(1.0 / 60);
  }
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
  }
  size_t Shown() {
    dialogs.WaitUntilIdle();
    return dialogs.shown().size();
  }

  SystemDialogs dialogs;
  GameWorld world;
};

TEST_F(SystemDialogsTest, TheConnectionCheckAlertsWhileOfflineAndResumesOnceOnline) {
  world.engine().CreateObject("InternetCheck").AddComponent<InternetCheck>();
  world.RunFor(1);
  EXPECT_EQ(Shown(), 0u);

  NetworkState::SetSource(NetworkState::Source::AlwaysOffline);
  Frame();
  ASSERT_EQ(Shown(), 1u);  // the check stops while its alert is up
  EXPECT_EQ(dialogs.shown()[0].title, InternetCheck::kAlertTitle);
  EXPECT_EQ(dialogs.shown()[0].okText, "Try Again");
  Frame();  // "Try Again" while still offline: the alert again, a second later
  EXPECT_EQ(Shown(), 1u);
  Frames(InternetCheck::kRetrySeconds + 0.05);
  EXPECT_EQ(Shown(), 2u);
  Frames(5);  // answered at once each time: about a second apart, not every frame
  EXPECT_GE(Shown(), 5u);
  EXPECT_LE(Shown(), 7u);

  NetworkState::SetSource(NetworkState::Source::AlwaysOnline);
  Frames(2);  // the last retry finds the connection back; the per-frame check resumes
  const size_t online = Shown();
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(Shown(), online);
  NetworkState::SetSource(NetworkState::Source::AlwaysOffline);
  Frame();
  EXPECT_EQ(Shown(), online + 1);
}

// Asked on the 1st, 6th, 11th ... start on system versions that have the permission, and
// only while it is missing; the count is stored on every such start.
TEST_F(SystemDialogsTest, TheNotificationPermissionIsAskedOnTheFirstAndEveryFifthStart) {
  SystemDialogs::SetCurrent(nullptr);  // requests go unanswered
  struct Case {
    int apiLevel;
    int stored;
    int storedAfter;
    bool asks;
  };
  const Case cases[] = {{33, 0, 1, true},  {33, 1, 2, false},  {33, 4, 5, false},
                        {33, 5, 6, true},  {34, 10, 11, true}, {32, 0, 0, false},
                        {32, 5, 5, false}};
  for (const Case& c : cases) {
    SystemPermissions::Reset();
    SystemPermissions::SetApiLevel(c.apiLevel);
    AdConstants::IsAdWasShowing = false;
    Prefs::SetInt(Jorv_NotificationPermission::kCountKey, c.stored);
    GameObject& o = world.engine().CreateObject("Permission");
    o.AddComponent<Jorv_NotificationPermission>();
    Frame();
    EXPECT_EQ(Prefs::GetInt(Jorv_NotificationPermission::kCountKey, -1), c.storedAfter) << c.stored;
    EXPECT_EQ(SystemPermissions::requestCount(), c.asks ? 1 : 0) << c.apiLevel << " " << c.stored;
    EXPECT_EQ(AdConstants::IsAdWasShowing, c.asks);
    Destroy(&o);
  }
}

// The level comes from the device: a phone profile of level 32 or less is never asked.
TEST_F(SystemDialogsTest, ThePermissionFollowsTheDevicesLevel) {
  SystemDialogs::SetCurrent(nullptr);  // requests go unanswered
  const DeviceInfo before = Device::Current();
  for (const auto& [level, asks] : {std::pair{27, false}, std::pair{32, false},
                                    std::pair{33, true}, std::pair{0, true}}) {
    SCOPED_TRACE(level);
    SystemPermissions::Reset();
    DeviceInfo device;
    device.apiLevel = level;  // 0: the desktop, which stands for a system that has it
    Device::SetCurrent(device);
    Prefs::SetInt(Jorv_NotificationPermission::kCountKey, 0);
    GameObject& o = world.engine().CreateObject("Permission");
    o.AddComponent<Jorv_NotificationPermission>();
    Frame();
    EXPECT_EQ(SystemPermissions::requestCount(), asks ? 1 : 0);
    EXPECT_EQ(Prefs::GetInt(Jorv_NotificationPermission::kCountKey, -1), asks ? 1 : 0);
    Destroy(&o);
  }
  Device::SetCurrent(before);
}

TEST_F(SystemDialogsTest, AGrantedPermissionIsNotAskedAgain) {
  Prefs::SetInt(Jorv_NotificationPermission::kCountKey, 0);
  world.engine().CreateObject("First").AddComponent<Jorv_NotificationPermission>();
  Frame();
  ASSERT_EQ(Shown(), 1u);
  EXPECT_TRUE(SystemPermissions::IsGranted(SystemPermissions::kPostNotifications));
  Prefs::SetInt(Jorv_NotificationPermission::kCountKey, 5);
  AdConstants::IsAdWasShowing = false;
  world.engine().CreateObject("Sixth").AddComponent<Jorv_NotificationPermission>();
  Frame();
  EXPECT_EQ(SystemPermissions::requestCount(), 1);
  EXPECT_FALSE(AdConstants::IsAdWasShowing);
  EXPECT_EQ(Prefs::GetInt(Jorv_NotificationPermission::kCountKey, -1), 6);
}

}  // namespace
}  // namespace dz::test
