/*
 * Registers ModelPreview as a component; its class is in the header.
 */
#include "platform/ui/model_preview.h"

#include "platform/core/component_registry.h"

namespace dz {

DZ_REGISTER_COMPONENT(ModelPreview);

}  // namespace dz
