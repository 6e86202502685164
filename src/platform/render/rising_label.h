// RisingLabel: a world label that rises from its object and fades away each time it is
// shown: the "+$120" of a collection. Its text is the last line of `source` (the slot's
// money label, which still shows what was collected when the game shows this object) with
// `prefix` in front; with no source, the label keeps the text it has.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/foundation/math.h"
#include "platform/ui/world_text.h"

namespace dz {

class RisingLabel : public Component {
 public:
  Ref<WorldText> source;
  std::string prefix = "+";
  float rise = 1.2f;     // metres over the lifetime
  float lifetime = 1.1f;  // seconds

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  static void Fields(FieldList<RisingLabel>& f) {
    f("source", &RisingLabel::source)("prefix", &RisingLabel::prefix)("rise", &RisingLabel::rise)(
        "lifetime", &RisingLabel::lifetime);
  }

 private:
  void Show();

  Ref<WorldText> label_;
  Color color_;
  float age_ = 0;
};

}  // namespace dz
