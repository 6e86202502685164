// Ref<T>: a weak reference to a scene object or component. It reads as empty once its
// target is destroyed (at the end of the frame in which Destroy was called), never dangles,
// and is cheap to copy. Use it for every reference from one scene object to another.
#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>

#include "platform/core/object.h"

namespace dz {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? target->Id() : ObjectId{}) {}
  Ref(T& target) : id_(target.Id()) {}
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(other.Id()) {}

  // The engine rebuilds references from ids when it clones or loads objects; the id
  // must name an object of type T (or none).
  static Ref FromId(ObjectId id) {
    Ref r;
    r.id_ = id;
    return r;
  }

  // nullptr when empty or when the target has been destroyed.
  T* get() const { return static_cast<T*>(ObjectRegistry::Find(id_)); }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  ObjectId Id() const { return id_; }
  void reset() { id_ = {}; }

  // Two refs are equal when they name the same object; a stale ref equals nullptr.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  ObjectId id_;
};

}  // namespace dz
