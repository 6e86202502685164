// ChairTrigger: the volume beside a table's chair. While the player stands in it the game
// knows which chair (and so which table) is at hand, and the HUD shows the Play button.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/routines.h"

namespace dz {

class TableController;

class ChairTrigger : public Component {
 public:
  static constexpr float kTrapSeconds = 2;

  Ref<TableController> table;
  Ref<Transform> sitTransform;
  bool playerInTrigger = false;
  Ref<Transform> rootTransform;
  Ref<GameObject> mesh;  // hidden while seated
  Ref<GameObject> trapCamera;

  Transform* SitTransform() const { return sitTransform.get(); }
  Transform* RootTransform() const { return rootTransform.get(); }
  GameObject* Mesh() const { return mesh.get(); }

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void EnableTrapCamera(bool state);
  Routine PlayBoardTrap();

  static void Fields(FieldList<ChairTrigger>& f) {
    f("table", &ChairTrigger::table)("sitTransform", &ChairTrigger::sitTransform)(
        "rootTransform", &ChairTrigger::rootTransform)("mesh", &ChairTrigger::mesh)("trapCamera", &ChairTrigger::trapCamera);
  }
};

}  // namespace dz
