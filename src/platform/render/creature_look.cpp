/*
 * Turns a creature's parameters into a rig: a flat list of coloured primitive shapes, each tied to
 * a bone, plus bone pivots and overall measures. The body is placed first, because that step fills
 * in the frame (face height, crown, front) against which the limbs, pattern, face, ears and hat
 * are then set. A width profile for each body kind lets features land near its surface. Parts
 * painted in one of the look's own colours also carry a slot number, through which the lookup
 * functions at the end can take a renderer's colour instead.
 */
#include "platform/render/creature_look.h"

#include <cmath>

#include "platform/core/component_registry.h"

namespace dz {
namespace {

constexpr Color kEyeWhite{0.97f, 0.97f, 0.95f, 1};
constexpr Color kPupil{0.07f, 0.07f, 0.09f, 1};
constexpr Color kMouth{0.35f, 0.08f, 0.1f, 1};
constexpr Color kGold{0.98f, 0.8f, 0.2f, 1};

// Alpha is left alone. Factors above 1 brighten, and nothing here clamps the result.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

SmoothShape Shape(SmoothShapeKind kind, Vec3 size, float round = 0.5f, float taper = 1,
                  int points = 5) {
  SmoothShape s;
  s.kind = kind;
  s.size = size;
  s.round = round;
  s.taper = taper;
  s.points = points;
  return s;
}

Vec3 Ball(float d) { return {d, d, d}; }

// The body's placement and how wide it is at each height, for putting features on it.
struct BodyFrame {
  Vec3 centre;  // of the body shape
  Vec3 half;    // the body's half size
  float faceY = 0;   // height of the eyes, relative to the centre
  float topY = 0;    // the crown, relative to the centre
  float front = 0;   // how far forward the face lies (z) at faceY
};

// The share of the half width the body has at `dy` (relative height -1..1).
float Across(CreatureBody body, float dy, Vec3 half, float taper) {
  // Heights past the ends count as the ends, except for the cone, which uses dy as given.
  const float a = std::fabs(Mathf::Clamp(dy, -1.0f, 1.0f));
  switch (body) {
    case CreatureBody::Blob:
    case CreatureBody::Tower:
      // The outline of an ellipse: at dy 0.6 the body has 0.8 of its half width.
      return std::sqrt(std::max(0.0f, 1 - a * a));
    case CreatureBody::Bean: {
      // With half sizes 0.35, 0.45 and 0.3, r is 0.67: the width is full up to a third of the half
      // height, then rounds off to 0 at the end.
      const float r = std::min({half.x, half.z, half.y}) / half.y;  // the ends' share
      if (a <= 1 - r) return 1;
      const float t = (a - (1 - r)) / r;
      return std::sqrt(std::max(0.0f, 1 - t * t));
    }
    case CreatureBody::Box:
      // Full width up to 0.8, then narrowing to 0.76 at the very end for the rounded edges.
      return a < 0.8f ? 1.0f : 1.0f - (a - 0.8f) * 1.2f;
    case CreatureBody::Cone:
      // Runs from the full width at the bottom to the taper at the top. The 0.97 sets features
      // slightly inside the surface: halfway up a cone of taper 0.35 it gives 0.675 * 0.97 = 0.65.
      return Mathf::LerpUnclamped(1, taper, 0.5f * (dy + 1)) * 0.97f;
    case CreatureBody::Ring:
    case CreatureBody::Star:
    case CreatureBody::Pancake:
      return 1;
  }
  return 1;
}

// Meant for one Build: parts and the hat height collect in members that are never reset, so a
// second call would append every part again. It keeps only a reference to the look, which must
// outlive it.
class CreatureBuilder {
 public:
  explicit CreatureBuilder(const CreatureLook& look) : look_(look) {}

