/*
 * Holds the pointer to the clocks in use; attaching null restores the default.
 */
#include "platform/core/time.h"

namespace dz {
namespace {
TimeState gDefault;
TimeState* gCurrent = &gDefault;
}  // namespace

TimeState& Time::S() { return *gCurrent; }
void Time::Attach(TimeState* state) { gCurrent = state ? state : &gDefault; }

}  // namespace dz
