/*
 * Fills one index row from its catalogue record, leaving the row untouched when no record is set.
 */
#include "economy/deduzizo_ui_data.h"

#include "economy/money_format.h"
#include "platform/core/component_registry.h"

namespace dz {

void DeduzIzo_UiData::LoadData() {
  if (!DeduzizoData) return;
  if (Text* income = Income_txt.get()) {
    income->text = FormatMoney(static_cast<float>(DeduzizoData->moneyGeneratedPerSecond)) + "/SEC";
  }
  if (Image* icon = DeduzIzoIcon.get()) icon->sprite = DeduzizoData->icon;
  if (ModelPreview* portrait = Portrait.get()) {
    const GameObject* lock = Lock.get();
    // A row without a Lock object counts as unlocked and shows the normal portrait.
    portrait->silhouette = lock && lock->activeSelf();
  }
}

DZ_REGISTER_COMPONENT(DeduzIzo_UiData);

}  // namespace dz
