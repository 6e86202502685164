// HelpPage: the controls page the pause panel opens (its CONTROLS button): how to play with
// the keyboard, the mouse, a game controller and a touch screen. It lies over the pause
// panel's window, inside the panel, so the game stays paused while it shows; its BACK button
// (or the back key) returns to the pause panel, and the pause panel opens on its own page
// again each time.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/ui/button.h"

namespace dz {

class HelpPage : public Component {
 public:
  Ref<Button> back;  // Close()

  void Awake() override;  // wires `back`

  void Open();   // shows the page, with the click sound
  void Close();  // hides it, with the click sound
  bool IsOpen() const;

  static void Fields(FieldList<HelpPage>& f) { f("back", &HelpPage::back); }
};

}  // namespace dz
