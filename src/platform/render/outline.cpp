/*
 * Registers Outline as a component; its fields and show test are in the header.
 */
#include "platform/render/outline.h"

#include "platform/core/component_registry.h"

namespace dz {

DZ_REGISTER_COMPONENT(Outline);

}  // namespace dz
