// One row of the DeduzIzo index panel: the record's income and icon.
#pragma once

#include "economy/deduzizo_data.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dz {

class DeduzIzo_UiData : public Component {
 public:
  DeduzIzoDataRef DeduzizoData;
  Ref<Text> Income_txt;
  Ref<Image> DeduzIzoIcon;
  Ref<GameObject> Lock;  // authored; no operation uses it

  // Writes the income as FormatMoney + "/SEC" (10$/SEC) and shows the record's icon.
  void LoadData();

  static void Fields(FieldList<DeduzIzo_UiData>& f) {
    f("DeduzizoData", &DeduzIzo_UiData::DeduzizoData)("Income_txt", &DeduzIzo_UiData::Income_txt)(
        "DeduzIzoIcon", &DeduzIzo_UiData::DeduzIzoIcon)("Lock", &DeduzIzo_UiData::Lock);
  }
};

}  // namespace dz
