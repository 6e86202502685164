/*
 * Registers the component; its methods are inline in the header.
 */
#include "tablegame/animation_events.h"

#include "platform/core/component_registry.h"

namespace dz {

DZ_REGISTER_COMPONENT(AnimationEvents);

}  // namespace dz
