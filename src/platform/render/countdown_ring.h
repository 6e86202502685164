// CountdownRing: the lock's countdown as a ring of segments on the door, lit for the share
// of the lock still to run. It reads the seconds from `source` (the door's countdown label,
// "42 S"); the most it has read since it was shown counts as the whole ring, so a longer
// lock needs no setting. Made of small boxes round its object's z axis, as children.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/foundation/math.h"
#include "platform/ui/world_text.h"

namespace dz {

class MeshRenderer;

class CountdownRing : public Component {
 public:
  Ref<WorldText> source;
  int segments = 20;
  float radius = 0.9f;                      // metres
  Vec3 segmentSize{0.22f, 0.1f, 0.06f};     // metres
  Color litColor{1, 0.32f, 0.32f, 1};
  Color spentColor{0.22f, 0.22f, 0.25f, 1};

  int litSegments() const { return lit_; }

  void OnEnable() override;
  void Update() override;

  static void Fields(FieldList<CountdownRing>& f) {
    f("source", &CountdownRing::source)("segments", &CountdownRing::segments)(
        "radius", &CountdownRing::radius)("segmentSize", &CountdownRing::segmentSize)(
        "litColor", &CountdownRing::litColor)("spentColor", &CountdownRing::spentColor);
  }

 private:
  void MakeSegments();

  std::vector<Ref<MeshRenderer>> segments_;
  int full_ = 0;  // seconds: the most read since shown
  int lit_ = -1;
};

}  // namespace dz
