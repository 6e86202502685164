// Declared fields: each component type (and each plain record a component holds) lists its
// serialised fields once. The list serves three jobs: reading the values a scene or template
// file gives (overriding the constructor's defaults), copying them when an object is cloned,
// and pointing references at the clones. Fields that are not declared are runtime state and
// keep their constructor defaults in a clone.
//
//   struct Spawner : Component {
//     float interval = 2;
//     Ref<Transform> spawnPoint;
//     static void Fields(FieldList<Spawner>& f) { f("interval", &Spawner::interval)("spawnPoint",
//     &Spawner::spawnPoint); }
//   };
//
// Plain values are read with nlohmann-json in the forms of field_json.h (an enum through the
// to_json/from_json declared beside it); a Ref is written as an object path ("Base/Door", or
// "@Template" for a template), resolved after the whole scene is built; vectors and records
// with Fields nest.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/field_json.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace dz {

class GameObject;
class Component;

// Maps originals to clones while an object is cloned.
class RefRemap {
 public:
  void Add(ObjectId from, ObjectId to) { map_[Key(from)] = to; }
  ObjectId Map(ObjectId id) const {
    auto it = map_.find(Key(id));
    return it == map_.end() ? id : it->second;
  }

 private:
  static uint64_t Key(ObjectId id) { return (uint64_t{id.index1} << 32) | id.generation; }
  std::unordered_map<uint64_t, ObjectId> map_;
};

// Collects object paths while a file is read; the loader resolves them at the end.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // `assign` gets the object named by path, or nullptr when there is none.
  virtual void ResolveLater(std::string path, std::function<bool(GameObject*)> assign) = 0;
};

// Assigns a found object to a Ref<T>: the object itself, or its component of type T;
// false when the object has no such component. Defined in component_registry.h.
template <class T>
bool AssignRef(Ref<T>& ref, GameObject* go);

template <class V>
struct FieldCodec;

template <class Owner>
class FieldList {
 public:
  struct Field {
    std::string name;
    std::function<bool(Owner&, const nlohmann::json&, LoadContext&, std::string& error)> read;
    std::function<void(Owner& to, const Owner& from)> copy;
    std::function<void(Owner&, const RefRemap&)> remap;
  };

  // The member may belong to a base class of Owner.
  template <class V, class B>
  requires std::is_base_of_v<B, Owner> FieldList& operator()(const char* name, V B::*member) {
    V Owner::*m = member;
    fields_.push_back(
        Field{name,
              [m](Owner& o, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
                return FieldCodec<V>::Read(o.*m, j, ctx, error);
              },
              [m](Owner& to, const Owner& from) { to.*m = from.*m; },
              [m](Owner& o, const RefRemap& remap) { FieldCodec<V>::Remap(o.*m, remap); }});
    return *this;
  }

  const std::vector<Field>& fields() const { return fields_; }

 private:
  std::vector<Field> fields_;
};

template <class T>
concept HasFields = requires(FieldList<T>& f) {
  T::Fields(f);
};

// Reads `j` (an object) into a record by its declared fields; unknown keys are errors.
template <class R>
bool ReadFields(R& record, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
  if (!j.is_object()) {
    error = "expected an object";
    return false;
  }
  FieldList<R> list;
  R::Fields(list);
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const typename FieldList<R>::Field* field = nullptr;
    for (const auto& f : list.fields()) {
      if (f.name == it.key()) field = &f;
    }
    if (!field) {
      error += (error.empty() ? "" : "; ") + std::string("unknown field '") + it.key() + "'";
      ok = false;
      continue;
    }
    std::string fieldError;
    if (!field->read(record, it.value(), ctx, fieldError)) {
      error += (error.empty() ? "" : "; ") + it.key() + ": " + fieldError;
      ok = false;
    }
  }
  return ok;
}

template <class V>
struct FieldCodec {
  static bool Read(V& value, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
    if constexpr (HasFields<V>) {
      return ReadFields(value, j, ctx, error);
    } else if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) {
      // nlohmann converts any number with a plain cast, which is undefined beyond the range.
      if (!FitsIn<V>(j)) {
        error = "expected a whole number that fits";
        return false;
      }
      value = j.get<V>();
      return true;
    } else {
      try {
        value = j.get<V>();
        return true;
      } catch (const std::exception& e) {
        error = e.what();
        return false;
      }
    }
  }
  static void Remap(V& value, const RefRemap& remap) {
    if constexpr (HasFields<V>) {
      FieldList<V> list;
      V::Fields(list);
      for (const auto& f : list.fields()) f.remap(value, remap);
    }
  }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(Ref<T>& ref, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
    if (j.is_null()) {
      ref.reset();
      return true;
    }
    if (!j.is_string()) {
      error = "a reference is written as an object path";
      return false;
    }
    Ref<T>* target = &ref;  // the owner is heap-allocated and not moved while loading
    ctx.ResolveLater(j.get<std::string>(),
                     [target](GameObject* go) { return AssignRef(*target, go); });
    return true;
  }
  static void Remap(Ref<T>& ref, const RefRemap& remap) {
    ref = Ref<T>::FromId(remap.Map(ref.Id()));
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static bool Read(std::vector<E>& list, const nlohmann::json& j, LoadContext& ctx,
                   std::string& error) {
    if (!j.is_array()) {
      error = "expected an array";
      return false;
    }
    list.clear();
    list.resize(j.size());  // sized once: elements keep their addresses for ResolveLater
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      std::string e;
      if (!FieldCodec<E>::Read(list[i], j[i], ctx, e)) {
        error += (error.empty() ? "" : "; ") + std::string("[") + std::to_string(i) + "] " + e;
        ok = false;
      }
    }
    return ok;
  }
  static void Remap(std::vector<E>& list, const RefRemap& remap) {
    for (E& e : list) FieldCodec<E>::Remap(e, remap);
  }
};

}  // namespace dz