  LookRig Build() {
    const Vec3 size{Mathf::Clamp(look_.size.x, 0.1f, 3.0f), Mathf::Clamp(look_.size.y, 0.1f, 3.0f),
                    Mathf::Clamp(look_.size.z, 0.1f, 3.0f)};
    // A rolling creature gets no feet even when the look asks for them, so its body rests on the
    // ground and legLength is 0.
    const bool feet = look_.feet && look_.gait != CreatureGait::Roll;
    // Depth is left out: only width and height decide how large the features are.
    unit_ = std::min(size.x, size.y);
    const float footH = feet ? 0.12f * unit_ : 0.0f;
    f_.half = size * 0.5f;
    // Lifts the body by the feet. A 0.7 by 0.8 body has unit_ 0.7 and footH 0.084, so its centre
    // is at 0.084 + 0.4 = 0.484.
    f_.centre = {0, footH + f_.half.y, 0};
    AddBody(size);
    if (feet) AddFeet(footH);
    if (look_.arms) AddArms();
    AddPattern();
    AddFace();
    AddEars();
    AddHat();
    rig_.bodyCentre = f_.centre;
    // Must follow AddBody and AddHat, which set topY and hatHeight_. Ears are not counted: the
    // default look is 0.484 + 0.4 = 0.884 high.
    rig_.height = f_.centre.y + f_.topY + hatHeight_;
    rig_.legLength = footH;
    return rig_;
  }

 private:
  void Add(LookBone bone, SmoothShape shape, Vec3 position, Color color, Vec3 euler = {}) {
    // Parts in one of the look's own colours follow that colour's slot.
    int slot = -1;
    // Colours are compared by value and the last match wins, so with equal belly and accent
    // colours the part goes to slot 3. A shaded colour normally matches none and stays at -1,
    // which makes PartColor return the part's own colour.
    if (color == look_.color) slot = 0;
    if (color == look_.belly) slot = 1;
    if (color == look_.accent) slot = 3;
    rig_.parts.push_back({shape, bone, position, euler, color, slot});
  }
  // Takes dy in metres from the centre, whereas Across takes a share of the half height; callers
  // convert between the two.
  Vec3 OnBody(float dy) const { return f_.centre + Vec3{0, dy, 0}; }

