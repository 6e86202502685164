/*
 * Changes stored preferences at start and at quit; in between, Update compares the frame count
 * with actAtFrame, so the chosen actions run on that one frame.
 */
#include "app/session_probe.h"

#include <csignal>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"
#include "platform/foundation/random.h"
#include "platform/core/time.h"

namespace dz::test {

void SessionProbe::Start() {
  Prefs::SetInt("PlayerCash", Prefs::GetInt("PlayerCash") + creditOnStart);
  Prefs::SetInt(kRandomKey, Random::Range(0, 1 << 30));
}

void SessionProbe::Update() {
  if (Time::frameCount() != actAtFrame) return;
  // The warning comes first, since a signal that ends the process would leave no chance to write
  // it.
  if (!logWarning.empty()) Log::Warning(logWarning);
  if (quitGame) Engine::Current().Quit();
  if (raiseSignal != 0) std::raise(raiseSignal);
}

void SessionProbe::OnApplicationQuit() { Prefs::SetInt(kQuitFrameKey, Time::frameCount()); }

}  // namespace dz::test

DZ_REGISTER_COMPONENT_NAMED(dz::test::SessionProbe, SessionProbe);
