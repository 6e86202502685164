/*
 * Holds the journal that all recorders share and registers the component under its short name.
 */
#include "support/hook_recorder.h"

#include "platform/core/component_registry.h"

namespace dz::test {

std::vector<std::string>& HookRecorder::Journal() {
  static std::vector<std::string> journal;
  return journal;
}

}  // namespace dz::test

DZ_REGISTER_COMPONENT_NAMED(dz::test::HookRecorder, HookRecorder);
