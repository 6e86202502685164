/*
 * Keeps the run's permission grants, level override and request count in one mutex-guarded state.
 * Request counts the call and shows a confirm dialog, but the grant is inserted later by the
 * dialog's callback, so IsGranted turns true only after a positive answer. The mutex is released
 * before calling into Device or SystemDialogs.
 */
#include "platform/device/system_permissions.h"

#include "platform/device/device.h"
#include "platform/device/system_dialogs.h"

namespace dz {

SystemPermissions::State& SystemPermissions::S() {
  static State state;
  return state;
}

int SystemPermissions::ApiLevel() {
  {
    std::lock_guard lock(S().mutex);
    // An override is returned as it stands, even 0, whereas a device level of 0 becomes 33 below.
    if (S().apiLevel) return *S().apiLevel;
  }
  const int deviceLevel = Device::Current().apiLevel;
  return deviceLevel > 0 ? deviceLevel : kDesktopApiLevel;
}

void SystemPermissions::SetApiLevel(int level) {
  std::lock_guard lock(S().mutex);
  S().apiLevel = level;
}

bool SystemPermissions::IsGranted(const std::string& permission) {
  std::lock_guard lock(S().mutex);
  return S().granted.count(permission) > 0;
}

void SystemPermissions::Request(const std::string& permission, int /*requestCode*/) {
  {
    std::lock_guard lock(S().mutex);
    ++S().requests;
  }
  SystemDialogs* dialogs = SystemDialogs::Current();
  if (!dialogs) return;
  SystemDialog dialog;
  dialog.kind = SystemDialogKind::Confirm;
  dialog.title = "Allow DeduzIzo to send you notifications?";
  dialog.okText = "Allow";
  dialog.cancelText = "Don't allow";
  // permission is captured by value because the callback can run after Request has returned.
  dialogs->Show(std::move(dialog), [permission](const SystemDialogAnswer& answer) {
    if (!answer.isPositive) return;
    std::lock_guard lock(S().mutex);
    S().granted.insert(permission);
  });
}

int SystemPermissions::requestCount() {
  std::lock_guard lock(S().mutex);
  return S().requests;
}

void SystemPermissions::Reset() {
  std::lock_guard lock(S().mutex);
  S().apiLevel.reset();
  S().granted.clear();
  S().requests = 0;
}

}  // namespace dz
