// HudWiring: what the gameplay HUD shows but other parts of the game act on. The HUD is a
// view that knows nothing of the table game or the settings panel's component; this
// component, beside UI_Handler on the HUD's canvas, binds the table buttons (Play sits down
// at the table, Exit stands up; both skipped when the scene has no table game) and gives the
// look pad the sensitivity the player chose in an earlier run, before the settings panel is
// first opened.
#pragma once

#include "platform/core/component.h"

namespace dz {

class HudWiring : public Component {
 public:
  void Start() override;
};

}  // namespace dz
