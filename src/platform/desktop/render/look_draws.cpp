#include "platform/desktop/render/look_draws.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/desktop/render/animator_hashes.h"
#include "platform/desktop/render/scene_draw_list.h"
#include "platform/render/character_look.h"
#include "platform/render/creature_look.h"

namespace dz::desktop {
namespace {

using namespace animator_hashes;
constexpr float kBlendOn = 0.5f;       // a blend at least this high counts as set
constexpr float kSpeedEase = 10;       // per second: how fast the measured speed follows
constexpr float kTeleport = 3;         // metres in one frame: a jump of place, not a walk
// Where the game stands what a character holds, and where a DeduzIzo stands in a slot.
constexpr const char* kHands = "Hands";
constexpr const char* kPlacementPoint = "PlacementPoint";

Transform* ChildNamed(const Transform& t, const char* name) {
  for (int i = 0; i < t.childCount(); ++i) {
    Transform* c = t.GetChild(i);
    if (c->gameObject().name() == name) return c;
  }
  return nullptr;
}

// Something shown in the hands other than a carried creature: the weapon.
bool HoldsWeapon(const Transform* hands) {
  if (!hands) return false;
  for (int i = 0; i < hands->childCount(); ++i) {
    const GameObject& go = hands->GetChild(i)->gameObject();
    if (go.activeInHierarchy() && go.GetComponent<MeshRenderer>() &&
        !go.GetComponentInChildren<CreatureLook>()) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool LookDraws::DrivesLook(const Animator& animator) {
  const GameObject& go = animator.gameObject();
  const Component* c = go.GetComponent<CharacterLook>();
  if (!c) c = go.GetComponent<CreatureLook>();
  return c && c->enabled();
}

uint64_t LookDraws::KeyOf(const Component* look) {
  const ObjectId id = look->Id();
  return static_cast<uint64_t>(id.index1) << 32 | id.generation;
}

LookDraws::Entry& LookDraws::EntryFor(const Component* look, int frame) {
  Entry& e = entries_[KeyOf(look)];
  e.seenFrame = frame;
  return e;
}

void LookDraws::Build(Entry& e, LookRig rig) {
  e.rig = std::move(rig);
  e.meshIds.clear();
  for (const LookPart& part : e.rig.parts) e.meshIds.push_back(meshes_.Id(part.shape));
}

void LookDraws::Track(Entry& e, const Transform& t, const Animator* animator, double seconds) {
  const Vec3 position = t.position();
  const Transform* parent = t.parent();
  LookState& s = e.state;
  const float rate = animator ? std::max(animator->speed, 0.0f) : 1.0f;
  const float dt = e.fresh ? 0.0f : static_cast<float>(seconds - e.lastSeconds);
  // Where a creature first shows sets its idle rhythm apart from its neighbours'.
  if (e.fresh) e.state.idleSeed = std::fmod(std::fabs(position.x * 0.37f + position.z * 0.61f), 1.0f);
  // Put into a slot while drawn: it cheers. One found there (restored) does not.
  const bool placed = parent && parent->gameObject().name() == kPlacementPoint;
  if (placed && !e.fresh && parent != e.lastParent) e.placedAt = seconds;
  if (!placed) e.placedAt = -1;

  s.seconds = seconds * rate;
  s.moving = animator && animator->enabled() && animator->GetBool(kIsMove);
  s.jumping = animator && animator->GetBool(kIsJump);
  s.attacking = animator && (animator->GetBool(kIsAttack) || animator->GetFloat(kBlendAttack) >= kBlendOn);
  const bool hit = animator && animator->GetBool(kIsHit);
  s.hitSeconds = hit && s.hit ? s.hitSeconds + std::max(dt, 0.0f) : 0.0f;
  s.hit = hit;
  s.carrying = animator && (animator->GetFloat(kBlendIdle) >= kBlendOn || animator->GetFloat(kBlendMove) >= kBlendOn);
  s.carried = parent && parent->gameObject().name() == kHands;
  s.cheerSeconds = e.placedAt >= 0 ? static_cast<float>((seconds - e.placedAt) * rate) : -1.0f;

  Vec3 step = position - e.lastPosition;
  step.y = 0;
  const float moved = Magnitude(step);
  if (dt > 0 && moved < kTeleport) {
    s.speed += (moved / dt - s.speed) * std::min(1.0f, dt * kSpeedEase);
    if (s.moving) s.distance += moved;
  }
  if (!s.moving) s.speed *= 0.5f;
  e.lastPosition = position;
  e.lastSeconds = seconds;
  e.lastParent = parent;
  e.fresh = false;
}

void LookDraws::Animate(const Engine& engine, double seconds) {
  ++frame_;
  childPoses_.clear();
  posed_.clear();
  for (const CharacterLook* look : engine.EnabledOf<CharacterLook>()) {
    Entry& e = EntryFor(look, frame_);
    const Color shirt = look->ShirtColor(), hat = look->HatColor();
    if (e.meshIds.empty() || !(shirt == e.shirt) || !(hat == e.hat)) {
      Build(e, BuildCharacterRig(*look));
      e.shirt = shirt;
      e.hat = hat;
    }
    const Transform& t = look->transform();
    const Animator* animator = look->GetComponent<Animator>();
    Transform* hands = ChildNamed(t, kHands);
    e.state.holdingWeapon = HoldsWeapon(hands);
    Track(e, t, animator, seconds);
    e.pose = PoseCharacter(e.rig, *look, e.state);
    if (hands && e.state.attacking && e.state.holdingWeapon) {
      // The swing is about the shoulder in the look's space; Hands hangs from the look.
      const Mat4 local = Mat4::TRS(hands->localPosition(), hands->localRotation(), hands->localScale());
      childPoses_.emplace_back(hands, Inverse(local) * WeaponSwing(e.rig, e.state) * local);
    }
    posed_.push_back({&t, look});
  }
  for (const CreatureLook* look : engine.EnabledOf<CreatureLook>()) {
    Entry& e = EntryFor(look, frame_);
    if (e.meshIds.empty()) Build(e, BuildCreatureRig(*look));
    e.colorsFrom = look->colorsFrom.get();
    Track(e, look->transform(), look->GetComponent<Animator>(), seconds);
    e.pose = PoseCreature(e.rig, *look, e.state);
    posed_.push_back({&look->transform(), look});
  }
  // Looks gone from the scene: their entries go too (rarely: pooled looks are disabled,
  // and come back with their entry).
  if (entries_.size() > 2 * posed_.size() + 16) {
    std::erase_if(entries_, [&](const auto& kv) { return frame_ - kv.second.seenFrame > 600; });
  }
}

int LookDraws::MeshFor(const MeshRenderer& renderer) {
  SmoothShape shape = renderer.smooth;
  shape.size = renderer.size;
  return meshes_.Id(shape);
}

// Characters and creatures are shaded in soft bands with a bright edge, so that they read
// as toys against the world.
constexpr SurfaceDraw kLookSurface{0.55f, 0, 0.4f, 0.35f};
// Of the look's height: a part less across than this casts no shadow.
constexpr float kLeastShadowPartShare = 0.06f;

void LookDraws::AppendParts(const Entry& e, const Mat4& world, int outline,
                            std::vector<MeshDraw>& out) const {
  for (size_t i = 0; i < e.rig.parts.size(); ++i) {
    const LookPart& part = e.rig.parts[i];
    MeshDraw d;
    d.model = world * e.pose[static_cast<size_t>(BoneIndex(part.bone))] *
              Mat4::TRS(part.position, Quat::Euler(part.eulerDegrees), Vec3::one());
    d.smoothMesh = e.meshIds[i];
    d.stretch = {Vec3::one(), 0};
    d.colors.fill(PartColor(part, e.colorsFrom));
    // A tier's surface (gold, diamond, rainbow) comes with the colour it paints.
    const Material* source = PartMaterial(part, e.colorsFrom);
    d.surfaces.fill(source && source->look != SurfaceLook::Plain ? SurfaceOf(*source) : kLookSurface);
    // A look's parts are small, but its shadow grounds it; the least of them (eyes, a nose)
    // would add no more than a texel or two inside the shadow of the head they sit on.
    d.castsShadow = meshes_.extent(e.meshIds[i]) >= kLeastShadowPartShare * e.rig.height;
    d.outline = outline;
    SetNormalMatrix(d);
    out.push_back(d);
  }
}

}  // namespace dz::desktop
