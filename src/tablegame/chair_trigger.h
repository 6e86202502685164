// ChairTrigger: the volume beside a table's chair. While the player stands in it the game
// knows which chair (and so which table) is at hand, and the HUD shows the Play button.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"

namespace dz {

class TableController;

class ChairTrigger : public Component {
 public:
  Ref<TableController> table;
  Ref<Transform> sitTransform;
  bool playerInTrigger = false;
  Ref<Transform> rootTransform;
  Ref<GameObject> mesh;  // hidden while seated

  Transform* SitTransform() const { return sitTransform.get(); }
  Transform* RootTransform() const { return rootTransform.get(); }

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  static void Fields(FieldList<ChairTrigger>& f) {
    f("table", &ChairTrigger::table)("sitTransform", &ChairTrigger::sitTransform)(
        "rootTransform", &ChairTrigger::rootTransform)("mesh", &ChairTrigger::mesh);
  }
};

}  // namespace dz
