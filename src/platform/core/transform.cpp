/*
 * Stores only the local pose and works out world values by recursing up the parent chain, so a
 * read costs as much as the chain is deep. World setters convert into the parent's space and then
 * write the local field. Each pose or parent change takes a number from Touch(), which
 * poseVersion() turns into one stamp for the whole chain. SetParent() moves the links, the
 * subtree's scene and, if asked, the world pose together before the engine refreshes the active
 * state.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/foundation/log.h"

namespace dz {

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::set_position(Vec3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  Touch();
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::set_rotation(Quat world) {
  // rotation() is parent * local, so the parent's inverse goes on the left. Normalising keeps
  // rounding errors from piling up over repeated writes.
  localRotation_ = Normalized(parent_ ? Inverse(parent_->rotation()) * world : world);
  Touch();
}

void Transform::SetPositionAndRotation(Vec3 position, Quat rotation) {
  set_position(position);
  set_rotation(rotation);
}

Vec3 Transform::lossyScale() const {
  return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localRotation_ * Scale(localScale_, local) + localPosition_;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = Inverse(localRotation_) * (p - localPosition_);
  // A zero scale flattens its axis and has no inverse, so that axis gives 0 instead of infinity or
  // NaN: an offset of (4, 3, 5) under scale (2, 0, 1) gives (2, 0, 5).
  auto safeDiv = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
  return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::Translate(Vec3 delta, Space space) {
  set_position(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
  Quat turn = Quat::Euler(eulerDegrees);
  // A turn about the object's own axes multiplies on the right of the local rotation; one about
  // the world axes multiplies on the left of the world rotation.
  if (space == Space::Self) {
    set_localRotation(localRotation_ * turn);
  } else {
    set_rotation(turn * rotation());
  }
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
  Vec3 direction = worldTarget - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (SqrMagnitude(direction) < 1e-12f) return;
  set_rotation(Quat::LookRotation(direction, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
  Touch();
}

void Transform::Touch() {
  static uint64_t lastVersion = 0;  // one counter for all transforms
  ownVersion_ = ++lastVersion;
}

uint64_t Transform::poseVersion() const {
  uint64_t newest = 0;
  // With own version 7 under a parent at 12 the result is 12; the next write to either gives a
  // number above both.
  for (const Transform* t = this; t; t = t->parent_) newest = std::max(newest, t->ownVersion_);
  return newest;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf() counts the transform itself, so parenting to itself is refused too. A cycle would
  // make every walk up the chain endless.
  if (parent && parent->IsChildOf(*this)) {
    Log::Error(
        fmt::format("Cannot parent '{}' under its own descendant '{}'.", name(), parent->name()));
    return;
  }
  // The world pose is computed through the old parent, so it must be read before the links change.
  Vec3 worldPosition = position();
  Quat worldRotation = rotation();
  Vec3 worldScale = lossyScale();
  DetachFromParent();
  parent_ = parent;
  // Moving from a parent at version 12 to one at 5 could otherwise bring back an older stamp; a
  // fresh number is above both.
  Touch();
  GameObject& go = gameObject();
  if (parent) {
    parent->children_.push_back(this);
    if (go.sceneHandle_ != parent->gameObject().sceneHandle_) {
      // A child lives in its parent's scene.
      std::vector<Transform*> subtree{this};
      // The list grows while it is walked, which takes in all descendants; an index stays valid
      // when push_back reallocates.
      for (size_t i = 0; i < subtree.size(); ++i) {
        subtree[i]->gameObject().sceneHandle_ = parent->gameObject().sceneHandle_;
        for (Transform* c : subtree[i]->children_) subtree.push_back(c);
      }
    }
  }
  if (worldPositionStays) {
    set_position(worldPosition);
    set_rotation(worldRotation);
    Vec3 parentScale = parent ? parent->lossyScale() : Vec3::one();
    auto safeDiv = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
    // A world scale of 6 under a parent scale of 2 becomes a local scale of 3.
    localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)};
    Touch();
  }
  go.engine().RefreshActive(go);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  std::erase(siblings, this);
  // The index counts the siblings without this one: among four children the range is 0 to 3, and 3
  // is the end.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  // The size is one past the last valid index; SetSiblingIndex() clamps it to the end.
  SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0));
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // "a/b" looks for "a" and leaves "b" for the next pass. An empty path returns this transform,
    // and a trailing slash changes nothing.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (const Transform* child : t->children_) {
      if (child->gameObject().name() == part && !child->gameObject().IsDestroying()) {
        // The first live child of that name is followed, with no return to a later namesake if the
        // rest of the path fails.
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    t = next;
  }
  return const_cast<Transform*>(t);
}

}  // namespace dz
