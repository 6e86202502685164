// Jorv_NotificationPermission: asks for the notification permission on system versions that
// have it (level 33 and up), on the first start and every fifth start after it (1st, 6th,
// 11th, ...), and only while the permission is missing. The count is stored.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

class Jorv_NotificationPermission : public Component {
 public:
  static constexpr const char* kCountKey = "PremissionCount";
  static constexpr int kFirstLevelWithPermission = 33;

  static int PremissionCount();
  static void set_PremissionCount(int value);

  void Start() override;
  static int AndroidVersion();
  static void RequestNotificationPermission();

  static void Fields(FieldList<Jorv_NotificationPermission>&) {}
};

}  // namespace dz
