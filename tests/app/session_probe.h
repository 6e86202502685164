// A test component for whole sessions run in-process: it credits cash when it starts (as the
// gameplay hub does), draws from the random generator, and on a chosen frame raises a signal,
// writes a log line or quits the game. Its quit hook stamps the preference store, so a test
// can tell that the quit hooks ran and their changes were saved.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz::test {

class SessionProbe : public Component {
 public:
  static constexpr const char* kQuitFrameKey = "ProbeQuitFrame";  // frame count at the quit hook
  static constexpr const char* kRandomKey = "ProbeRandom";        // first draw after start-up

  int creditOnStart = 0;   // added to "PlayerCash" in Start
  int actAtFrame = 0;      // the frame (1 = first) on which to act; 0 never
  int raiseSignal = 0;     // signal raised on that frame; 0 none
  std::string logWarning;  // warning written on that frame; "" none
  bool quitGame = false;   // Engine::Quit() on that frame

  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;

  static void Fields(FieldList<SessionProbe>& f) {
    f("creditOnStart", &SessionProbe::creditOnStart)("actAtFrame", &SessionProbe::actAtFrame)(
        "raiseSignal", &SessionProbe::raiseSignal)("logWarning", &SessionProbe::logWarning)(
        "quitGame", &SessionProbe::quitGame);
  }
};

}  // namespace dz::test
