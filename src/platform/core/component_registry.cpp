/*
 * Keeps the component types in two maps: a lookup by C++ type first finds the name, then the
 * record under it. Entries are never erased and map nodes do not move, so returned pointers stay
 * valid.
 */
#include "platform/core/component_registry.h"

#include <cassert>
#include <map>

namespace dz {
namespace {

struct Types {
  std::map<std::string, ComponentType, std::less<>> byName;
  std::map<std::type_index, std::string> nameOf;
};

Types& TheTypes() {
  static Types types;  // filled by static initialisers, hence a function-local static
  return types;
}

}  // namespace

void ComponentRegistry::Register(ComponentType type) {
  Types& t = TheTypes();
  assert(!t.byName.contains(type.name) && "component type registered twice");
  t.nameOf.emplace(type.type, type.name);
  // Copied first, because the record is moved into the map in the same call as its key.
  std::string name = type.name;
  t.byName.emplace(std::move(name), std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  Types& t = TheTypes();
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : &it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
  Types& t = TheTypes();
  auto it = t.nameOf.find(type);
  return it == t.nameOf.end() ? nullptr : Find(it->second);
}

}  // namespace dz
