/*
 * Registers MeshRenderer as a component; its fields are in the header.
 */
#include "platform/render/renderer.h"

#include "platform/core/component_registry.h"

namespace dz {
DZ_REGISTER_COMPONENT(MeshRenderer);
}  // namespace dz
