// Loading: a loading panel that changes scene after a fixed time. Each time the panel shows,
// it moves over its siblings and its bar starts empty; from the panel's first start the bar
// fills over LoadingDuration seconds of game time, and when full the panel loads Scenename.
// DemoLoading is the main menu's kind: it also reports its opening and closing and shows an
// advert while open.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dz {

class Loading : public Component {
 public:
  Ref<Image> LoadingBar;
  Ref<Text> LoadingPercentText;
  float LoadingDuration = 10;
  bool onetime = false;  // set once the bar passes 80 %; read by nothing
  std::string Scenename;

  void OnEnable() override;
  void Start() override;

  template <class T>
  static void Fields(FieldList<T>& f) {
    f("LoadingBar", &Loading::LoadingBar)("LoadingPercentText", &Loading::LoadingPercentText)(
        "LoadingDuration", &Loading::LoadingDuration)("Scenename", &Loading::Scenename);
  }

 protected:
  void StartLoadNextLevel() { StartRoutine(LoadNextLevel()); }

 private:
  Routine LoadNextLevel();
};

class DemoLoading : public Loading {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { StartLoadNextLevel(); }
};

}  // namespace dz
