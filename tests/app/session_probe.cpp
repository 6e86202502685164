#include "app/session_probe.h"

#include <csignal>

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"

namespace dz::test {

void SessionProbe::Start() {
  Prefs::SetInt("PlayerCash", Prefs::GetInt("PlayerCash") + creditOnStart);
  Prefs::SetInt(kRandomKey, Random::Range(0, 1 << 30));
}

void SessionProbe::Update() {
  if (Time::frameCount() != actAtFrame) return;
  if (!logWarning.empty()) Log::Warning(logWarning);
  if (quitGame) Engine::Current().Quit();
  if (raiseSignal != 0) std::raise(raiseSignal);
}

void SessionProbe::OnApplicationQuit() { Prefs::SetInt(kQuitFrameKey, Time::frameCount()); }

}  // namespace dz::test

DZ_REGISTER_COMPONENT_NAMED(dz::test::SessionProbe, SessionProbe);
