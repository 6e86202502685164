// Event<Args...>: a multicast callback. Handlers are added and removed by identity: a
// member function bound to an object (the pair object, method), or a token returned by
// Add for a free callable. Adding twice calls twice, as multicast delegates do; Remove takes
// the most recently added match, so "Remove then Add" subscribes exactly once.
//
// Raising is safe while handlers change the list: handlers added during a raise are called
// from the next raise on; handlers removed during a raise are not called after removal.
// A handler bound to a scene object (anything derived from Object) is skipped and dropped
// once that object has been destroyed, so a forgotten unsubscribe cannot dangle.
// Main thread only.
#pragma once

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/core/object.h"

namespace dz {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;
  struct Token {
    uint64_t value = 0;
    bool IsNone() const { return value == 0; }
  };

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  template <class T>
  void Add(T* object, void (T::*method)(Args...)) {
    Entry e;
    e.key = KeyOf(object, method);
    if constexpr (std::is_base_of_v<Object, T>) e.guard = object->Id();
    e.callback = [object, method](Args... args) { (object->*method)(args...); };
    entries_.push_back(std::move(e));
  }

  template <class T>
  void Remove(T* object, void (T::*method)(Args...)) {
    RemoveWhere(KeyOf(object, method));
  }

  Token Add(Callback callback) {
    Entry e;
    e.key.token = ++nextToken_;
    e.callback = std::move(callback);
    entries_.push_back(std::move(e));
    return {nextToken_};
  }

  void Remove(Token token) {
    if (token.IsNone()) return;
    Key k;
    k.token = token.value;
    RemoveWhere(k);
  }

  void RemoveAll() {
    for (Entry& e : entries_) e.removed = true;
    Compact();
  }

  void Invoke(Args... args) {
    ++depth_;
    const size_t count = entries_.size();  // later additions wait for the next raise
    for (size_t i = 0; i < count; ++i) {
      Entry& e = entries_[i];  // deque: stays valid while handlers append
      if (e.removed) continue;
      if (!e.guard.IsNone() && ObjectRegistry::Find(e.guard) == nullptr) {
        e.removed = true;
        continue;
      }
      e.callback(args...);
    }
    --depth_;
    Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

  int Count() const {
    int n = 0;
    for (const Entry& e : entries_) {
      n += !e.removed && (e.guard.IsNone() || ObjectRegistry::Find(e.guard) != nullptr);
    }
    return n;
  }
  bool IsEmpty() const { return Count() == 0; }

 private:
  struct Key {
    const void* object = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    uint64_t token = 0;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    Key key;
    ObjectId guard;
    Callback callback;
    bool removed = false;
  };

  template <class T, class M>
  static Key KeyOf(T* object, M method) {
    static_assert(sizeof(M) <= sizeof(Key::method));
    Key k;
    k.object = object;
    std::memcpy(k.method.data(), &method, sizeof(M));
    return k;
  }

  void RemoveWhere(const Key& key) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (!it->removed && it->key == key) {
        it->removed = true;
        break;
      }
    }
    Compact();
  }

  // Entries are erased only outside a raise, so indices held by Invoke stay valid.
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  }

  std::deque<Entry> entries_;
  uint64_t nextToken_ = 0;
  int depth_ = 0;
};

}  // namespace dz