  void AddBody(Vec3 size) {
    const Vec3 c = f_.centre;
    const Color col = look_.color;
    // The body's pivot is its underside, not its centre.
    rig_.pivots[BoneIndex(LookBone::Body)] = {0, c.y - f_.half.y, 0};
    // Defaults for the bodies below; a case overwrites only what differs for its shape.
    f_.faceY = 0.2f * f_.half.y;
    f_.topY = f_.half.y;
    taper_ = 1;
    switch (look_.body) {
      case CreatureBody::Blob:
        Add(LookBone::Body, Shape(SmoothShapeKind::Sphere, size), c, col);
        break;
      case CreatureBody::Bean:
        Add(LookBone::Body, Shape(SmoothShapeKind::Capsule, size), c, col);
        break;
      case CreatureBody::Box:
        Add(LookBone::Body, Shape(SmoothShapeKind::RoundedBox, size, 0.3f), c, col);
        break;
      case CreatureBody::Cone:
        // The same taper shapes the cone and later feeds Across, so features follow the sloping
        // side.
        taper_ = 0.35f;
        Add(LookBone::Body, Shape(SmoothShapeKind::Cone, size, 0.8f, taper_), c, col);
        break;
      // Depth and height trade places in the size because the 90 degree turn about x swaps them
      // back. The star does the same.
      case CreatureBody::Ring:
        // Stood up with the hole facing forward; the face sits on the upper arc.
        Add(LookBone::Body, Shape(SmoothShapeKind::Torus, {size.x, size.z, size.y}, 0.42f), c, col,
            {90, 0, 0});
        f_.faceY = f_.half.y * 0.68f;
        break;
      case CreatureBody::Star:
        Add(LookBone::Body, Shape(SmoothShapeKind::Extrusion, {size.x, size.z, size.y}, 0.6f, 0.5f, 5),
            c, col, {90, 0, 0});
        f_.faceY = 0.05f * f_.half.y;
        break;
      // The pat's centre is at 0.48 of the height and its half height is 0.06, so it rises to
      // 0.54, a little above the crown at 0.5.
      case CreatureBody::Pancake: {
        // A short stack: two discs and a pat on top.
        const Vec3 disc{size.x, size.y * 0.45f, size.z};
        Add(LookBone::Body, Shape(SmoothShapeKind::Cone, disc, 1, 0.92f), OnBody(-0.27f * size.y), col);
        Add(LookBone::Body, Shape(SmoothShapeKind::Cone, disc * 0.97f, 1, 0.92f), OnBody(0.2f * size.y),
            Shade(col, 1.1f));
        Add(LookBone::Body, Shape(SmoothShapeKind::RoundedBox, {0.3f * size.x, 0.12f * size.y, 0.3f * size.z}, 0.4f),
            OnBody(0.48f * size.y), look_.belly);
        f_.faceY = 0.0f;
        break;
      }
      // The upper ball belongs to the Head bone, unlike the other bodies, whose shapes all hang
      // from Body. The 0.7 scales the whole vector, so the head is 0.35 of the height and its top
      // is at 0.32 + 0.175 = 0.495, just under the crown.
      case CreatureBody::Tower: {
        // Two balls, the upper one the head.
        Add(LookBone::Body, Shape(SmoothShapeKind::Sphere, {size.x, size.y * 0.6f, size.z}),
            OnBody(-0.2f * size.y), col);
        Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, Vec3{size.x, size.y * 0.5f, size.z} * 0.7f),
            OnBody(0.32f * size.y), Shade(col, 1.08f));
        f_.faceY = 0.33f * size.y;
        // Just inside the head ball's half depth of 0.35; the general formula below would measure
        // the whole body instead.
        f_.front = 0.34f * size.z;
        break;
      }
    }
    // Has to come after the switch, since the cases may move faceY or set the taper.
    if (look_.body == CreatureBody::Ring || look_.body == CreatureBody::Star) {
      f_.front = f_.half.z;  // stood up: the face is on the flat front
    } else if (look_.body != CreatureBody::Tower) {
      // For the default blob the face is at 0.2 of the half height, where Across gives 0.98, so
      // front is 0.35 * 0.98 = 0.343.
      f_.front = f_.half.z * Across(look_.body, f_.faceY / f_.half.y, f_.half, taper_);
    }
    // The head turns about a point a quarter of the half height below the eyes.
    rig_.pivots[BoneIndex(LookBone::Head)] = OnBody(f_.faceY - 0.25f * f_.half.y);
  }

  // Each leg pivots level with the body's underside. The foot is 1.6 footH high and centred at 0.7
  // footH, so it spans -0.1 to 1.5 footH: it dips just under the ground and reaches above the
  // underside.
  void AddFeet(float footH) {
    for (float side : {-1.0f, 1.0f}) {
      const LookBone bone = side < 0 ? LookBone::LegLeft : LookBone::LegRight;
      const float x = side * 0.45f * f_.half.x;
      rig_.pivots[BoneIndex(bone)] = {x, footH, 0};
      Add(bone, Shape(SmoothShapeKind::RoundedBox, {0.34f * unit_, 1.6f * footH, 0.42f * unit_}, 0.7f),
          {x, 0.7f * footH, 0.08f * unit_}, Shade(look_.accent, 0.9f));
    }
  }

  void AddArms() {
    const float dy = look_.body == CreatureBody::Ring ? 0.0f : -0.1f * f_.half.y;
    // Sets the shoulder 0.02 unit_ inside the body's side at that height, so the arm starts within
    // the body.
    const float x = f_.half.x * Across(look_.body, dy / f_.half.y, f_.half, taper_) - 0.02f * unit_;
    for (float side : {-1.0f, 1.0f}) {
      const LookBone bone = side < 0 ? LookBone::ArmLeft : LookBone::ArmRight;
      const Vec3 shoulder = OnBody(dy) + Vec3{side * x, 0, 0};
      // The bone pivots at the shoulder, while the arm's own centre lies further out and lower.
      rig_.pivots[BoneIndex(bone)] = shoulder;
      Add(bone, Shape(SmoothShapeKind::Capsule, {0.13f * unit_, 0.36f * unit_, 0.13f * unit_}),
          shoulder + Vec3{side * 0.09f * unit_, -0.12f * unit_, 0}, Shade(look_.color, 0.92f),
          {0, 0, -side * 35});
    }
  }

