// The registry of component types that scene files may name and that Instantiate can clone.
// Register each type once, in its .cpp, at namespace scope:
//
//   DZ_REGISTER_COMPONENT(Spawner);
//
// The type must be default-constructible; its optional static Fields(FieldList<T>&) lists
// the serialised fields (see fields.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/game_object.h"

namespace dz {

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldList<Component>::Field> fields;
  // Attaches a new component of this type to the object (AddComponent).
  std::function<Component&(GameObject&)> addTo;
};

class ComponentRegistry {
 public:
  static void Register(ComponentType type);
  static const ComponentType* Find(std::string_view name);
  static const ComponentType* Find(std::type_index type);
  static const ComponentType* Find(const Component& component) { return Find(typeid(component)); }
};

template <class T>
bool AssignRef(Ref<T>& ref, GameObject* go) {
  if (!go) return false;
  if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
    ref = Ref<T>(go);
    return true;
  } else {
    T* c = go->GetComponent<T>();
    ref = Ref<T>(c);
    return c != nullptr;
  }
}

template <class T>
struct ComponentRegistration {
  explicit ComponentRegistration(const char* name) {
    ComponentType type;
    type.name = name;
    type.type = typeid(T);
    type.create = [] { return std::make_unique<T>(); };
    type.addTo = [](GameObject& go) -> Component& { return go.AddComponent<T>(); };
    if constexpr (HasFields<T>) {
      FieldList<T> list;
      T::Fields(list);
      for (const auto& f : list.fields()) {
        type.fields.push_back(FieldList<Component>::Field{
            f.name,
            [read = f.read](Component& c, const nlohmann::json& j, LoadContext& ctx,
                            std::string& e) { return read(static_cast<T&>(c), j, ctx, e); },
            [copy = f.copy](Component& to, const Component& from) {
              copy(static_cast<T&>(to), static_cast<const T&>(from));
            },
            [remap = f.remap](Component& c, const RefRemap& r) { remap(static_cast<T&>(c), r); }});
      }
    }
    ComponentRegistry::Register(std::move(type));
  }
};

#define DZ_REGISTER_COMPONENT_NAMED(Type, Name) \
  static const ::dz::ComponentRegistration<Type> dz_component_registration_##Name(#Name)
#define DZ_REGISTER_COMPONENT(Type) DZ_REGISTER_COMPONENT_NAMED(Type, Type)

}  // namespace dz
