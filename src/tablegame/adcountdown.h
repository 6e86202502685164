// Adcountdown: the 3, 2, 1 panel before the toss. It counts each time its object is enabled,
// on game time, and reports once through OnCountdownFinished.
#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/routines.h"
#include "platform/ui/text.h"

namespace dz {

class Adcountdown : public Component {
 public:
  static constexpr int kFrom = 3;
  static constexpr float kStepSeconds = 1;
  static constexpr float kTailSeconds = 0.2f;

  Ref<GameObject> panel;
  Ref<Text> counting;
  std::function<void()> OnCountdownFinished;

  void OnEnable() override;

  static void Fields(FieldList<Adcountdown>& f) { f("panel", &Adcountdown::panel)("counting", &Adcountdown::counting); }

 private:
  Routine CountdownRoutine();
};

}  // namespace dz
