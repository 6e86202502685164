// Cloning objects (Instantiate) and moving them between scenes.
#include "platform/core/engine.h"

#include <functional>

#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"

namespace dz {

// Copies an object with its whole child tree in two phases. CloneDormant builds the copy in the
// template scene, where nothing is active, and redirects references inside it. WakeIntoScene then
// sets the parent and passes the tree to MoveToScene, which stamps the scene handle on each node
// before refreshing the active state. That order lets the first hooks run on a finished tree.
// DontDestroyOnLoad reuses the same move for existing root objects.
GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
  GameObject& root = CloneDormant(original);
  WakeIntoScene(root, parent);
  return &root;
}

GameObject& Engine::CloneDormant(const GameObject& original) {
  // Clone the hierarchy dormant (as templates), then point references at the clones.
  RefRemap remap;
  // Kept for the second pass, as a reference may point to an object cloned later than its holder.
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  std::function<GameObject&(const GameObject&, Transform*)> clone =
      [&](const GameObject& src, Transform* under) -> GameObject& {
    GameObject& copy = NewObject(src.name_, nullptr, kTemplateScene);
    if (under) copy.transform_->SetParent(under, false);
    copy.tag_ = src.tag_;
    copy.layer_ = src.layer_;
    copy.activeSelf_ = src.activeSelf_;
    copy.transform_->localPosition_ = src.transform_->localPosition_;
    copy.transform_->localRotation_ = src.transform_->localRotation_;
    copy.transform_->localScale_ = src.transform_->localScale_;
    copy.transform_->Touch();
    remap.Add(src.Id(), copy.Id());
    remap.Add(src.transform_->Id(), copy.transform_->Id());
    pairs.emplace_back(&src, &copy);
    // Starts at 1 because slot 0 is the Transform, whose local pose was copied above.
    for (size_t i = 1; i < src.components_.size(); ++i) {
      const Component& c = *src.components_[i];
      if (c.destroying_) continue;
      const ComponentType* type = ComponentRegistry::Find(c);
      if (!type) {
        Log::Error(fmt::format(
            "Instantiate: component type {} on '{}' is not registered and is left out of the copy",
            typeid(c).name(), src.name_));
        continue;
      }
      std::unique_ptr<Component> made = type->create();
      // Only declared fields are copied; the rest keeps what create() set up.
      for (const auto& f : type->fields) f.copy(*made, c);
      made->enabled_ = c.enabled_;
      remap.Add(c.Id(), made->Id());
      made->gameObject_ = &copy;
      copy.components_.push_back(std::move(made));
    }
    for (Transform* child : src.transform_->children_) {
      if (!child->gameObject_->destroying_) clone(*child->gameObject_, copy.transform_);
    }
    return copy;
  };
  GameObject& root = clone(original, nullptr);

  // Ids missing from the map stay as they are: if A refers to its child B and to an outside C, the
  // clone of A refers to the clone of B but still to C.
  for (auto& [src, copy] : pairs) {
    for (size_t i = 1; i < copy->components_.size(); ++i) {
      Component& c = *copy->components_[i];
      if (const ComponentType* type = ComponentRegistry::Find(c)) {
        for (const auto& f : type->fields) f.remap(c, remap);
      }
    }
  }
  return root;
}

void Engine::WakeIntoScene(GameObject& root, Transform* parent) {
  if (parent) {
    root.transform_->SetParent(parent, false);
    MoveToScene(root, parent->gameObject_->sceneHandle_);
  } else {
    // A clone left in the template scene would never become active, so the survivor scene stands
    // in.
    int scene =
        scenes_->active_.handle == kTemplateScene ? kSurvivorScene : scenes_->active_.handle;
    MoveToScene(root, scene);
  }
}

GameObject* Engine::Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                Transform* parent) {
  // The pose is in place before the clone wakes, so Awake sees it.
  GameObject& root = CloneDormant(original);
  // Parented before the pose is set, since a later change of parent could alter the resulting
  // world pose.
  if (parent) root.transform_->SetParent(parent, false);
  root.transform_->SetPositionAndRotation(position, rotation);
  WakeIntoScene(root, parent);
  return &root;
}

void Engine::MoveToScene(GameObject& root, int scene) {
  std::function<void(GameObject&)> set = [&](GameObject& go) {
    go.sceneHandle_ = scene;
    for (Transform* child : go.transform_->children_) set(*child->gameObject_);
  };
  set(root);
  RefreshActive(root);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  if (object.transform_->parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects.");
    return;
  }
  // Templates stay put, as moving one into a scene could activate it.
  if (object.sceneHandle_ == kTemplateScene) return;
  MoveToScene(object, kSurvivorScene);
}

}  // namespace dz
