/*
 * Switches the index between its tier pages and fills their rows. A tier is a plain number shared
 * by the tab buttons, the pages and the highlights, so their orders have to agree. Start loads the
 * rows once, and after that a tab click only changes what is visible through ShowTier.
 */
#include "flow/index_panel.h"

#include "platform/ui/bind_click.h"
#include "platform/core/component_registry.h"

namespace dz {

void IndexPanel_deduzIzo::Awake() {
  for (int tier = 0; tier < static_cast<int>(tabButtons.size()); ++tier) {
    // The tier is captured by value, as the loop variable is gone by the time of a click.
    BindClick<IndexPanel_deduzIzo>(tabButtons[tier], *this,
                                   [tier](IndexPanel_deduzIzo& p) { p.ShowTier(tier); });
  }
}

void IndexPanel_deduzIzo::Start() {
  for (const auto* rows : {&Default_DeduzIzos, &Gold_DeduzIzos, &Diamond_DeduzIzos, &Rainbow_DeduzIzos}) {
    for (const Ref<DeduzIzo_UiData>& row : *rows) {
      if (DeduzIzo_UiData* r = row.get()) r->LoadData();
    }
  }
  ShowDefault();
}

// Everything is set in one pass, so exactly one tier matches: tier 2 shows the diamond page and
// highlight and hides the others. A number outside 0 to 3 would hide them all.
void IndexPanel_deduzIzo::ShowTier(int tier) {
  const Ref<GameObject>* pages[] = {&DefaultPanel, &GoldPanel, &DiamondPanel, &RainbowPanel};
  const Ref<GameObject>* tabs[] = {&Selected_Default, &Selected_Gold, &Selected_Diamond,
                                   &Selected_Rainbow};
  for (int i = 0; i < 4; ++i) {
    if (GameObject* page = pages[i]->get()) page->SetActive(i == tier);
    if (GameObject* tab = tabs[i]->get()) tab->SetActive(i == tier);
  }
}

void IndexPanel_deduzIzo::Fields(FieldList<IndexPanel_deduzIzo>& f) {
  using P = IndexPanel_deduzIzo;
  f("Default_DeduzIzos", &P::Default_DeduzIzos)("Gold_DeduzIzos", &P::Gold_DeduzIzos)(
      "Diamond_DeduzIzos", &P::Diamond_DeduzIzos)("Rainbow_DeduzIzos", &P::Rainbow_DeduzIzos)(
      "DefaultPanel", &P::DefaultPanel)("GoldPanel", &P::GoldPanel)("DiamondPanel", &P::DiamondPanel)(
      "RainbowPanel", &P::RainbowPanel)("Selected_Default", &P::Selected_Default)(
      "Selected_Gold", &P::Selected_Gold)("Selected_Diamond", &P::Selected_Diamond)(
      "Selected_Rainbow", &P::Selected_Rainbow)("tabButtons", &P::tabButtons);
}

DZ_REGISTER_COMPONENT(IndexPanel_deduzIzo);

}  // namespace dz