  void AddPattern() {
    const Vec3 h = f_.half;
    switch (look_.pattern) {
      case CreaturePattern::None:
        break;
      case CreaturePattern::Belly: {
        // On a ring the patch moves down to the lower arc, clear of the hole.
        const float dy = look_.body == CreatureBody::Ring ? -0.55f * h.y : -0.25f * h.y;
        // The patch has a half depth of 0.125 h.z and is sunk by 0.09 h.z, so only 0.035 h.z
        // stands out from the surface.
        const float z = h.z * Across(look_.body, dy / h.y, h, taper_);
        Add(LookBone::Body, Shape(SmoothShapeKind::Sphere, {1.1f * h.x * Across(look_.body, dy / h.y, h, taper_), 0.9f * h.y, 0.25f * h.z}),
            OnBody(dy) + Vec3{0, 0, z - 0.09f * h.z}, look_.belly);
        break;
      }
      case CreaturePattern::Spots: {
        // Fixed places on the back and flanks: latitude, longitude in degrees.
        const float spots[][2] = {{20, 150}, {-15, 120}, {35, -130}, {-10, -160}, {5, 90}, {10, -95}};
        for (const auto& s : spots) {
          // Longitude 0 faces forward (+z), so 90 is a flank and 180 the middle of the back. The
          // sine of the latitude is the relative height that Across expects: latitude 20 gives
          // 0.34, where a blob's width is 0.94.
          const float lat = s[0] * Mathf::kDeg2Rad, lon = s[1] * Mathf::kDeg2Rad;
          const float across = Across(look_.body, std::sin(lat), h, taper_);
          const Vec3 out{std::sin(lon) * h.x * across, std::sin(lat) * h.y, std::cos(lon) * h.z * across};
          Add(LookBone::Body, Shape(SmoothShapeKind::Sphere, Ball(0.22f * unit_)), f_.centre + out * 0.97f,
              look_.accent);
        }
        break;
      }
      // Here dy is a share of the half height, so it goes to Across as it is and is scaled for
      // OnBody. The factor 2.04 makes the hoop 2% wider than the body, so it shows.
      case CreaturePattern::Stripes:
        for (float dy : {-0.45f, 0.0f, 0.45f}) {
          const float across = Across(look_.body, dy, h, taper_);
          Add(LookBone::Body,
              Shape(SmoothShapeKind::Torus, {2.04f * h.x * across, 0.12f * h.y, 2.04f * h.z * across}, 0.08f),
              OnBody(dy * h.y), look_.accent);
        }
        break;
    }
  }

