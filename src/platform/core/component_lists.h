// ComponentLists: for each component type someone asks about, the list of its enabled
// components (active and enabled, between OnEnable and OnDisable), kept up to date as
// components are enabled and disabled, so that per-frame code walks them without a search
// and without allocating. The engine owns one (Engine::EnabledOf<T>()).
//
// A list for T holds every component that is a T, derived types included. It is made the
// first time T is asked for (from the components enabled at that moment, in creation order)
// and from then on grows in enabling order; a disabled component leaves its place without
// reordering the others.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace dz {

class Component;

class ComponentLists {
 public:
  // The list for T, or nullptr when nobody has asked for T yet.
  template <class T>
  std::vector<T*>* Find() {
    for (const auto& list : lists_) {
      if (list->key == &kKey<T>) return &static_cast<TypedList<T>*>(list.get())->items;
    }
    return nullptr;
  }
  // A new, empty list for T; the caller fills it with the components already enabled.
  template <class T>
  std::vector<T*>& Create() {
    auto list = std::make_unique<TypedList<T>>();
    std::vector<T*>& items = list->items;
    lists_.push_back(std::move(list));
    return items;
  }

  // The component was enabled (before its OnEnable) or disabled (before its OnDisable).
  void Enabled(Component& c) {
    for (const auto& list : lists_) list->Add(c);
  }
  void Disabled(Component& c) {
    for (const auto& list : lists_) list->Remove(c);
  }

 private:
  // One address per type: finding a list compares pointers, not type names.
  template <class T>
  static constexpr char kKey = 0;

  struct List {
    explicit List(const void* k) : key(k) {}
    virtual ~List() = default;
    virtual void Add(Component& c) = 0;
    virtual void Remove(Component& c) = 0;
    const void* key;
  };
  template <class T>
  struct TypedList final : List {
    TypedList() : List(&kKey<T>) {}
    void Add(Component& c) override {
      if (T* t = dynamic_cast<T*>(&c)) items.push_back(t);
    }
    void Remove(Component& c) override {
      if (T* t = dynamic_cast<T*>(&c)) {
        if (auto it = std::find(items.begin(), items.end(), t); it != items.end()) items.erase(it);
      }
    }
    std::vector<T*> items;
  };

  std::vector<std::unique_ptr<List>> lists_;  // few: one per type asked for
};

}  // namespace dz
