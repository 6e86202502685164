/*
 * Registers MeshRenderer with the component registry and holds no other code.
 */
#include "platform/renderer.h"

#include "platform/component_registry.h"

namespace dz {
DZ_REGISTER_COMPONENT(MeshRenderer);
}  // namespace dz
