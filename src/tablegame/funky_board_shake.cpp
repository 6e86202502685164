/*
 * Drives the amplitude of a camera's noise from full strength to zero in one routine, restarted by
 * each MicroShake.
 */
#include "tablegame/funky_board_shake.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/random.h"

namespace dz {

void FunkyBoardShake::Awake() {
  if (VirtualCamera* camera = vcam.get()) noise = Ref<CameraNoise>(camera->GetComponent<CameraNoise>());
}

void FunkyBoardShake::MicroShake(float intensity, float duration) {
  StopAllRoutines();
  StartRoutine(ShakeRoutine(intensity, duration));
}

Routine FunkyBoardShake::ShakeRoutine(float intensity, float duration) {
  if (CameraNoise* n = noise.get()) n->frequencyGain = Random::Range(kMinFrequencyGain, kMaxFrequencyGain);
  float elapsed = 0;
  while (elapsed < duration) {
    // Linear fade: intensity 2 over 0.5 seconds gives 1 at 0.25 seconds. A duration of zero skips
    // the loop, so it never divides by zero.
    if (CameraNoise* n = noise.get()) n->amplitudeGain = intensity * (1 - std::clamp(elapsed / duration, 0.0f, 1.0f));
    elapsed += Time::deltaTime();
    co_await NextFrame{};
  }
  // The last pass usually leaves a small remainder, which would keep the camera trembling.
  if (CameraNoise* n = noise.get()) n->amplitudeGain = 0;
}

DZ_REGISTER_COMPONENT(FunkyBoardShake);

}  // namespace dz
