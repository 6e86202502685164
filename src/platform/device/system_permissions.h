// SystemPermissions: the operating system's runtime permissions. This desktop stands for a
// system version that has the notification permission (its level is settable for tests);
// a request shows the system's own confirm dialog (SystemDialogs), and its positive answer
// grants the permission. Grants last for the run only.
#pragma once

#include <mutex>
#include <set>
#include <string>

namespace dz {

class SystemPermissions {
 public:
  static constexpr const char* kPostNotifications = "android.permission.POST_NOTIFICATIONS";
  static constexpr int kDesktopApiLevel = 33;

  static int ApiLevel();
  static void SetApiLevel(int level);
  static bool IsGranted(const std::string& permission);
  // Shows the request; the answer arrives on the dialogs' thread. Without system dialogs the
  // request goes unanswered, as a dismissed one does.
  static void Request(const std::string& permission, int requestCode);
  static int requestCount();
  static void Reset();  // back to the launch state (tests)

 private:
  struct State {
    std::mutex mutex;
    int apiLevel = kDesktopApiLevel;
    std::set<std::string> granted;
    int requests = 0;
  };
  static State& S();
};

}  // namespace dz
