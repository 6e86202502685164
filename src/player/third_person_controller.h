// ThirdPersonController: the player's character. It reads the on-screen stick and buttons,
// moves the capsule body relative to the camera on physics steps (sprint eases in, the jump
// lifts on its own timer and gravity is a constant falling speed), drives the character's
// animator, plays a knockback arc when hit, and walks to a chair's sit point and back for
// the table game. All motion goes through CharacterController::Move, except the two
// teleports of sitting and standing, which switch the body off around them.
#pragma once

#include <string>

#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/foundation/math.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/routines.h"
#include "platform/core/transform.h"
#include "economy/carrying_character.h"
#include "player/character_weapons.h"
#include "player/weapon_damage_handler.h"

namespace dz {

// Only declared: its header needs the base and slot types in full.
class DetectionHandler;

class ThirdPersonController : public Component, public HitReceiver, public CarryingCharacter {
 public:
  // Movement (units/s and seconds).
  float velocity = 5;  // base walking speed; the probe sets 9 while carrying, 13 otherwise
  float sprintAdittion = 3.5f;
  float jumpForce = 18;    // upward speed as the jump starts
  float jumpTime = 0.85f;  // length of the lift phase
  float gravity = 9.8f;    // a constant falling speed, not an acceleration
  float jumpElapsedTime = 0;
  bool isJumping = false;  // the lift phase is running
  bool isSprinting = false;

  // This frame's input (cleared while stunned).
  float inputHorizontal = 0;
  float inputVertical = 0;
  bool inputJump = false;
  bool inputAttackBat = false;
  bool inputSprint = false;

  // Set in the scene, else taken from this object at creation; the character set-up
  // replaces the first two with the chosen character's.
  Ref<Animator> animator;
  Ref<dz::CharacterWeapons> CharacterWeapons;
  // Always the probe on this object: a scene field would need the probe's full type.
  Ref<DetectionHandler> detectionHandler;
  Ref<CharacterController> cc;  // this object's body
  Ref<Rigidbody> rb;            // looked up for the scene's sake; unused
  Ref<Transform> camTf;         // the main camera's at start: movement follows its yaw

  std::string HitParameter = "IsHit";  // the animator bool for hits and for sitting

  // Knockback: distance and arc height grow with damage up to a cap, then scale by force.
  Vec2 postKnockStunRange{0.2f, 0.35f};  // seconds, min..max, after the arc lands
  float knockDistanceBase = 2.5f;        // units at damage 0
  float knockDistancePerDamage = 0.08f;
  float knockDistanceMax = 6.5f;
  float knockUpBase = 0.6f;  // arc peak height at damage 0
  float knockUpPerDamage = 0.03f;
  float knockUpMax = 1.8f;
  float knockTravelSpeed = 8;             // units/s: gives the arc's duration
  Vec2 knockDurationClamp{0.15f, 0.55f};  // seconds, min..max

  // Movement and actions are blocked (knockback, walking to a seat, seated).
  bool isStunned = false;
  int hitsTaken = 0;  // in this run
  Vec3 lastArcOffset;  // the part of the arc already applied to the body
  RoutineHandle knockCo;

  // Animator parameter hashes (made at creation) and the change cache of the bools.
  int h_IsMove = 0;
  int h_IsJump = 0;
  int h_IsAttack2 = 0;
  int h_IsHit = 0;
  int h_BlendIdle = 0;
  int h_BlendMove = 0;
  bool c_IsMove = false;
  bool c_IsJump = false;
  bool c_IsAttack2 = false;
  bool c_IsHit = false;

  float velocityAdittion = 0;  // the smoothed sprint bonus

  // Sitting for the table game.
  Ref<Transform> sitPoint;
  Ref<Transform> rootPoint;  // the chair's root, kept with the sit point
  float sitMoveSpeed = 4;    // units/s towards the sit point
  bool isSitting = false;    // seated, or committed to sitting
  bool isSitTransitioning = false;
  Event<> OnSitEnterDone;
  Event<> OnSitExitDone;
  Vec3 preSitPosition;
  Quat preSitRotation;

  static constexpr float kSitGiveUpSeconds = 2;  // an unreachable seat is snapped to anyway

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // Walks to the chair's sit point and sits; ignored while seated or in a transition.
  void SitAtPoint(Transform* chairSitPoint, Transform* rootTransform);
  // Stands up and goes back to where the sit began; ignored unless seated.
  void StandUp();
  // Knocks the character away from hitOrigin; negative damage counts as 0 and the force
  // scale is at least 0.01. A new hit restarts the arc from where the character is. Ignored
  // while seated or sitting down or standing up.
  void ApplyHit(int damage, Vec3 hitOrigin, float forceScale) override;
  // Both blend floats to 1 while a DeduzIzo is carried, else 0.
  void SetHoldingAnimation(bool isHolding) override;
  void SetWalkingSpeed(float unitsPerSecond) override { velocity = unitsPerSecond; }
  // Opens or closes the weapon set's damage window: open exactly while the attack is held.
  void SetWeaponDamage(bool on);

  // Writes a bool parameter only when it differs from the cache (and there is an animator).
  void SetBoolIfChanged(int hash, bool& cache, bool value);
  void SetFloatFast(int hash, float value);
  // The seated position: the sit point lowered so that the body rests on the seat.
  Vec3 GetSitSnapPosition() const;

  static void Fields(FieldList<ThirdPersonController>& f);

 private:
  void AnimatorPass();
  void ReadInput();
  bool IsGrounded() const;
  float BodySqrSpeed() const;
  void MoveBody(Vec3 displacement);
  void SetBodyEnabled(bool on);

  void SitAtPoint();
  Routine MoveAndSit();
  Routine StandUpRoutine();
  Routine KnockbackArc(Vec3 dir, float totalDistance, float peakHeight, float duration);
};

}  // namespace dz
