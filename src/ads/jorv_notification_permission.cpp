/*
 * Counts its own starts in the stored preferences and, on some of them, passes a request for the
 * notification permission to the system.
 */
#include "ads/jorv_notification_permission.h"

#include "ads/ad_constants.h"
#include "platform/core/component_registry.h"
#include "platform/device/system_permissions.h"
#include "platform/storage/prefs.h"

namespace dz {

DZ_REGISTER_COMPONENT(Jorv_NotificationPermission);

int Jorv_NotificationPermission::PremissionCount() { return Prefs::GetInt(kCountKey, 0); }
void Jorv_NotificationPermission::set_PremissionCount(int value) {
  Prefs::SetInt(kCountKey, value);
  Prefs::Save();
}

int Jorv_NotificationPermission::AndroidVersion() { return SystemPermissions::ApiLevel(); }

void Jorv_NotificationPermission::Start() {
  if (AndroidVersion() < kFirstLevelWithPermission) return;
  const int n = PremissionCount();
  set_PremissionCount(n + 1);
  // n is the count before this start: 0 asks, 1 to 4 return, 5 asks again. The stored count has
  // already been raised, so a start that does not ask still moves the cycle on.
  if (n != 0 && n % 5 != 0) return;
  RequestNotificationPermission();
}

void Jorv_NotificationPermission::RequestNotificationPermission() {
  if (SystemPermissions::IsGranted(SystemPermissions::kPostNotifications)) return;
  // Coming back from the system's dialog must not bring an app-open advert.
  AdConstants::IsAdWasShowing = true;
  SystemPermissions::Request(SystemPermissions::kPostNotifications, 0);
}

}  // namespace dz
