#include "platform/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dz {

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke();
  return true;
}

DZ_REGISTER_COMPONENT(Text);
DZ_REGISTER_COMPONENT(Image);
DZ_REGISTER_COMPONENT(Button);

}  // namespace dz
