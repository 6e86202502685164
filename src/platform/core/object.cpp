/*
 * Gives each object a slot in one shared table and turns ids back into pointers. Construction
 * registers and destruction unregisters; a lookup succeeds only while the id's generation matches
 * the slot's. The last slot freed is reused first, and the table grows only when none is free.
 */
#include "platform/core/object.h"

#include <cassert>
#include <vector>

namespace dz {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct Registry {
  std::vector<Slot> slots;
  std::vector<uint32_t> free;
  int live = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

Object::Object() : id_(ObjectRegistry::Register(this)) {}
// Runs after the derived destructors, so Find still returns the object while they run.
Object::~Object() { ObjectRegistry::Unregister(id_); }

Object* ObjectRegistry::Find(ObjectId id) {
  if (id.index1 == 0) return nullptr;
  Registry& r = TheRegistry();
  uint32_t index = id.index1 - 1;
  if (index >= r.slots.size()) return nullptr;
  const Slot& slot = r.slots[index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

int ObjectRegistry::LiveCount() { return TheRegistry().live; }

ObjectId ObjectRegistry::Register(Object* object) {
  Registry& r = TheRegistry();
  uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.push_back({});
  }
  r.slots[index].object = object;
  ++r.live;
  return {index + 1, r.slots[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
  Registry& r = TheRegistry();
  assert(id.index1 != 0 && id.index1 <= r.slots.size());
  Slot& slot = r.slots[id.index1 - 1];
  assert(slot.generation == id.generation);
  slot.object = nullptr;
  // The first object in slot 0 has id {1, 1}; the next one there gets {1, 2}, and the old id no
  // longer matches.
  ++slot.generation;
  r.free.push_back(id.index1 - 1);
  --r.live;
}

}  // namespace dz
