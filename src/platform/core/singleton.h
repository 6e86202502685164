// GenericSingletonClass<T>: a component base that gives one instance of T which survives
// scene changes. Instance() returns the stored one; failing that, one found in the loaded
// scenes; failing that, a new object named after the type with a T added. At creation an
// instance marks its object to survive scene changes, then destroys its own object when
// another instance is already stored. A derived Awake must call this Awake first.
#pragma once

#include <typeinfo>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace dz {

template <class T>
class GenericSingletonClass : public Component {
 public:
  static T* Instance() {
    if (T* stored = instance_.get()) return stored;
    if (T* found = FindObjectOfType<T>()) {
      instance_ = Ref<T>(found);
      return found;
    }
    const ComponentType* type = ComponentRegistry::Find(typeid(T));
    GameObject& go = Engine::Current().CreateObject(type ? type->name : typeid(T).name());
    return &go.AddComponent<T>();  // its Awake stores it
  }
  static bool HasInstance() { return static_cast<bool>(instance_); }

  void Awake() override {
    DontDestroyOnLoad(gameObject());
    if (instance_ && instance_.get() != static_cast<T*>(this)) {
      Destroy(&gameObject());
      return;
    }
    instance_ = Ref<T>(static_cast<T*>(this));
  }

 protected:
  static inline Ref<T> instance_;
};

}  // namespace dz
