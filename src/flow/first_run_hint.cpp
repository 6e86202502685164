/*
 * Hides the hint at once if its stored flag is set; otherwise stores the flag before the timed
 * hide, so leaving early still counts as shown.
 */
#include "flow/first_run_hint.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/storage/prefs.h"

namespace dz {

void FirstRunHint::Start() {
  if (Prefs::GetInt(kShownKey) != 0) {
    gameObject().SetActive(false);
    return;
  }
  Prefs::SetInt(kShownKey, 1);
  Invoke("HideHint", seconds, [this] { gameObject().SetActive(false); });
}

DZ_REGISTER_COMPONENT(FirstRunHint);

}  // namespace dz