  void AddFace() {
    const int count = Mathf::Clamp(look_.eyes, 1, 3);
    const float d = Mathf::Clamp(look_.eyeSize, 0.04f, 0.5f);
    const Vec3 face = OnBody(f_.faceY) + Vec3{0, 0, f_.front};
    for (int i = 0; i < count; ++i) {
      // Runs from -0.5 to 0.5 across the eyes; a single eye is handled apart, as count - 1 would
      // be 0. With d 0.16, two eyes sit 0.1 either side of the middle and three reach 0.176, the
      // middle one raised.
      const float across = count == 1 ? 0.0f : (static_cast<float>(i) / (count - 1) - 0.5f);
      const float lift = count == 3 && i == 1 ? 0.35f * d : 0.0f;
      // The eyeball's half depth is 0.35 d and it is sunk by 0.25 d, so it bulges 0.1 d beyond the
      // face.
      const Vec3 at = face + Vec3{across * (count == 3 ? 2.2f : 1.25f) * d, lift, -0.25f * d};
      Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, {d, d * 1.1f, d * 0.7f}), at, kEyeWhite);
      // The pupil reaches 0.28 d + 0.15 d = 0.43 d from the eye's centre, past the white's 0.35 d,
      // so it is not hidden inside.
      Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, {0.5f * d, 0.6f * d, 0.3f * d}),
          at + Vec3{0, -0.05f * d, 0.28f * d}, kPupil);
    }
    // The drop grows with the eye size, so big eyes push the mouth down rather than cover it.
    const Vec3 mouth = face + Vec3{0, -0.9f * d - 0.05f * unit_, -0.05f * unit_};
    switch (look_.mouth) {
      case CreatureMouth::None:
        break;
      // The capsule's length runs along y; the 90 degree roll lays it across the face.
      case CreatureMouth::Smile:
        Add(LookBone::Head, Shape(SmoothShapeKind::Capsule, {0.07f * unit_, 0.26f * unit_, 0.06f * unit_}),
            mouth, kMouth, {0, 0, 90});
        break;
      case CreatureMouth::Open:
        Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, {0.2f * unit_, 0.14f * unit_, 0.1f * unit_}), mouth,
            kMouth);
        break;
      // The turn about x points the cone's narrow end forward.
      case CreatureMouth::Beak:
        Add(LookBone::Head, Shape(SmoothShapeKind::Cone, {0.16f * unit_, 0.22f * unit_, 0.12f * unit_}, 0.6f, 0.05f),
            mouth + Vec3{0, 0.02f * unit_, 0.12f * unit_}, Color{0.98f, 0.62f, 0.15f, 1}, {90, 0, 0});
        break;
      case CreatureMouth::Whiskers:
        Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, Ball(0.08f * unit_)), mouth + Vec3{0, 0.03f * unit_, 0.04f * unit_},
            Shade(look_.accent, 0.7f));
        for (float side : {-1.0f, 1.0f}) {
          // The tilt both raises or lowers the whisker (10 gives 0.02 unit_) and angles it;
          // multiplying by side mirrors the fan on the other cheek.
          for (float tilt : {-10.0f, 10.0f}) {
            Add(LookBone::Head, Shape(SmoothShapeKind::Capsule, {0.02f * unit_, 0.3f * unit_, 0.02f * unit_}),
                mouth + Vec3{side * 0.2f * unit_, 0.02f * unit_ + tilt * 0.002f * unit_, 0.02f * unit_}, kPupil,
                {0, 0, 90 + side * tilt});
          }
        }
        break;
    }
  }

  void AddEars() {
    const Vec3 top = OnBody(f_.topY);
    const float x = 0.5f * f_.half.x;
    const Color ear = Shade(look_.color, 0.85f);
    // Offsets and rolls carry the sign of side, so the two ears mirror each other.
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 at = top + Vec3{side * x, 0, 0};
      switch (look_.ears) {
        case CreatureEars::None:
          break;
        case CreatureEars::Round:
          Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, {0.3f * unit_, 0.3f * unit_, 0.12f * unit_}),
              at + Vec3{side * 0.05f * unit_, -0.04f * unit_, 0}, ear);
          break;
        case CreatureEars::Pointy:
          Add(LookBone::Head, Shape(SmoothShapeKind::Cone, {0.22f * unit_, 0.34f * unit_, 0.12f * unit_}, 0.3f, 0.02f),
              at + Vec3{0, 0.08f * unit_, 0}, ear, {0, 0, -side * 18});
          break;
        case CreatureEars::Long:
          Add(LookBone::Head, Shape(SmoothShapeKind::Capsule, {0.15f * unit_, 0.62f * unit_, 0.09f * unit_}),
              at + Vec3{-side * 0.12f * x, 0.24f * unit_, 0}, ear, {0, 0, -side * 8});
          break;
        case CreatureEars::Antennae:
          Add(LookBone::Head, Shape(SmoothShapeKind::Capsule, {0.035f * unit_, 0.4f * unit_, 0.035f * unit_}),
              at + Vec3{-side * 0.3f * x, 0.16f * unit_, 0}, kPupil, {0, 0, -side * 15});
          // Half the stalk is 0.2 unit_; leaning 15 degrees, it ends about 0.05 further out and
          // 0.19 higher than its centre, which is where this ball goes.
          Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, Ball(0.1f * unit_)),
              at + Vec3{-side * 0.3f * x + side * 0.05f * unit_, 0.36f * unit_, 0}, look_.accent);
          break;
        case CreatureEars::Horns:
          Add(LookBone::Head, Shape(SmoothShapeKind::Cone, {0.14f * unit_, 0.3f * unit_, 0.14f * unit_}, 0.5f, 0.05f),
              at + Vec3{side * 0.1f * unit_, 0.05f * unit_, 0}, Color{0.95f, 0.92f, 0.82f, 1}, {0, 0, -side * 40});
          break;
        // Wings ignore the crown position and belong to the Body bone, so they do not follow the
        // head.
        case CreatureEars::Wings:
          Add(LookBone::Body, Shape(SmoothShapeKind::Panel, {0.55f * unit_, 0.38f * unit_, 0.04f * unit_}, 0.9f),
              OnBody(0.1f * f_.half.y) + Vec3{side * (f_.half.x + 0.12f * unit_), 0, -0.2f * f_.half.z},
              Color::Lerp(look_.accent, Color::white(), 0.35f), {0, side * 60, -side * 20});
          break;
      }
    }
  }

  // Each case sets hatHeight_ by hand to about the top of its shapes, so resizing a hat means
  // changing both. The top hat's cylinder is centred at 0.17 unit_ and is 0.36 high: 0.17 + 0.18 =
  // 0.35.
  void AddHat() {
    const Vec3 top = OnBody(f_.topY);
    const Color hat = look_.accent;
    switch (look_.hat) {
      case CreatureHat::None:
        break;
      case CreatureHat::TopHat:
        Add(LookBone::Head, Shape(SmoothShapeKind::Cone, {0.5f * unit_, 0.04f * unit_, 0.5f * unit_}, 0.4f, 1),
            top + Vec3{0, -0.02f * unit_, 0}, Shade(hat, 0.6f));
        Add(LookBone::Head, Shape(SmoothShapeKind::Cone, {0.3f * unit_, 0.36f * unit_, 0.3f * unit_}, 0.2f, 1),
            top + Vec3{0, 0.17f * unit_, 0}, Shade(hat, 0.6f));
        // The band is a little wider than the cylinder (0.31 against 0.3), or it would be buried
        // in it.
        Add(LookBone::Head, Shape(SmoothShapeKind::Cone, {0.31f * unit_, 0.06f * unit_, 0.31f * unit_}, 0.1f, 1),
            top + Vec3{0, 0.04f * unit_, 0}, look_.belly);
        hatHeight_ = 0.35f * unit_;
        break;
      case CreatureHat::Crown:
        Add(LookBone::Head, Shape(SmoothShapeKind::Extrusion, {0.38f * unit_, 0.2f * unit_, 0.38f * unit_}, 0.2f, 0.7f, 7),
            top + Vec3{0, 0.05f * unit_, 0}, kGold);
        hatHeight_ = 0.15f * unit_;
        break;
      case CreatureHat::Cone:
        Add(LookBone::Head, Shape(SmoothShapeKind::Cone, {0.28f * unit_, 0.45f * unit_, 0.28f * unit_}, 0.3f, 0.03f),
            top + Vec3{0, 0.18f * unit_, 0}, hat, {0, 0, 8});
        // Shifted by -0.03 to follow the tip, which the cone's 8 degree tilt moves sideways.
        Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, Ball(0.1f * unit_)), top + Vec3{-0.03f * unit_, 0.42f * unit_, 0},
            look_.belly);
        hatHeight_ = 0.45f * unit_;
        break;
      case CreatureHat::Bow:
        for (float side : {-1.0f, 1.0f}) {
          Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, {0.24f * unit_, 0.17f * unit_, 0.1f * unit_}),
              top + Vec3{side * 0.12f * unit_, 0.02f * unit_, 0}, hat, {0, 0, side * 20});
        }
        Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, Ball(0.09f * unit_)), top + Vec3{0, 0.02f * unit_, 0.02f * unit_},
            Shade(hat, 0.8f));
        hatHeight_ = 0.1f * unit_;
        break;
      case CreatureHat::Halo:
        Add(LookBone::Head, Shape(SmoothShapeKind::Torus, {0.45f * unit_, 0.05f * unit_, 0.45f * unit_}, 0.15f),
            top + Vec3{0, 0.2f * unit_, 0}, kGold);
        hatHeight_ = 0.23f * unit_;
        break;
      case CreatureHat::Sprout:
        Add(LookBone::Head, Shape(SmoothShapeKind::Capsule, {0.05f * unit_, 0.24f * unit_, 0.05f * unit_}),
            top + Vec3{0, 0.08f * unit_, 0}, Color{0.3f, 0.55f, 0.2f, 1});
        for (float side : {-1.0f, 1.0f}) {
          Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, {0.26f * unit_, 0.06f * unit_, 0.13f * unit_}),
              top + Vec3{side * 0.12f * unit_, 0.2f * unit_, 0}, Color{0.4f, 0.75f, 0.25f, 1}, {0, 0, side * 25});
        }
        hatHeight_ = 0.24f * unit_;
        break;
      // The only hat with parts on the Body bone: the spout and the handle opposite stay with the
      // body, while the knob follows the head.
      case CreatureHat::Spout:
        // A kettle's spout at the front side and a knob on the lid.
        Add(LookBone::Body, Shape(SmoothShapeKind::Cone, {0.16f * unit_, 0.5f * unit_, 0.16f * unit_}, 0.3f, 0.55f),
            OnBody(0.05f * f_.half.y) + Vec3{f_.half.x + 0.1f * unit_, 0, 0.1f * f_.half.z}, Shade(look_.color, 0.9f),
            {0, 0, -55});
        Add(LookBone::Body, Shape(SmoothShapeKind::Torus, {0.3f * unit_, 0.3f * unit_, 0.05f * unit_}, 0.18f),
            OnBody(0.05f * f_.half.y) + Vec3{-f_.half.x - 0.08f * unit_, 0, 0}, hat, {0, 90, 90});
        Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, Ball(0.12f * unit_)), top + Vec3{0, 0.04f * unit_, 0}, hat);
        hatHeight_ = 0.1f * unit_;
        break;
      case CreatureHat::Bicorne:
        Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, {0.75f * unit_, 0.3f * unit_, 0.22f * unit_}),
            top + Vec3{0, 0.06f * unit_, 0}, Shade(hat, 0.5f));
        Add(LookBone::Head, Shape(SmoothShapeKind::Sphere, Ball(0.08f * unit_)), top + Vec3{0, 0.1f * unit_, 0.1f * unit_},
            kGold);
        hatHeight_ = 0.2f * unit_;
        break;
    }
  }

  const CreatureLook& look_;
  LookRig rig_;
  BodyFrame f_;
  float unit_ = 1;   // the body's smaller extent, which features scale with
  float taper_ = 1;  // the cone's top share
  float hatHeight_ = 0;
};

}  // namespace

// A slot past the end of the list counts as no slot. The result points into the renderer's own
// list, so do not keep it across a change to that list.
const Material* PartMaterial(const LookPart& part, const MeshRenderer* colorsFrom) {
  if (part.slot < 0 || !colorsFrom) return nullptr;
  const auto slot = static_cast<size_t>(part.slot);
  return slot < colorsFrom->materials.size() ? &colorsFrom->materials[slot] : nullptr;
}

Color PartColor(const LookPart& part, const MeshRenderer* colorsFrom) {
  const Material* m = PartMaterial(part, colorsFrom);
  return m ? m->color : part.color;
}

// The rig is returned by value, so it outlives the temporary builder.
LookRig BuildCreatureRig(const CreatureLook& look) { return CreatureBuilder(look).Build(); }

DZ_REGISTER_COMPONENT(CreatureLook);

}  // namespace dz
