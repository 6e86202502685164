// ItemLockController: the lock badge of a menu item (a chair, table or chip model). An item
// set unlocked in the scene is stored as unlocked on its first enable and stays unlocked in
// every later run; a locked item stays locked until Purchase(). While locked, its badge shows
// and its model's preview is a silhouette.
#pragma once

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/ui/model_preview.h"

namespace dz {

class ItemLockController : public Component {
 public:
  bool islocked = false;
  std::string prefix;
  int id = 0;
  Ref<GameObject> LockIcon;
  Ref<ModelPreview> Preview;  // the item's model, dark while locked; may be left empty
  Ref<GameObject> Nextbtn;  // only ever shown here
  Ref<AudioSource> Crisp;
  AudioClipRef clip;

  void OnEnable() override { Refresh(); }
  void Start() override { Refresh(); }

  void Purchase();
  void PlayClick();
  std::string Key() const { return prefix + std::to_string(id); }

  static void Fields(FieldList<ItemLockController>& f) {
    f("islocked", &ItemLockController::islocked)("prefix", &ItemLockController::prefix)(
        "id", &ItemLockController::id)("LockIcon", &ItemLockController::LockIcon)(
        "Nextbtn", &ItemLockController::Nextbtn)("Crisp", &ItemLockController::Crisp)(
        "clip", &ItemLockController::clip)("Preview", &ItemLockController::Preview);
  }

 private:
  void Refresh();
  void ShowLockState();
};

}  // namespace dz
