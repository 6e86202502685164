// Content cannot bind a click, so a component wires the buttons of its fields when it wakes.
// The handler holds a weak handle to the component: a click after it is gone does nothing.
#pragma once

#include <functional>

#include "platform/core/ref.h"
#include "platform/ui/button.h"

namespace dz {

template <class T>
void BindClick(const Ref<Button>& ref, T& owner, std::function<void(T&)> handler) {
  Button* button = ref.get();
  if (!button) return;
  button->onClick.Add([self = Ref<T>(&owner), handler = std::move(handler)] {
    if (T* component = self.get()) handler(*component);
  });
}

}  // namespace dz
