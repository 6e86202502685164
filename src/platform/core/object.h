// Every scene object and component is an Object: it owns a slot in the object registry,
// and weak references (Ref<T>) find it through that slot. A slot's generation is bumped
// when its object is destroyed, so a stale reference reads as empty even after the slot
// is reused. The registry is used from the main thread only.
#pragma once

#include <cstdint>

namespace dz {

// index1 is the slot index plus one, so a zero-initialised id is "none".
struct ObjectId {
  uint32_t index1 = 0;
  uint32_t generation = 0;

  bool IsNone() const { return index1 == 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return id_; }

 protected:
  Object();

 private:
  ObjectId id_;
};

class ObjectRegistry {
 public:
  // nullptr once the object is gone, even if the slot now holds another object.
  static Object* Find(ObjectId id);
  static int LiveCount();

 private:
  friend class Object;
  static ObjectId Register(Object* object);
  static void Unregister(ObjectId id);
};

}  // namespace dz
