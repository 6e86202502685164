// One row of the DeduzIzo index panel: the record's income, icon and portrait (the kind's
// model, rendered once in the window).
#pragma once

#include "economy/deduzizo_data.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/ui/image.h"
#include "platform/ui/model_preview.h"
#include "platform/ui/text.h"

namespace dz {

class DeduzIzo_UiData : public Component {
 public:
  DeduzIzoDataRef DeduzizoData;
  Ref<Text> Income_txt;
  Ref<Image> DeduzIzoIcon;
  Ref<GameObject> Lock;  // authored; a row shown locked has a silhouette for its portrait
  Ref<ModelPreview> Portrait;

  // Writes the income as FormatMoney + "/SEC" (10$/SEC), shows the record's icon, and the
  // portrait as a silhouette while the row's lock shows.
  void LoadData();

  static void Fields(FieldList<DeduzIzo_UiData>& f) {
    f("DeduzizoData", &DeduzIzo_UiData::DeduzizoData)("Income_txt", &DeduzIzo_UiData::Income_txt)(
        "DeduzIzoIcon", &DeduzIzo_UiData::DeduzIzoIcon)("Lock", &DeduzIzo_UiData::Lock)(
        "Portrait", &DeduzIzo_UiData::Portrait);
  }
};

}  // namespace dz
