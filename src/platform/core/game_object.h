// GameObject: a named node of the scene with a tag, a layer, an active flag, a Transform
// and components attached by type. The engine owns every GameObject; game code holds
// Ref<GameObject> or Ref<SomeComponent> to reach others.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace dz {

class Engine;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }  // 0..31
  void set_layer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every parent active, and part of a loaded scene (templates are not).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Deactivating disables the hierarchy's components (OnDisable) and stops their routines;
  // activating wakes them (Awake the first time, then OnEnable).
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  Engine& engine() const { return *engine_; }
  // Loaded-scene handle; 0 for templates, see SceneManager.
  int sceneHandle() const { return sceneHandle_; }
  // Marked by Destroy; it goes at the end of the frame.
  bool IsDestroying() const { return destroying_; }

  // Attaches a new component. On an active object it is woken at once (Awake, OnEnable);
  // Start follows before its first update.
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroying_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (c->destroying_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
  }
  // This object first, then its parents upward.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (Transform* t = transform_; t; t = t->parent()) {
      GameObject& go = t->gameObject();
      if (!includeInactive && !go.activeInHierarchy()) continue;
      if (T* found = go.GetComponent<T>()) return found;
    }
    return nullptr;
  }
  // This object first, then its descendants depth first in hierarchy order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy()) {
      if (T* found = GetComponent<T>()) return found;
    }
    for (int i = 0; i < transform_->childCount(); ++i) {
      if (T* found =
              transform_->GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive)) {
        return found;
      }
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy()) GetComponents<T>(out);
    for (int i = 0; i < transform_->childCount(); ++i) {
      transform_->GetChild(i)->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  GameObject(Engine& engine, std::string name);
  void Attach(std::unique_ptr<Component> component);

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool freed_ = false;  // destroyed; freed when the destruction pass ends
  int sceneHandle_ = 0;
  Transform* transform_ = nullptr;  // components_[0]
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace dz
