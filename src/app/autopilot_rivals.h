// What the autopilot watches of the rivals: a thief carrying a DeduzIzo out of its base (to
// go and hit), and a rival chasing it (to keep away from while it carries loot home).
#pragma once

#include <vector>

#include "platform/core/ref.h"
#include "platform/foundation/math.h"

namespace dz {

class AI_Player;
class BaseManager;
class Engine;
class Transform;

class RivalWatch {
 public:
  // Finds the scene's rivals once (they live as long as the scene).
  void Begin(const Engine& engine);
  // A rival carrying a DeduzIzo taken from `home`, the nearest to `from`; null when none.
  Transform* ThiefFrom(const BaseManager& home, Vec3 from) const;
  // The nearest rival chasing `player` within `radius` metres; null when none.
  Transform* ChaserOf(const Transform& player, float radius) const;

 private:
  std::vector<Ref<AI_Player>> rivals_;
};

}  // namespace dz
