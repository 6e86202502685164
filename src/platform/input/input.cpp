/*
 * Each read looks up the current engine's service afresh and forwards to it, so nothing is cached
 * here between calls. The lookup gives null without an engine, and each read tests for that and
 * falls back to a neutral value. Names and button numbers pass through unchecked for the service
 * to judge; only the touch index is checked here, because it goes straight into a span.
 */
#include "platform/input/input.h"

#include <fmt/format.h>

#include "platform/foundation/log.h"

namespace dz {

InputService* Input::Service() {
  Engine* engine = Engine::TryCurrent();
  return engine ? &engine->Service<InputService>() : nullptr;
}

float Input::GetAxis(std::string_view name) {
  const InputService* s = Service();
  return s ? s->GetAxis(name) : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
  const InputService* s = Service();
  return s ? s->GetAxisRaw(name) : 0.0f;
}

bool Input::GetButton(std::string_view name) {
  const InputService* s = Service();
  return s && s->GetButton(name);
}

bool Input::GetButtonDown(std::string_view name) {
  const InputService* s = Service();
  return s && s->GetButtonDown(name);
}

bool Input::GetButtonUp(std::string_view name) {
  const InputService* s = Service();
  return s && s->GetButtonUp(name);
}

bool Input::GetMouseButton(int button) {
  const InputService* s = Service();
  return s && s->GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
  const InputService* s = Service();
  return s && s->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
  const InputService* s = Service();
  return s && s->GetMouseButtonUp(button);
}

Vec2 Input::mousePosition() {
  const InputService* s = Service();
  return s ? s->mousePosition() : Vec2::zero();
}

int Input::touchCount() {
  const InputService* s = Service();
  return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
  const InputService* s = Service();
  // Without an engine the count is 0, so any index fails the check below and s is never
  // dereferenced at the final return.
  const int count = s ? static_cast<int>(s->touches().size()) : 0;
  if (index < 0 || index >= count) {
    Log::Error(
        fmt::format("Input.GetTouch({}) is out of range: {} touches this frame.", index, count));
    return Touch{};
  }
  return s->touches()[static_cast<size_t>(index)];
}

}  // namespace dz
