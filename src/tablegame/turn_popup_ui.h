// TurnPopupUI: the "YOUR TURN" / "OPPONENT TURN" banner that fades in, holds and fades out
// on game time at every change of turn, then raises OnPopupFinished.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "tablegame/table_game_types.h"

namespace dz {

class TurnPopupUI : public Component {
 public:
  Ref<CanvasGroup> canvasGroup;
  Ref<Text> turnText;
  float showTime = 0.6f;
  float holdTime = 1.2f;
  float hideTime = 0.4f;
  Event<> OnPopupFinished;

  void Awake() override;
  void Show(Turn turn);
  static std::string GetTurnText(Turn turn);

  static void Fields(FieldList<TurnPopupUI>& f) {
    f("canvasGroup", &TurnPopupUI::canvasGroup)("turnText", &TurnPopupUI::turnText)("showTime", &TurnPopupUI::showTime)(
        "holdTime", &TurnPopupUI::holdTime)("hideTime", &TurnPopupUI::hideTime);
  }

 private:
  Routine PopupRoutine(Turn turn);
  Routine Fade(float from, float to, float duration);
};

}  // namespace dz
