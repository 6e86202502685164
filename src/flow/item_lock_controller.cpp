/*
 * Keeps islocked in step with a flag stored under prefix plus id, so items sharing both share one
 * lock. Refresh runs on enable and again at Start, with a click each time.
 */
#include "flow/item_lock_controller.h"

#include "platform/core/component_registry.h"
#include "platform/storage/prefs.h"

namespace dz {

void ItemLockController::Refresh() {
  PlayClick();
  if (!islocked) {
    Prefs::SetInt(Key(), 1);
    if (GameObject* next = Nextbtn.get()) next->SetActive(true);
  }
  // A missing key reads as 0, which means locked; an unlocked item has just written 1 above.
  islocked = Prefs::GetInt(Key(), 0) == 0;
  ShowLockState();
}

void ItemLockController::ShowLockState() {
  if (GameObject* icon = LockIcon.get()) icon->SetActive(islocked);
  if (ModelPreview* preview = Preview.get()) preview->silhouette = islocked;
}

void ItemLockController::PlayClick() {
  if (AudioSource* source = Crisp.get()) source->PlayOneShot(clip);
}

void ItemLockController::Purchase() {
  Prefs::SetInt(Key(), 1);
  islocked = false;
  ShowLockState();
}

DZ_REGISTER_COMPONENT(ItemLockController);

}  // namespace dz
