/*
 * Turns player input into walking, sprinting, jumping and attacking. Update reads the input, sets
 * the animator parameters and passes the attack state to the weapons; FixedUpdate turns the stored
 * input and the sprint and jump flags into one displacement for the character controller. The
 * speed of that body feeds back into the next Update, which uses it to decide moving and
 * sprinting. A stun clears the input and halts the movement step.
 */
#include "player/third_person_controller.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/component_registry.h"
#include "platform/input/input.h"
#include "platform/foundation/log.h"
#include "platform/core/time.h"
#include "economy/detection_handler.h"

namespace dz {
namespace {

constexpr float kMovingSqrSpeed = 0.0001f;  // above 0.01 units/s the body counts as moving
constexpr float kSprintMinSpeed = 0.9f;     // units/s: sprint needs the body under way
constexpr float kSprintEasePerSecond = 3.5f;
constexpr float kTurnFactor = 0.15f;       // of the way to the walking direction, per step
constexpr float kJumpEndLiftShare = 0.3f;  // the lift eases from jumpForce to 30% of it

// A camera axis flattened onto the ground; zero when it points straight up or down.
Vec3 Flat(Vec3 v) {
  // Rescaling after y is dropped keeps the walking speed independent of camera pitch; a view 60
  // degrees down would otherwise halve the forward step.
  v.y = 0;
  return Normalized(v);
}

}  // namespace

void ThirdPersonController::Fields(FieldList<ThirdPersonController>& f) {
  f("velocity", &ThirdPersonController::velocity)("sprintAdittion",
                                                  &ThirdPersonController::sprintAdittion)(
      "jumpForce", &ThirdPersonController::jumpForce)(
      "jumpTime", &ThirdPersonController::jumpTime)("gravity", &ThirdPersonController::gravity)(
      "animator", &ThirdPersonController::animator)("CharacterWeapons",
                                                    &ThirdPersonController::CharacterWeapons)(
      "detectionHandler", &ThirdPersonController::detectionHandler)(
      "HitParameter", &ThirdPersonController::HitParameter)(
      "postKnockStunRange", &ThirdPersonController::postKnockStunRange)(
      "knockDistanceBase", &ThirdPersonController::knockDistanceBase)(
      "knockDistancePerDamage", &ThirdPersonController::knockDistancePerDamage)(
      "knockDistanceMax", &ThirdPersonController::knockDistanceMax)(
      "knockUpBase", &ThirdPersonController::knockUpBase)(
      "knockUpPerDamage", &ThirdPersonController::knockUpPerDamage)(
      "knockUpMax", &ThirdPersonController::knockUpMax)("knockTravelSpeed",
                                                        &ThirdPersonController::knockTravelSpeed)(
      "knockDurationClamp", &ThirdPersonController::knockDurationClamp)(
      "sitMoveSpeed", &ThirdPersonController::sitMoveSpeed);
}

void ThirdPersonController::Awake() {
  cc = Ref<CharacterController>(GetComponent<CharacterController>());
  rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
  if (!animator) animator = Ref<Animator>(GetComponent<Animator>());
  if (!CharacterWeapons)
    CharacterWeapons = Ref<dz::CharacterWeapons>(GetComponent<dz::CharacterWeapons>());
  if (!detectionHandler) detectionHandler = Ref<DetectionHandler>(GetComponent<DetectionHandler>());
  if (!animator) Log::Warning("Animator component missing; animations won't work.");
  if (!CharacterWeapons)
    Log::Warning(name() + ": CharacterWeapons not found; attacks won't deal damage.");
  h_IsMove = Animator::StringToHash("IsMove");
  h_IsJump = Animator::StringToHash("IsJump");
  h_IsAttack2 = Animator::StringToHash("IsAttack2");
  h_IsHit = Animator::StringToHash(HitParameter);
  h_BlendIdle = Animator::StringToHash("Blend_Idle_ID");
  h_BlendMove = Animator::StringToHash("Blend_Move_ID");
}

void ThirdPersonController::Start() {
  // At start rather than at creation, so a camera later in the scene file is found.
  if (!camTf) {
    if (Camera* main = Camera::main()) camTf = Ref<Transform>(main->transform());
  }
}

void ThirdPersonController::Update() {
  AnimatorPass();
  ReadInput();
  const bool grounded = IsGrounded();
  const bool moving = BodySqrSpeed() > kMovingSqrSpeed;
  if (grounded && animator) {
    isSprinting = BodySqrSpeed() > kSprintMinSpeed * kSprintMinSpeed && inputSprint;
    SetBoolIfChanged(h_IsMove, c_IsMove, moving && !isStunned);
  }
  SetBoolIfChanged(h_IsJump, c_IsJump, !grounded);
  SetBoolIfChanged(h_IsAttack2, c_IsAttack2, inputAttackBat && !isStunned);
  // Holding jump keeps jumping: a new lift starts on the first grounded frame after one ends.
  if (inputJump && grounded && !isStunned) isJumping = true;
  // Sent every frame, yet a held button is one swing, because EnableWeaponDamage counts only the
  // change from closed to open. Releasing the button or being stunned closes the window.
  SetWeaponDamage(inputAttackBat && !isStunned);
}

void ThirdPersonController::AnimatorPass() {
  Animator* anim = animator.get();
  if (!anim) return;
  if (isSitting) {
    anim->SetBool(h_IsHit, true);
    SetBoolIfChanged(h_IsMove, c_IsMove, false);
    SetBoolIfChanged(h_IsJump, c_IsJump, false);
    return;
  }
  // The sprint button here is last frame's: this frame's input is read after the pass.
  const float sqrSpeed = BodySqrSpeed();
  isSprinting = sqrSpeed > kSprintMinSpeed * kSprintMinSpeed && inputSprint;
  SetBoolIfChanged(h_IsMove, c_IsMove, sqrSpeed > kMovingSqrSpeed && !isStunned);
  SetBoolIfChanged(h_IsJump, c_IsJump, !IsGrounded());
  // Written without a cache on each pass, so outside sitting a true set elsewhere lasts until the
  // next pass at most.
  anim->SetBool(h_IsHit, false);
}

void ThirdPersonController::ReadInput() {
  if (isStunned) {
    inputHorizontal = inputVertical = 0;
    inputJump = inputAttackBat = inputSprint = false;
    return;
  }
  inputHorizontal = Input::GetAxis("Horizontal");
  inputVertical = Input::GetAxis("Vertical");
  inputJump = Input::GetButton("Jump");
  inputSprint = Input::GetButton("Sprint");
  inputAttackBat = Input::GetButton("AttackBat");
}

void ThirdPersonController::FixedUpdate() {
  // A stunned step moves nothing, not even by gravity, and leaves isJumping and jumpElapsedTime
  // alone, so a lift cut short by a stun can resume afterwards.
  if (isStunned) return;
  const float dt = Time::deltaTime();

  const float sprintTarget = isSprinting ? sprintAdittion : 0.0f;
  // A 0.02 s step closes 0.02 * 3.5 = 7% of the gap to the target. The clamp stops a step longer
  // than about 0.29 s from overshooting.
  velocityAdittion += (sprintTarget - velocityAdittion) * Mathf::Clamp01(dt * kSprintEasePerSecond);
  const float speed = velocity + velocityAdittion;
  // Diagonal input is not normalised: the stick's corners walk faster.
  const float sideStep = dt * inputHorizontal * speed;
  const float forwardStep = dt * inputVertical * speed;

  float verticalStep = 0;
  if (isJumping) {
    // p is the share of the lift already spent and s its smoothed form, flat at both ends. With
    // jumpForce 10 the lift speed is 10 at p = 0, 6.5 at p = 0.5 and nears 3 towards p = 1, before
    // gravity is taken off.
    const float p = Mathf::Clamp01(jumpElapsedTime / jumpTime);
    const float s = 3 * p * p - 2 * p * p * p;
    verticalStep = dt * (jumpForce * kJumpEndLiftShare * s + jumpForce * (1 - s));
    jumpElapsedTime += dt;
    // A lift lasts whole steps: with jumpTime 0.5 and dt 0.2 the elapsed time goes 0.2, 0.4, 0.6,
    // and the third step is the last. The reset lets the next lift start at full force.
    if (jumpElapsedTime >= jumpTime) {
      isJumping = false;
      jumpElapsedTime = 0;
    }
  }
  verticalStep -= gravity * dt;  // every step, grounded or not: it keeps the body on the ground

  Vec3 forward = Vec3::forward();
  Vec3 right = Vec3::right();
  if (Transform* cam = camTf.get()) {
    forward = Flat(cam->forward());
    right = Flat(cam->right());
  }
  const Vec3 direction = forward * forwardStep + right * sideStep;
  // Without input the facing is kept; atan2(0, 0) would turn the body towards yaw 0.
  if (forwardStep != 0 || sideStep != 0) {
    const float yaw = std::atan2(direction.x, direction.z) * Mathf::kRad2Deg;
    // A 90 degree gap shrinks by 13.5 degrees in the first step, then by 15% of the remaining
    // 76.5. The share has no dt in it, so the turning speed depends on the step length.
    transform().set_rotation(Slerp(transform().rotation(), Quat::Euler(0, yaw, 0), kTurnFactor));
  }
  MoveBody(direction + Vec3::up() * verticalStep);
}

void ThirdPersonController::SetHoldingAnimation(bool isHolding) {
  if (!animator) return;
  const float blend = isHolding ? 1.0f : 0.0f;
  SetFloatFast(h_BlendIdle, blend);
  SetFloatFast(h_BlendMove, blend);
}

void ThirdPersonController::SetWeaponDamage(bool on) {
  if (dz::CharacterWeapons* weapons = CharacterWeapons.get()) weapons->EnableWeaponDamage(on);
}

// The cache changes only once an animator has taken the value, so a call without one is not lost
// to later calls. Setting these parameters past this method would leave the cache wrong and let
// needed writes be skipped.
void ThirdPersonController::SetBoolIfChanged(int hash, bool& cache, bool value) {
  if (cache == value) return;
  Animator* anim = animator.get();
  if (!anim) return;
  anim->SetBool(hash, value);
  cache = value;
}

void ThirdPersonController::SetFloatFast(int hash, float value) {
  if (Animator* anim = animator.get()) anim->SetFloat(hash, value);
}

// A missing body counts as airborne, so Update starts no lift without one.
bool ThirdPersonController::IsGrounded() const {
  const CharacterController* body = cc.get();
  return body && body->isGrounded();
}

// Squared, so compare it with squared limits: 0.9 units/s is 0.81 here. Vertical speed counts too,
// and a missing body reads as standing still.
float ThirdPersonController::BodySqrSpeed() const {
  const CharacterController* body = cc.get();
  return body ? SqrMagnitude(body->velocity()) : 0.0f;
}

void ThirdPersonController::MoveBody(Vec3 displacement) {
  if (CharacterController* body = cc.get()) body->Move(displacement);
}

void ThirdPersonController::SetBodyEnabled(bool on) {
  if (CharacterController* body = cc.get()) body->set_enabled(on);
}

DZ_REGISTER_COMPONENT(ThirdPersonController);

}  // namespace dz
