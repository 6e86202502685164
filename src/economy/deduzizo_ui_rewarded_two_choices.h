// DeduzIzoUIRewardedTwoChoices: a HUD pop-up offering two different DeduzIzo kinds drawn from
// its pool; picking one plays a rewarded video and the chosen DeduzIzo is placed in the
// player's base. The component sits on an object that stays active and shows its `panel`:
// every opening draws a new pair.
#pragma once

#include <vector>

#include "economy/deduzizo_data.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace dz {

class DeduzIzoUIRewardedTwoChoices : public Component {
 public:
  std::vector<DeduzIzoDataRef> deduzIzoStats;  // the pool to choose from
  Ref<Image> iconA;
  Ref<Image> iconB;
  DeduzIzoDataRef choiceA;
  DeduzIzoDataRef choiceB;
  DeduzIzoDataRef selectedChoice;
  // Content cannot bind clicks: the panel and its buttons, wired when the component wakes.
  Ref<GameObject> panel;
  Ref<Button> openButton;
  Ref<Button> closeButton;
  Ref<Button> buttonA;
  Ref<Button> buttonB;

  static constexpr const char* kPlacement = "deduzizo_get_popup";

  void Awake() override;

  void Open();   // shows the panel and draws a pair
  void Close();
  void PickTwoRandomOptions();
  void OnChooseA();
  void OnChooseB();
  void ShowAd();
  void OnAdComplete();
  bool SpawnDeduzIzo(const DeduzIzoData& data);

  static void Fields(FieldList<DeduzIzoUIRewardedTwoChoices>& f) {
    f("deduzIzoStats", &DeduzIzoUIRewardedTwoChoices::deduzIzoStats)(
        "iconA", &DeduzIzoUIRewardedTwoChoices::iconA)("iconB", &DeduzIzoUIRewardedTwoChoices::iconB)(
        "panel", &DeduzIzoUIRewardedTwoChoices::panel)(
        "openButton", &DeduzIzoUIRewardedTwoChoices::openButton)(
        "closeButton", &DeduzIzoUIRewardedTwoChoices::closeButton)(
        "buttonA", &DeduzIzoUIRewardedTwoChoices::buttonA)(
        "buttonB", &DeduzIzoUIRewardedTwoChoices::buttonB);
  }
};

}  // namespace dz
