// AnimationEvents: lets an animation clip fire two events set up on the scene object.
#pragma once

#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"

namespace dz {

class AnimationEvents : public Component {
 public:
  Event<> EnableAction;
  Event<> DisableAction;

  void OnAnimationDone() { EnableAction.Invoke(); }
  void OnAnimationPost() { DisableAction.Invoke(); }

  static void Fields(FieldList<AnimationEvents>&) {}
};

}  // namespace dz
