// SystemPermissions: the operating system's runtime permissions. The system's level is the
// device's (a phone profile's "apiLevel"); off Android (level 0) this desktop stands for a
// system version that has the notification permission. A request shows the system's own
// confirm dialog (SystemDialogs), and its positive answer grants the permission. Grants last
// for the run only.
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace dz {

class SystemPermissions {
 public:
  static constexpr const char* kPostNotifications = "android.permission.POST_NOTIFICATIONS";
  static constexpr int kDesktopApiLevel = 33;

  // The level set by SetApiLevel, else the device's, else kDesktopApiLevel.
  static int ApiLevel();
  static void SetApiLevel(int level);  // tests
  static bool IsGranted(const std::string& permission);
  // Shows the request; the answer arrives on the dialogs' thread. Without system dialogs the
  // request goes unanswered, as a dismissed one does.
  static void Request(const std::string& permission, int requestCode);
  static int requestCount();
  static void Reset();  // back to the launch state (tests)

 private:
  struct State {
    std::mutex mutex;
    std::optional<int> apiLevel;  // set by SetApiLevel
    std::set<std::string> granted;
    int requests = 0;
  };
  static State& S();
};

}  // namespace dz
