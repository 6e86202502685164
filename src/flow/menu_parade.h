// MenuParade: the main menu's backdrop, a few DeduzIzos walking along a strip of road behind
// the title. Each walker is a copy of one kind's drawn model (the `lookChild` of its
// template: the look and its animator, nothing of the kind's behaviour, colliders or
// agent), set walking and spaced evenly from `from` to `to` (the parade object's own
// space); one that reaches `to` starts again at `from`. Nothing random and nothing the game
// reads, so the menu's flow is the same with or without it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/foundation/math.h"

namespace dz {

class MenuParade : public Component {
 public:
  std::vector<Ref<GameObject>> walkers;  // the kinds' templates, in the parade's order
  std::string lookChild = "Model";       // the templates' child that holds the drawn model
  Vec3 from{-12, 0, 0};                  // metres, in the parade's space
  Vec3 to{12, 0, 0};
  float speed = 1.4f;  // metres per second of game time [Limit: >= 0]

  void Start() override;   // makes the walkers
  void Update() override;  // walks them on

  // How far along the way (0 at from, 1 at to) walker `index` of `count` stands after the
  // parade has walked `walked` of the way; evenly spaced, taken round again past the end.
  static float PlaceAlong(int index, int count, float walked);

  static void Fields(FieldList<MenuParade>& f) {
    f("walkers", &MenuParade::walkers)("lookChild", &MenuParade::lookChild)(
        "from", &MenuParade::from)("to", &MenuParade::to)("speed", &MenuParade::speed);
  }

 private:
  void Place();
  std::vector<Ref<GameObject>> shown_;  // the copies, one per walker
  float walked_ = 0;                    // of the way, taken round at 1
};

}  // namespace dz
