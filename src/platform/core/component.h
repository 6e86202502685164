// Component: a piece of behaviour attached to a GameObject. The engine calls its hooks;
// docs/ARCHITECTURE.md lists the order. A component is "active and enabled" when its
// object is active in the hierarchy and its own enabled flag is set; only then does it
// receive per-frame hooks, and its routines run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routines.h"

namespace dz {

class GameObject;
class Transform;
class Engine;
class Collider;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  // Disabling calls OnDisable (when it was active and enabled) and stops its routines.
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool isActiveAndEnabled() const;
  // Marked by Destroy; it goes at the end of the frame and gets no further hooks.
  bool IsDestroying() const { return destroying_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Routines: run up to their first wait at once, then resume after Update each frame.
  // Valid only while active and enabled; otherwise nothing starts and a warning is logged.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Delayed named calls on scaled game time; a repeat interval > 0 calls again every
  // interval. They survive disabling (as in common engines) and end with the component.
  void Invoke(std::string name, float delaySeconds, std::function<void()> call);
  void InvokeRepeating(std::string name, float delaySeconds, float intervalSeconds,
                       std::function<void()> call);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Engine hooks. The defaults of the three per-frame hooks tell the engine that this
  // type does not override them, so it stops calling them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Physics notifications, raised after each physics step.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Engine;

  GameObject* gameObject_ = nullptr;  // the owner; outlives the component
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledHooked_ = false;  // OnEnable was called without a matching OnDisable
  bool destroying_ = false;
  // Which per-frame hooks this type overrides; cleared the first time a default runs.
  bool wantsFixedUpdate_ = true;
  bool wantsUpdate_ = true;
  bool wantsLateUpdate_ = true;
  bool scheduled_ = false;  // in the engine's per-frame lists
  bool startQueued_ = false;
};

}  // namespace dz
