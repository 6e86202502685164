// IndexPanel_deduzIzo: the DeduzIzo index, one page of rows per tier and a tab for each.
// Opens on the default tier, with only that tab's highlight shown.
#pragma once

#include <vector>

#include "economy/deduzizo_ui_data.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace dz {

class IndexPanel_deduzIzo : public Component {
 public:
  std::vector<Ref<DeduzIzo_UiData>> Default_DeduzIzos, Gold_DeduzIzos, Diamond_DeduzIzos,
      Rainbow_DeduzIzos;
  Ref<GameObject> DefaultPanel, GoldPanel, DiamondPanel, RainbowPanel;
  Ref<GameObject> Selected_Default, Selected_Gold, Selected_Diamond, Selected_Rainbow;
  // The tab buttons in tier order (default, gold, diamond, rainbow); bound when the panel
  // first opens, as content cannot bind a click.
  std::vector<Ref<Button>> tabButtons;

  void Awake() override;

  void Start() override;  // fills every row, then ShowDefault()

  void ShowDefault() { ShowTier(0); }
  void ShowGold() { ShowTier(1); }
  void ShowDiamond() { ShowTier(2); }
  void ShowRainbow() { ShowTier(3); }

  static void Fields(FieldList<IndexPanel_deduzIzo>& f);

 private:
  void ShowTier(int tier);
};

}  // namespace dz
