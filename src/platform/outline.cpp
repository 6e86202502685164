/*
 * Registers Outline with the component registry, under namespace dz.
 */
#include "platform/outline.h"

#include "platform/component_registry.h"

namespace dz {

DZ_REGISTER_COMPONENT(Outline);

}  // namespace dz
