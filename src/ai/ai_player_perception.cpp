// Noticing the player: the scan for a reachable, unstunned player within the aggro
// distance, and the own base's theft alarm, which forces a chase for a while.
#include <algorithm>
#include <limits>
#include <span>

#include "ai/ai_player.h"
#include "economy/detection_handler.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_queries.h"
#include "player/third_person_controller.h"

namespace dz {

void AI_Player::ScanForPlayer() {
  // A forced chase refuses the scan until its time is up; otherwise the scan could swap the
  // intruder for another player and forget the thief.
  if (!CurrentState().HearsPlayerScan()) return;
  const Vec3 here = transform().position();
  const int count = Physics::OverlapSphereNonAlloc(here, detectPlayerRadius,
                                                   std::span<Collider*>(scanHits), playerMask);
  if (count == 0) return;
  Transform* best = nullptr;
  ThirdPersonController* bestController = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int i = 0; i < count; ++i) {
    Collider* hit = scanHits[i];
    scanHits[i] = nullptr;
    if (!hit || !hit->gameObject().CompareTag("Player")) continue;
    Transform& candidate = hit->transform();
    ThirdPersonController* controller =
        candidate.gameObject().GetComponentInParent<ThirdPersonController>(true);
    if (controller && controller->isStunned) continue;
    const float d = DistanceTo(candidate.position());
    // The path query comes last, so it runs just for a candidate that is in range and nearer than
    // the best so far. An unreachable one leaves bestDistance alone, and a farther reachable
    // player can still win.
    if (d < bestDistance && d <= aggroStartDistance && HasCompletePath(candidate.position())) {
      best = &candidate;
      bestController = controller;
      bestDistance = d;
    }
  }
  if (!best) return;
  chase_.Enter(*best, bestController);
  // Enter keeps the earlier thief, and one who has stopped stealing would make AfterSwing end this
  // new chase after a single swing.
  chase_.ForgetThief();
}

bool AI_Player::HasCompletePath(Vec3 point) {
  if (!AgentReady()) return false;
  // CalculatePath can succeed with a path that stops short of the point, so the status is checked
  // too.
  return NavMesh::CalculatePath(agent->nextPosition(), point, agent->areaMask, reusablePath) &&
         reusablePath.status == NavMeshPathStatus::PathComplete;
}

void AI_Player::AlertChasePlayer(Transform* intruder, float forceSeconds) {
  if (!CurrentState().HearsAlarm()) {
    Log::Message("Intruder Alert issue but is carying stolen item");
    return;
  }
  if (!intruder) {
    Log::Warning(name() + " AlertChasePlayer called with null intruder.");
    return;
  }
  auto* controller = intruder->gameObject().GetComponentInParent<ThirdPersonController>(true);
  if (controller && controller->isStunned) return;
  onAlerted.Invoke();
  // The thief is recorded before the next test, so a rival already in ChaseAttack learns whom to
  // follow even when it keeps its present target and timing.
  chase_.FollowThief(intruder->gameObject().GetComponentInParent<DetectionHandler>(true));
  if (!alertOverridesBuying && state == State::ChaseAttack) return;
  chase_.Enter(*intruder, controller);
  chase_.ForceFor(forceSeconds > 0 ? forceSeconds : forcedChaseLeashGrace);
}

}  // namespace dz
