/*
 * Picks the rival that matters to the autopilot right now by scanning one list gathered up front.
 * Begin has to run before the two queries, which otherwise see an empty list and return null.
 * Neither query changes anything, so they can run in any order.
 */
#include "app/autopilot_rivals.h"

#include <limits>

#include "ai/ai_player.h"
#include "app/steering.h"
#include "economy/base_slot.h"
#include "economy/detection_handler.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace dz {

void RivalWatch::Begin(const Engine& engine) {
  rivals_.clear();
  for (AI_Player* rival : engine.FindObjectsOfType<AI_Player>(true)) rivals_.emplace_back(rival);
}

Transform* RivalWatch::ThiefFrom(const BaseManager& home, Vec3 from) const {
  Transform* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const Ref<AI_Player>& ref : rivals_) {
    AI_Player* rival = ref.get();
    // Any link here may be null, so a rival without a probe, or with nothing picked, is passed
    // over.
    const DetectionHandler* probe = rival ? rival->Probe() : nullptr;
    const BaseSlot* source = probe && probe->IsStealing ? probe->Slot_Picked.get() : nullptr;
    if (!source || source->BaseForSlot.get() != &home) continue;
    const float d = GroundDistance(from, rival->transform().position());
    if (d < bestDistance) {
      best = &rival->transform();
      bestDistance = d;
    }
  }
  return best;
}

Transform* RivalWatch::ChaserOf(const Transform& player, float radius) const {
  Transform* best = nullptr;
  // Starting at the radius and comparing with <= keeps a rival at exactly that distance: with 8,
  // rivals at 8 and 5 give the one at 5.
  float bestDistance = radius;
  for (const Ref<AI_Player>& ref : rivals_) {
    AI_Player* rival = ref.get();
    if (!rival || rival->state != AI_Player::State::ChaseAttack || rival->player.get() != &player) continue;
    const float d = GroundDistance(player.position(), rival->transform().position());
    if (d <= bestDistance) {
      best = &rival->transform();
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace dz
