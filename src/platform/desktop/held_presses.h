// HeldPresses: which keys or buttons are held, as a sampled input source reports them. A
// press and release that both fall between two samples (a quick tap) is still seen held by
// the next sample, and released after it.
#pragma once

#include <set>

namespace dz::desktop {

template <class Key>
class HeldPresses {
 public:
  void Down(const Key& key) {
    toRelease_.erase(key);
    if (held_.insert(key).second) downSinceSample_.insert(key);
  }
  void Up(const Key& key) {
    if (downSinceSample_.contains(key)) {
      toRelease_.insert(key);
    } else {
      held_.erase(key);
    }
  }
  bool IsHeld(const Key& key) const { return held_.contains(key); }
  const std::set<Key>& held() const { return held_; }
  // Lets go of everything at once, quick taps included.
  void Clear() {
    held_.clear();
    downSinceSample_.clear();
    toRelease_.clear();
  }
  // After a sample has read `held()`: the quick taps it saw are released now.
  void Sampled() {
    for (const Key& key : toRelease_) held_.erase(key);
    toRelease_.clear();
    downSinceSample_.clear();
  }

 private:
  std::set<Key> held_, downSinceSample_, toRelease_;
};

}  // namespace dz::desktop
