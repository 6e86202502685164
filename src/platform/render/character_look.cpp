/*
 * Turns a few body measures and colours into a LookRig: shapes tied to bones, and the pivots of
 * those bones. BuildCharacterRig works upward through legs, hips, trunk, arms, neck and head,
 * taking heights from the stages before, so a longer leg or trunk lifts everything above it. Parts
 * and pivots share one rest-pose space, with the soles at y = 0 and the face towards +z; a part's
 * position is not relative to its pivot.
 */
#include "platform/render/character_look.h"

#include "platform/core/component_registry.h"

namespace dz {
namespace {

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

SmoothShape Shape(SmoothShapeKind kind, Vec3 size, float round = 0.5f) {
  SmoothShape s;
  s.kind = kind;
  s.size = size;
  s.round = round;
  return s;
}

void Add(LookRig& rig, LookBone bone, SmoothShape shape, Vec3 position, Color color,
         Vec3 euler = {}) {
  rig.parts.push_back({shape, bone, position, euler, color});
}

// Every measure is a multiple of the head radius r, so hats follow headSize. The head is 2r wide,
// and the shells start at 2.08r to stay outside the skin: 0.416 m over 0.4 m when r is 0.2.
void AddHat(LookRig& rig, CharacterHat hat, Vec3 headCentre, float r, Color color) {
  const LookBone head = LookBone::Head;
  switch (hat) {
    case CharacterHat::None:
      break;
    case CharacterHat::Cap:
      Add(rig, head, Shape(SmoothShapeKind::Sphere, {2.08f * r, 1.2f * r, 2.08f * r}),
          headCentre + Vec3{0, 0.45f * r, -0.02f * r}, color);
      Add(rig, head, Shape(SmoothShapeKind::Panel, {1.3f * r, 1.0f * r, 0.08f * r}, 0.9f),
          headCentre + Vec3{0, 0.42f * r, 0.95f * r}, Darker(color, 0.85f), {-80, 0, 0});
      break;
    case CharacterHat::Beanie:
      Add(rig, head, Shape(SmoothShapeKind::Sphere, {2.1f * r, 1.5f * r, 2.1f * r}),
          headCentre + Vec3{0, 0.45f * r, 0}, color);
      Add(rig, head, Shape(SmoothShapeKind::Sphere, {0.5f * r, 0.5f * r, 0.5f * r}),
          headCentre + Vec3{0, 1.25f * r, 0}, Darker(color, 0.8f));
      break;
    case CharacterHat::Headband:
      Add(rig, head, Shape(SmoothShapeKind::Torus, {2.08f * r, 0.25f * r, 2.08f * r}, 0.14f),
          headCentre + Vec3{0, 0.3f * r, 0}, color);
      Add(rig, head, Shape(SmoothShapeKind::Panel, {0.5f * r, 0.9f * r, 0.06f * r}, 0.8f),
          headCentre + Vec3{0, 0.1f * r, -1.1f * r}, color, {15, 0, 0});
      break;
    case CharacterHat::Helmet:
      Add(rig, head, Shape(SmoothShapeKind::Sphere, {2.25f * r, 1.9f * r, 2.3f * r}),
          headCentre + Vec3{0, 0.25f * r, -0.05f * r}, color);
      // The crest spans 0.6r to 1.5r above the head centre and the dome ends at 1.2r, so its lower
      // part is sunk in the helmet.
      Add(rig, head, Shape(SmoothShapeKind::Extrusion, {0.35f * r, 0.9f * r, 1.9f * r}, 0.4f),
          headCentre + Vec3{0, 1.05f * r, 0}, Darker(color, 0.75f));
      break;
    case CharacterHat::Hood:
      // Over the crown and the back of the head, leaving the face bare.
      Add(rig, head, Shape(SmoothShapeKind::Sphere, {2.25f * r, 2.2f * r, 2.2f * r}),
          headCentre + Vec3{0, 0.15f * r, -0.35f * r}, color);
      break;
  }
}

}  // namespace

// A missing renderer, or one without materials, falls back to the component's own shirt colour.
Color CharacterLook::ShirtColor() const {
  const MeshRenderer* r = shirtFrom.get();
  return r && !r->materials.empty() ? r->materials[0].color : shirt;
}

Color CharacterLook::HatColor() const {
  const MeshRenderer* r = hatFrom.get();
  return r && !r->materials.empty() ? r->materials[0].color : hatColor;
}

LookRig BuildCharacterRig(const CharacterLook& look) {
  LookRig rig;
  const float h = Mathf::Clamp(look.height, 0.5f, 4.0f);
  const float k = h / 1.9f;  // proportions are written for a person 1.9 m tall
  const float b = Mathf::Clamp(look.build, 0.5f, 2.0f);
  const float headR = 0.2f * k * Mathf::Clamp(look.headSize, 0.5f, 2.0f);
  const Color shirt = look.ShirtColor();

  const float leg = 0.47f * h;  // hip height
  const float hipX = 0.12f * k * b;
  rig.legLength = leg;
  for (float side : {-1.0f, 1.0f}) {
    const LookBone bone = side < 0 ? LookBone::LegLeft : LookBone::LegRight;
    rig.pivots[BoneIndex(bone)] = {side * hipX, leg, 0};
    // Runs from 0.02k to leg + 0.06k, past the pivot at leg, so the top stays inside the hip box
    // when the leg swings.
    Add(rig, bone, Shape(SmoothShapeKind::Capsule, {0.19f * k * b, leg + 0.04f * k, 0.2f * k}),
        {side * hipX, 0.5f * leg + 0.04f * k, 0}, look.pants);
    Add(rig, bone, Shape(SmoothShapeKind::RoundedBox, {0.2f * k, 0.12f * k, 0.32f * k}, 0.45f),
        {side * hipX, 0.06f * k, 0.05f * k}, look.shoes);
  }
  Add(rig, LookBone::Root, Shape(SmoothShapeKind::RoundedBox, {0.42f * k * b, 0.24f * k, 0.26f * k}, 0.5f),
      {0, leg + 0.02f * k, 0}, look.pants);

  const float trunk = 0.3f * h;
  const float chest = 0.5f * k * b;
  // The trunk starts 0.06k above the hips and the shoulders sit 0.07k below its top. At height
  // 1.9: 0.893 + 0.06 + 0.57 - 0.07 = 1.453 m.
  const float shoulderY = leg + 0.06f * k + trunk - 0.07f * k;
  rig.pivots[BoneIndex(LookBone::Body)] = {0, leg, 0};
  rig.bodyCentre = {0, leg + 0.06f * k + 0.5f * trunk, 0};
  Add(rig, LookBone::Body, Shape(SmoothShapeKind::RoundedBox, {chest, trunk, 0.3f * k * b}, 0.42f),
      rig.bodyCentre, shirt);
  // A belt line between the shirt and the trousers.
  Add(rig, LookBone::Body, Shape(SmoothShapeKind::Torus, {0.44f * k * b, 0.06f * k, 0.29f * k * b}, 0.25f),
      {0, leg + 0.09f * k, 0}, Darker(look.pants, 0.6f));

  const float arm = 0.35f * h;
  // The sleeve's radius is 0.075k, so an offset of 0.07k beyond the chest's side leaves a slight
  // overlap and no gap at any build.
  const float shoulderX = 0.5f * chest + 0.07f * k;
  for (float side : {-1.0f, 1.0f}) {
    const LookBone bone = side < 0 ? LookBone::ArmLeft : LookBone::ArmRight;
    rig.pivots[BoneIndex(bone)] = {side * shoulderX, shoulderY, 0};
    // The sleeve ends 0.525 arm below the shoulder and the forearm starts at 0.405, so the two
    // overlap at the elbow.
    Add(rig, bone, Shape(SmoothShapeKind::Capsule, {0.15f * k, 0.55f * arm, 0.15f * k}),
        {side * shoulderX, shoulderY - 0.25f * arm, 0}, shirt);
    Add(rig, bone, Shape(SmoothShapeKind::Capsule, {0.12f * k, 0.55f * arm, 0.12f * k}),
        {side * shoulderX, shoulderY - 0.68f * arm, 0}, look.skin);
    Add(rig, bone, Shape(SmoothShapeKind::Sphere, {0.14f * k, 0.15f * k, 0.14f * k}),
        {side * shoulderX, shoulderY - 0.97f * arm, 0}, look.skin);
  }

  const float neckY = shoulderY + 0.05f * k;
  rig.pivots[BoneIndex(LookBone::Head)] = {0, neckY, 0};
  Add(rig, LookBone::Head, Shape(SmoothShapeKind::Capsule, {0.12f * k, 0.14f * k, 0.12f * k}),
      {0, neckY + 0.02f * k, 0}, look.skin);
  // Raised by its own radius, so a larger head grows upward from the neck instead of sinking into
  // the trunk.
  const Vec3 head{0, neckY + 0.06f * k + headR, 0.01f * k};
  Add(rig, LookBone::Head, Shape(SmoothShapeKind::Sphere, {2 * headR, 2.1f * headR, 1.95f * headR}),
      head, look.skin);
  for (float side : {-1.0f, 1.0f}) {
    // At this x and y the head's surface lies about 0.9 headR forward, so each eye is half sunk in
    // it.
    Add(rig, LookBone::Head, Shape(SmoothShapeKind::Sphere, {0.22f * headR, 0.3f * headR, 0.12f * headR}),
        head + Vec3{side * 0.36f * headR, 0.12f * headR, 0.9f * headR}, {0.08f, 0.08f, 0.1f, 1});
  }
  Add(rig, LookBone::Head, Shape(SmoothShapeKind::Sphere, {0.26f * headR, 0.22f * headR, 0.3f * headR}),
      head + Vec3{0, -0.12f * headR, 0.98f * headR}, Darker(look.skin, 0.9f));
  AddHat(rig, look.hat, head, headR, look.HatColor());
  // Follows from the stages above, not from look.height: at the default sizes 1.763 + 0.2 = 1.963
  // m, and more with a larger head. The hat is not counted.
  rig.height = head.y + headR;
  return rig;
}

DZ_REGISTER_COMPONENT(CharacterLook);

}  // namespace dz
