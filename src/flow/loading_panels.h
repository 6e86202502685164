// The small loading-screen components: Load (a panel whose bar starts empty each time it
// shows), SplashScreen (a panel that loads the gameplay scene after a fixed time) and
// ModeSelection (the mode panel's marker; the panel has no behaviour of its own).
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace dz {

class Load : public Component {
 public:
  Ref<RectTransform> progressBar;
  Ref<Text> progressText;

  void OnEnable() override;  // bar empty, advert "loading_scrn"
  void FakeLoadCh(const Ref<GameObject>& /*temp*/) {}
  Routine Load_Ch();  // only waits

  static constexpr float kLoadChSeconds = 5;

  static void Fields(FieldList<Load>& f) {
    f("progressBar", &Load::progressBar)("progressText", &Load::progressText);
  }
};

class SplashScreen : public Component {
 public:
  float SplashTIme = 0;

  void Start() override;  // loads "GamePlay" after SplashTIme seconds

  static void Fields(FieldList<SplashScreen>& f) { f("SplashTIme", &SplashScreen::SplashTIme); }
};

class ModeSelection : public Component {};

}  // namespace dz
