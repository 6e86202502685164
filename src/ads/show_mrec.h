// ShowMREC: shows an MREC while its panel is visible. Each showing and hiding also sends an
// event named after the placement and whether the panel's object is active then
// ("<placement>True" / "<placement>False").
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

class ShowMREC : public Component {
 public:
  std::string temp;  // the MREC placement of the panel

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<ShowMREC>& f) { f("temp", &ShowMREC::temp); }

 private:
  void SendState() const;
};

}  // namespace dz
