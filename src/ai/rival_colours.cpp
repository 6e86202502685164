/*
 * Registers RivalColours as a component; its behaviour is inline in the header.
 */
#include "ai/rival_colours.h"

#include "platform/core/component_registry.h"

namespace dz {

DZ_REGISTER_COMPONENT(RivalColours);

}  // namespace dz
