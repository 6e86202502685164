/*
 * Switches off a character's drawn parts and remembers them in one list, from which Show switches
 * them back on.
 */
#include "player/close_camera_model.h"

#include "platform/render/character_look.h"
#include "platform/render/creature_look.h"
#include "platform/render/renderer.h"

namespace dz {
namespace {

template <class Part>
void HideAll(GameObject& character, std::vector<Ref<Component>>& hidden) {
  std::vector<Part*> parts;
  character.GetComponentsInChildren(parts);
  for (Part* part : parts) {
    // Parts already disabled stay out of the list; otherwise Show would turn on something that was
    // off before Hide.
    if (!part->enabled()) continue;
    part->set_enabled(false);
    hidden.emplace_back(static_cast<Component*>(part));
  }
}

}  // namespace

void CloseCameraModel::Hide(GameObject& character) {
  if (isHidden_) return;
  isHidden_ = true;
  HideAll<MeshRenderer>(character, hidden_);
  HideAll<CharacterLook>(character, hidden_);
  HideAll<CreatureLook>(character, hidden_);
}

void CloseCameraModel::Show() {
  for (const Ref<Component>& part : hidden_) {
    if (Component* p = part.get()) p->set_enabled(true);
  }
  // Emptied so that the next Hide collects afresh.
  hidden_.clear();
  isHidden_ = false;
}

}  // namespace dz
