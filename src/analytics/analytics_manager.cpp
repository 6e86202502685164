/*
 * Registers AnalyticsManager as a component; its methods are empty inline bodies.
 */
#include "analytics/analytics_manager.h"

#include "platform/core/component_registry.h"

namespace dz {

DZ_REGISTER_COMPONENT(AnalyticsManager);

}  // namespace dz
