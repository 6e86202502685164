/*
 * Turns an engine's enabled components into flat lists for drawing: visible meshes, unseen shadow
 * casters, outlines and text labels. Collect takes the view from the main camera, while
 * CollectModel gathers a single model and then builds a view around its bounds. Both clear the old
 * lists and set the frustum before CollectRenderers, which culls against it. Poses and outlines
 * are gathered and sorted first, because placing each mesh looks them up at every ancestor.
 */
#include "platform/desktop/render/scene_draw_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/camera/camera.h"
#include "platform/desktop/render/pose.h"
#include "platform/desktop/render/sun_shadow.h"
#include "platform/core/engine.h"
#include "platform/render/outline.h"
#include "platform/render/renderer.h"
#include "platform/ui/world_text.h"

namespace dz::desktop {
namespace {

// The main camera as Camera::main() picks it, but of this engine, current or not.
const Camera* MainCameraOf(const Engine& engine) {
  for (const Camera* c : engine.EnabledOf<Camera>()) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

// Rejects values that would make the projection divide by zero or turn inside out. A NaN fails its
// comparison, so it is refused too.
bool IsUsable(const Camera& c, float aspect) {
  return c.fieldOfView > 0 && c.fieldOfView < 180 && c.nearClipPlane > 0 &&
         c.farClipPlane > c.nearClipPlane && aspect > 0 && std::isfinite(aspect);
}

Vec3 Column(const Mat4& m, int column) { return {m(0, column), m(1, column), m(2, column)}; }

}  // namespace

// Colour and strength are multiplied here, so materials that glow alike by different routes
// compare equal later: 0.5 at strength 2 matches 1 at strength 1.
SurfaceDraw SurfaceOf(const Material& m) {
  const float k = m.emissiveStrength;
  return {m.roughness, m.metallic, m.toon, m.rim,
          Color{m.emissive.r * k, m.emissive.g * k, m.emissive.b * k, 1}, m.look};
}

// Needs draw.model and draw.stretch to be set already.
void SetNormalMatrix(MeshDraw& draw) {
  // Normals take the cofactors of the linear part (its inverse transpose times its
  // determinant), which stay defined for a flat shape; the determinant's sign keeps them
  // pointing out of a mirrored one.
  const Vec3 s = draw.stretch.scale;
  // The capsule's shift is left out, since moving a vertex does not turn its normal.
  const Vec3 c0 = Column(draw.model, 0) * s.x, c1 = Column(draw.model, 1) * s.y,
             c2 = Column(draw.model, 2) * s.z;
  // Scaled by (2, 1, 1), the determinant is 2 and the normals' columns become (1, 0, 0), (0, 2,
  // 0), (0, 0, 2): a normal (1, 1, 0) turns to (1, 2, 0), away from the stretched axis. The
  // results are not of unit length.
  const float det = Dot(c0, Cross(c1, c2));
  draw.mirrored = det < 0;
  const float sign = draw.mirrored ? -1.0f : 1.0f;
  const Vec3 n0 = Cross(c1, c2) * sign, n1 = Cross(c2, c0) * sign, n2 = Cross(c0, c1) * sign;
  draw.normalMatrix = {n0.x, n0.y, n0.z, n1.x, n1.y, n1.z, n2.x, n2.y, n2.z};
}

// The marks in outlined_ hold indices into outlines_, so the two must be emptied together.
void SceneDrawList::Clear() {
  meshes_.clear();
  shadowCasters_.clear();
  outlines_.clear();
  labels_.clear();
  poses_.clear();
  outlined_.clear();
  culled_ = 0;
}

// The planes point inwards and have unit normals, so each sum is a signed distance: with radius 1,
// a centre 1.5 outside a plane is rejected and one 0.5 outside is kept. An all-zero plane gives 0
// and rejects nothing. A sphere near a corner of the frustum may pass though it is out of sight.
bool SceneDrawList::IsVisible(Vec3 centre, float radius) const {
  for (const Vec4& p : frustum_) {
    if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -radius) return false;
  }
  return true;
}

// With a null model everything is collected, otherwise only what lies at or below it. The frustum,
// and for culled shadow casters the shadow focus, must be set before the call.
void SceneDrawList::CollectRenderers(const Engine& engine, double seconds, const Transform* model) {
  // Starts inside out, so the first mesh sets both ends. If nothing is seen the bounds stay that
  // way and must not be used.
  boundsMin_ = Vec3::one() * std::numeric_limits<float>::max();
  boundsMax_ = -boundsMin_;
  looks_.Animate(engine, seconds);
  for (const Animator* animator : engine.EnabledOf<Animator>()) {
    // Such an animator's motion comes in through looks_, so a pose here would be a second one for
    // the same object.
    if (LookDraws::DrivesLook(*animator)) continue;
    const CharacterPose pose = PoseFor(*animator, seconds);
    if (!pose.IsIdle()) poses_.push_back({&animator->transform(), pose.Matrix(), 0});
  }
  for (const auto& [transform, pose] : looks_.childPoses()) poses_.push_back({transform, pose, 0});
  // find searches by halves and needs the marks in order, so nothing may be added after the sort.
  std::sort(poses_.begin(), poses_.end());
  for (const Outline* outline : engine.EnabledOf<Outline>()) {
    if (!outline->IsShown()) continue;
    // The index is the place the next line fills, and it stays right when the marks are sorted.
    outlined_.push_back({&outline->transform(), Mat4{}, static_cast<int>(outlines_.size())});
    outlines_.push_back({outline->OutlineColor, outline->OutlineWidth});
  }
  std::sort(outlined_.begin(), outlined_.end());

  auto find = [](const std::vector<Marked>& marks, const Transform* t) -> const Marked* {
    auto it = std::lower_bound(marks.begin(), marks.end(), Marked{t, Mat4{}, 0});
    return it != marks.end() && it->transform == t ? &*it : nullptr;
  };

  // The world matrix, walked up by hand so that a pose slots in at its animator's object,
  // and the nearest shown outline on the way; false when `from` is outside the model drawn
  // alone.
  auto place = [&](const Transform& from, MeshDraw& draw) {
    // Each step multiplies from the left, so the matrix grows from the mesh outwards: a child at
    // (1, 0, 0) under a parent at (0, 2, 0) ends at (1, 2, 0). It relies on a fresh draw, with an
    // identity matrix and a negative outline.
    bool isInModel = model == nullptr;
    for (const Transform* t = &from; t; t = t->parent()) {
      isInModel = isInModel || t == model;
      const Mat4 local = Mat4::TRS(t->localPosition(), t->localRotation(), t->localScale());
      const Marked* posed = find(poses_, t);
      // The pose sits between the object's own placement and all below it, so it moves the object
      // and its children about the object's origin.
      draw.model = posed ? local * posed->pose * draw.model : local * draw.model;
      // The walk goes outwards and the first hit stays, so an object's own outline beats its
      // parent's.
      if (draw.outline < 0) {
        if (const Marked* outlined = find(outlined_, t)) draw.outline = outlined->index;
      }
    }
    // The walk runs to the root even once the model is found, so the matrix is a world matrix in
    // both cases.
    return isInModel;
  };
  auto visible = [this](Vec3 centre, float radius) { return IsVisible(centre, radius); };

  for (const LookDraws::Posed& look : looks_.posed()) {
    MeshDraw placed;
    if (!place(*look.transform, placed)) continue;
    // Append may add several parts; this marks where they begin, so that the bounds grow by this
    // look's alone.
    const size_t first = meshes_.size();
    if (!looks_.Append(look, placed.model, placed.outline, visible, meshes_)) {
      ++culled_;
      continue;
    }
    // A part's bounds: its origin and a margin the size of a limb, enough to frame a look.
    constexpr float kPartMargin = 0.2f;
    for (size_t i = first; i < meshes_.size(); ++i) {
      const Vec3 at = meshes_[i].model.MultiplyPoint3x4(Vec3::zero());
      boundsMin_ = {std::min(boundsMin_.x, at.x - kPartMargin), std::min(boundsMin_.y, at.y - kPartMargin),
                    std::min(boundsMin_.z, at.z - kPartMargin)};
      boundsMax_ = {std::max(boundsMax_.x, at.x + kPartMargin), std::max(boundsMax_.y, at.y + kPartMargin),
                    std::max(boundsMax_.z, at.z + kPartMargin)};
    }
  }

  for (const MeshRenderer* renderer : engine.EnabledOf<MeshRenderer>()) {
    MeshDraw draw;
    if (!place(renderer->transform(), draw)) continue;

    const Vec3 size = renderer->size;
    const Vec3 a0 = Column(draw.model, 0), a1 = Column(draw.model, 1), a2 = Column(draw.model, 2);
    // Half the diagonal of the sized box: an unscaled 3 by 4 by 0 box gives 0.5 * 5 = 2.5.
    const float radius = 0.5f * std::sqrt(SqrMagnitude(a0 * size.x) + SqrMagnitude(a1 * size.y) +
                                          SqrMagnitude(a2 * size.z));
    const Vec3 centre = draw.model.MultiplyPoint3x4(Vec3::zero());
    const bool isSeen = IsVisible(centre, radius);
    if (isSeen) {
      // The sized box's own world bounds, tighter than its sphere's.
      const auto reach = [&](float x0, float x1, float x2) {
        // How far the turned box extends along one world axis. A unit cube turned 45 degrees about
        // y reaches 0.5 * (0.707 + 0.707) = 0.707 along x, not 0.5.
        return 0.5f * (std::abs(x0) * size.x + std::abs(x1) * size.y + std::abs(x2) * size.z);
      };
      const Vec3 half{reach(a0.x, a1.x, a2.x), reach(a0.y, a1.y, a2.y), reach(a0.z, a1.z, a2.z)};
      boundsMin_ = {std::min(boundsMin_.x, centre.x - half.x), std::min(boundsMin_.y, centre.y - half.y),
                    std::min(boundsMin_.z, centre.z - half.z)};
      boundsMax_ = {std::max(boundsMax_.x, centre.x + half.x), std::max(boundsMax_.y, centre.y + half.y),
                    std::max(boundsMax_.z, centre.z + half.z)};
    }
    // How tall it stands in the world: the vertical reach of its three sized axes.
    const float height = std::abs(a0.y) * size.x + std::abs(a1.y) * size.y + std::abs(a2.y) * size.z;
    draw.castsShadow = renderer->shape != PrimitiveShape::Plane && height >= kMinShadowCasterHeight;
    if (!isSeen) {
      // Counted even if it is kept below as a shadow caster.
      ++culled_;
      const Vec3 fromFocus = centre - view_.shadowFocus;
      // An object out of view can still throw its shadow into it, so casters near the focus are
      // kept. With a reach of 20 and a radius of 1 the limit is 31; a reach of 0 or less keeps
      // none.
      const float casterReach = shadowReach_ * 1.5f + radius;
      if (!draw.castsShadow || shadowReach_ <= 0 ||
          SqrMagnitude(fromFocus) > casterReach * casterReach) {
        continue;
      }
    }

    draw.shape = renderer->shape;
    if (renderer->shape == PrimitiveShape::Smooth) draw.smoothMesh = looks_.MeshFor(*renderer);
    draw.stretch = StretchFor(renderer->shape, size);
    // Reads the stretch, so it must follow the line above.
    SetNormalMatrix(draw);

    const auto& materials = renderer->materials;
    // Stands in when a renderer has no materials; being static, it lets the loop refer to a
    // material in every case without copying one.
    static const Material kPlainWhite;
    for (size_t part = 0; part < draw.colors.size(); ++part) {
      const Material& m = materials.empty()              ? kPlainWhite
                          : part < materials.size() ? materials[part]
                                                    : materials[0];
      draw.colors[part] = m.color;
      draw.surfaces[part] = SurfaceOf(m);
    }
    // Every entry is compared with the first, including those of parts the shape may not have. A
    // single difference in colour or surface keeps the parts apart.
    draw.isOnePaint = std::ranges::all_of(draw.colors, [&](Color c) { return c == draw.colors[0]; }) &&
                      std::ranges::all_of(draw.surfaces, [&](const SurfaceDraw& s) {
                        return s == draw.surfaces[0];
                      });
    (isSeen ? meshes_ : shadowCasters_).push_back(draw);
  }

}

// Needs the camera's position and finished stretches, so it runs after CollectRenderers. Only the
// visible meshes are rated; the unseen casters keep the detail they were made with.
void SceneDrawList::ChooseDetail() {
  const SmoothMeshCache& cache = looks_.meshes();
  for (MeshDraw& d : meshes_) {
    const Vec3 s = d.stretch.scale;
    // Twice the shift restores a capsule's full height: size (1, 3, 1) has r = 0.5, so scale.y = 1
    // and shift = 1, giving 1 + 2 = 3. For the other shapes the shift is 0.
    const float extent = d.smoothMesh >= 0 ? cache.extent(d.smoothMesh)
                                           : std::max({s.x, s.y + 2 * d.stretch.shift, s.z});
    const Mat4& m = d.model;
    // The longest axis decides, so a mesh stretched one way is rated by its largest side.
    const float scale = std::sqrt(std::max({SqrMagnitude(Column(m, 0)), SqrMagnitude(Column(m, 1)),
                                            SqrMagnitude(Column(m, 2))}));
    const float distance = Magnitude(m.MultiplyPoint3x4(Vec3::zero()) - view_.cameraPosition);
    d.detail = DetailLevelFor(extent * scale, distance);
  }
}

// The view can only be built after collecting, since it depends on the bounds. False means a bad
// aspect, a zero direction or nothing to draw, and leaves view_ as it was.
bool SceneDrawList::CollectModel(const Engine& engine, const Transform& model, Vec3 viewDirection,
                                 float aspect, double seconds) {
  Clear();
  if (!(aspect > 0) || !std::isfinite(aspect) || SqrMagnitude(viewDirection) <= 0) return false;
  frustum_.fill(Vec4{});  // nothing of the model is left out
  CollectRenderers(engine, seconds, &model);
  if (meshes_.empty()) return false;
  // Framed whole: the bounds' sphere fits the narrower of the two fields of view.
  const Vec3 centre = (boundsMin_ + boundsMax_) * 0.5f;
  // The lower limit keeps the camera off the centre when the bounds shrink to a point.
  const float radius = std::max(0.5f * Magnitude(boundsMax_ - boundsMin_), 1e-3f);
  const float halfFov = 0.5f * kModelFieldOfView * Mathf::kDeg2Rad;
  // A tall picture is narrower across: with a tangent of 0.5 and an aspect of 0.5, the horizontal
  // one is 0.25.
  const float narrower = std::min(std::tan(halfFov), std::tan(halfFov) * aspect);
  // A sphere touches the edge of the view at radius / sin(angle), and the root is 1 / sin written
  // with the tangent: for 0.75 it is 1.667, so the camera stands 1.667 radii away before the
  // margin.
  const float distance = radius * std::sqrt(1 + 1 / (narrower * narrower)) * kModelMargin;
  const Vec3 along = Normalized(viewDirection);
  view_.cameraPosition = centre - along * distance;
  view_.cameraForward = along;
  view_.farClip = distance + 2 * radius;
  view_.shadowFocus = centre;
  // The clip planes lie two radii either side of the centre, the near one held above zero. Looking
  // almost straight up or down, the usual up vector would be parallel to the view and give no
  // sideways axis, so forward takes its place.
  view_.viewProjection =
      Mat4::Perspective(kModelFieldOfView, aspect, std::max(distance - 2 * radius, 1e-3f),
                        view_.farClip) *
      Mat4::LookAt(view_.cameraPosition, centre,
                   std::abs(along.y) > 0.99f ? Vec3::forward() : Vec3::up());
  return true;
}

// The view and the frustum come first because culling, shadow casters, detail and labels all read
// them. On false the lists are already empty, so nothing of an earlier frame remains.
bool SceneDrawList::Collect(const Engine& engine, float aspect, double seconds) {
  Clear();
  const Camera* camera = MainCameraOf(engine);
  if (!camera || !IsUsable(*camera, aspect)) return false;

  const Transform& eye = camera->transform();
  view_.cameraPosition = eye.position();
  view_.cameraForward = eye.forward();
  view_.farClip = camera->farClipPlane;
  view_.shadowFocus = ShadowFocusFor(view_.cameraPosition, view_.cameraForward, shadowReach_);
  view_.viewProjection =
      Mat4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane) *
      camera->worldToCameraMatrix();
  // The clip-space planes (Gribb and Hartmann): row 3 plus or minus rows 0, 1, 2.
  const Mat4& vp = view_.viewProjection;
  // Each pair of steps shares a row and flips the sign: i = 3 gives row 1 with minus, the plane
  // where y = w.
  for (int i = 0; i < 6; ++i) {
    const int row = i / 2;
    const float sign = i % 2 == 0 ? 1.0f : -1.0f;
    Vec4 plane{vp(3, 0) + sign * vp(row, 0), vp(3, 1) + sign * vp(row, 1),
               vp(3, 2) + sign * vp(row, 2), vp(3, 3) + sign * vp(row, 3)};
    // Dividing by the normal's length turns the sums in IsVisible into world distances, which a
    // radius can be compared with.
    const float length = Magnitude(Vec3{plane.x, plane.y, plane.z});
    frustum_[static_cast<size_t>(i)] = length > 0 ? plane / length : Vec4{};
  }

  CollectRenderers(engine, seconds, nullptr);
  ChooseDetail();

  for (const WorldText* text : engine.EnabledOf<WorldText>()) {
    // Written as a negation so that a NaN font size is skipped along with zero and negative ones.
    if (text->text.empty() || !(text->fontSize > 0)) continue;
    const Vec3 anchor = text->AnchorPosition();
    // Behind the camera by more than a few lines: nothing of it can show.
    if (Dot(anchor - view_.cameraPosition, view_.cameraForward) < -4 * text->fontSize) continue;
    const Quat rotation = text->DrawRotation(*camera);
    // Both axes carry the font size, so one unit along either is one font size in the world.
    labels_.push_back({text, anchor, rotation * Vec3::right() * text->fontSize,
                       rotation * Vec3::up() * text->fontSize});
  }
  return true;
}

}  // namespace dz::desktop
