/*
 * Passes a component's requests on to the engine of its object, which holds the routines and
 * timers under this component's id. Nearly everything here goes through gameObject_, which the
 * engine sets only after construction, so a constructor must not call these methods.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/foundation/log.h"

namespace dz {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::set_enabled(bool on) {
  if (on == enabled_) return;
  // Stored before the engine is told, because ComponentEnabledChanged reads the flag to choose
  // between Wake and DisableHook.
  enabled_ = on;
  gameObject_->engine().ComponentEnabledChanged(*this);
}

// The defaults run only for types that do not override them: tell the engine to stop.
void Component::FixedUpdate() {
  // An override that calls this base version clears the flag too.
  wantsFixedUpdate_ = false;
  gameObject_->engine().hookListsDirty_ = true;
}
void Component::Update() {
  wantsUpdate_ = false;
  gameObject_->engine().hookListsDirty_ = true;
}
void Component::LateUpdate() {
  wantsLateUpdate_ = false;
  gameObject_->engine().hookListsDirty_ = true;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Destroy only marks, so a component that is going can still count as active and enabled; hence
  // the second test.
  if (!isActiveAndEnabled() || destroying_) {
    Log::Warning(
        fmt::format("Routine couldn't be started because '{}' is inactive or disabled.", name()));
    return {};
  }
  return gameObject_->engine().routines().Start(Id(), std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { gameObject_->engine().routines().Stop(handle); }
void Component::StopAllRoutines() { gameObject_->engine().routines().StopAll(Id()); }

void Component::Invoke(std::string name, float delaySeconds, std::function<void()> call) {
  // An interval of 0 makes the call run once.
  InvokeRepeating(std::move(name), delaySeconds, 0, std::move(call));
}

void Component::InvokeRepeating(std::string name, float delaySeconds, float intervalSeconds,
                                std::function<void()> call) {
  Engine& engine = gameObject_->engine();
  Engine::Timer t;
  t.owner = Ref<Component>(this);
  t.name = std::move(name);
  // At time 10, a delay of 1.5 is due at 11.5 and a delay of -2 at 10.
  t.due = engine.time().time + (delaySeconds > 0 ? delaySeconds : 0);
  t.interval = intervalSeconds;
  t.call = std::move(call);
  engine.timers_.push_back(std::move(t));
}

void Component::CancelInvoke(std::string_view name) {
  for (auto& t : gameObject_->engine().timers_) {
    // Names need not be unique: every timer of this component with that name is cancelled.
    if (t.owner.Id() == Id() && t.name == name) t.cancelled = true;
  }
}

void Component::CancelInvoke() {
  for (auto& t : gameObject_->engine().timers_) {
    if (t.owner.Id() == Id()) t.cancelled = true;
  }
}

bool Component::IsInvoking(std::string_view name) const {
  for (const auto& t : gameObject_->engine().timers_) {
    // Cancelled timers may still be in the list, so they are skipped.
    if (!t.cancelled && t.owner.Id() == Id() && t.name == name) return true;
  }
  return false;
}

}  // namespace dz
