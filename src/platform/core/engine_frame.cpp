// The frame loop, timers and the app's life (pause, quit).
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/storage/prefs.h"

namespace dz {
namespace {
constexpr int kMaxFixedStepsPerFrame = 20;  // caps the catch-up after a long frame
}  // namespace

void Engine::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
  std::vector<Ref<Component>> live;
  for (const auto& go : objects_) {
    if (!go->activeInHierarchy_ || go->destroying_) continue;
    for (const auto& c : go->components_) {
      if (c->enabled_ && !c->destroying_) live.emplace_back(c.get());
    }
  }
  for (const auto& ref : live) {
    if (Component* c = ref.get()) fn(*c);
  }
}

void Engine::RunTimers() {
  // Timers added by the calls wait for the next pass.
  const size_t count = timers_.size();
  for (size_t i = 0; i < count; ++i) {
    if (timers_[i].cancelled || time_.time + 1e-7 < timers_[i].due) continue;
    if (timers_[i].destroyTarget.Id().index1 != 0) {
      timers_[i].cancelled = true;
      if (Object* target = timers_[i].destroyTarget.get()) Destroy(target);
      continue;
    }
    Component* owner = timers_[i].owner.get();
    if (!owner || owner->destroying_) {
      timers_[i].cancelled = true;
      continue;
    }
    std::function<void()> call = timers_[i].call;  // the call may cancel (and so clear) it
    if (timers_[i].interval > 0) {
      timers_[i].due += timers_[i].interval;
    } else {
      timers_[i].cancelled = true;
    }
    call();
  }
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

// The numbered steps are those of docs/ARCHITECTURE.md, "One frame": change both together.
void Engine::Step(double realSeconds) {
  // 1. Clocks.
  TimeState& t = time_;
  ++t.frameCount;
  t.unscaledDeltaTime = static_cast<float>(realSeconds);
  t.unscaledTime += realSeconds;
  t.realtimeSinceStartup = t.unscaledTime;
  t.deltaTime = std::min(static_cast<float>(realSeconds), t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;
  routines_.SetClocks({t.time, t.unscaledTime, t.frameCount, routines_.clocks().fixedStep});

  // 2. Results that workers posted reach the game, then systems begin the frame.
  queueOwner_.Drain();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();  // a hook may add one

  // 3. Start for components woken since the last frame.
  RunPendingStarts();

  // 4. Fixed steps on scaled time.
  fixedAccumulator_ += t.deltaTime;
  for (int n = 0; fixedAccumulator_ + 1e-7 >= t.fixedDeltaTime && n < kMaxFixedStepsPerFrame; ++n) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    t.inFixedTimeStep = true;
    t.fixedTime += t.fixedDeltaTime;
    for (size_t i = 0; i < fixedUpdates_.size(); ++i) {
      Component* c = fixedUpdates_[i];
      if (c->enabledHooked_ && c->wantsFixedUpdate_ && !c->destroying_) c->FixedUpdate();
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(t.fixedDeltaTime);
    t.inFixedTimeStep = false;
    RoutineScheduler::Clocks clocks = routines_.clocks();
    ++clocks.fixedStep;
    routines_.SetClocks(clocks);
    routines_.StepFixed();
  }
  if (fixedAccumulator_ > t.fixedDeltaTime) fixedAccumulator_ = 0;  // dropped after the cap

  // 5. Start for components woken during the fixed steps.
  RunPendingStarts();

  // 6. Update.
  for (size_t i = 0; i < updates_.size(); ++i) {
    Component* c = updates_[i];
    if (c->enabledHooked_ && c->wantsUpdate_ && !c->destroying_) c->Update();
  }

  // 7. Routines, then Invoke calls.
  routines_.StepFrame();
  RunTimers();

  // 8. Systems after update.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterUpdate();

  // 9. LateUpdate.
  for (size_t i = 0; i < lateUpdates_.size(); ++i) {
    Component* c = lateUpdates_[i];
    if (c->enabledHooked_ && c->wantsLateUpdate_ && !c->destroying_) c->LateUpdate();
  }

  // 10. End of frame.
  routines_.StepEndOfFrame();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();
  FlushDestroyed();
  // Drop entries of types that turned out not to override a hook.
  if (hookListsDirty_) {
    hookListsDirty_ = false;
    std::erase_if(fixedUpdates_, [](Component* c) { return !c->wantsFixedUpdate_; });
    std::erase_if(updates_, [](Component* c) { return !c->wantsUpdate_; });
    std::erase_if(lateUpdates_, [](Component* c) { return !c->wantsLateUpdate_; });
  }
  scenes_->EndOfFrame();
}

void Engine::RunFrames(int frames, double frameSeconds) {
  for (int i = 0; i < frames && !quitting_; ++i) Step(frameSeconds);
}

void Engine::RunFor(double seconds, double frameSeconds) {
  const auto frames = static_cast<int>(seconds / frameSeconds + 0.5);
  RunFrames(frames, frameSeconds);
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused == appPaused_) return;
  appPaused_ = paused;
  ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
  if (paused) Prefs::Save();
  pausing.Invoke(paused);
}

void Engine::Quit() {
  if (quitting_) return;
  quitting_ = true;
  ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
  Prefs::Save();
  quitting.Invoke();
}

void Engine::AddSystem(EngineSystem* system) { systems_.push_back(system); }
void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

}  // namespace dz
