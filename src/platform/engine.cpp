/*
 * Owns the game objects and runs their life cycle frame by frame. A component is woken, waits in
 * startQueue_ for its Start, and only then joins the hook lists that Step walks. Destruction has
 * two stages: marking sets flags and queues, and FlushDestroyed later runs the hooks and frees the
 * memory, so a marked object can still be reached until then. Instantiate builds its copy asleep
 * in the template scene, and moving the copy to a live scene wakes it.
 */
#include "platform/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/component_registry.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace dz {
namespace {
Engine* gCurrent = nullptr;
constexpr int kMaxFixedStepsPerFrame = 20;  // caps the catch-up after a long frame
}  // namespace

// Engines nest: a new one remembers the current one and takes over the global pointer, Time and
// the log clock. The destructor hands all three back, so engines must be destroyed in the reverse
// order of their construction.
Engine::Engine() : scenes_(std::make_unique<SceneManager>(*this)), previous_(gCurrent) {
  gCurrent = this;
  Time::Attach(&time_);
  Log::SetClock([this] { return time_.realtimeSinceStartup; });
}

Engine::~Engine() {
  // Tear down every object, children with their roots, with the usual destruction hooks.
  for (const auto& go : objects_) {
    // Marking recurses into children, so roots are enough. It runs no hooks, so objects_ does not
    // change under this loop; the hooks run in the flush below.
    if (!go->transform_->parent_) MarkDestroy(*go);
  }
  FlushDestroyed();
  // Services go after every object but while the engine's other members (the system list
  // they unregister from) still exist.
  services_.clear();
  // Handed back only now, so destruction hooks and services that ask for Current() still get this
  // engine.
  gCurrent = previous_;
  Time::Attach(previous_ ? &previous_->time_ : nullptr);
  if (previous_) {
    Log::SetClock([p = previous_] { return p->time_.realtimeSinceStartup; });
  } else {
    Log::SetClock(nullptr);
  }
}

Engine& Engine::Current() {
  assert(gCurrent && "no engine");
  return *gCurrent;
}
// For callers that may run while no engine exists, where Current() must not be used.
Engine* Engine::TryCurrent() { return gCurrent; }

// ---------------------------------------------------------------------------------------
// Objects

GameObject& Engine::NewObject(std::string name, Transform* parent, int scene) {
  // The list owns objects through pointers, so `go` stays valid when objects_ grows and moves its
  // elements.
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& go = *owned;
  go.sceneHandle_ = scene;
  objects_.push_back(std::move(owned));
  auto transform = std::unique_ptr<Transform>(new Transform());
  go.transform_ = transform.get();
  transform->gameObject_ = &go;
  // The Transform is component 0 of its object. CloneDormant relies on this and starts its
  // component loops at 1, and Destroy refuses to remove a Transform alone.
  go.components_.push_back(std::move(transform));
  if (parent) {
    // A child made under an object that is going goes with it.
    if (parent->gameObject_->destroying_) {
      go.destroying_ = true;
      go.transform_->destroying_ = true;
    }
    go.transform_->SetParent(parent, false);
  } else {
    RefreshActive(go);
  }
  return go;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
  int scene = scenes_->active_.handle;
  if (scene == kTemplateScene) scene = kSurvivorScene;  // no scene loaded yet
  return NewObject(std::move(name), parent, scene);
}

GameObject& Engine::CreateTemplateObject(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, kTemplateScene);
}

// The component is stored before it wakes, so its Awake already finds it on the object. On an
// inactive object nothing runs yet: RefreshActive wakes the component when the object becomes
// active.
void Engine::AttachComponent(GameObject& go, std::unique_ptr<Component> c) {
  Component& comp = *c;
  comp.gameObject_ = &go;
  comp.destroying_ = go.destroying_;  // added to an object that is going: it goes too
  go.components_.push_back(std::move(c));
  if (go.activeInHierarchy_ && !comp.destroying_) Wake(comp);
}

// Awake runs once, at the first activation, even for a disabled component; OnEnable needs the
// component enabled as well. The flag is set before the call so that an Awake leading back here
// does not run twice.
void Engine::Wake(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Awake may have disabled or destroyed it, or deactivated its object.
  if (c.enabled_ && !c.destroying_ && c.gameObject_->activeInHierarchy_) EnableHook(c);
}

void Engine::EnableHook(Component& c) {
  // enabledHooked_ pairs OnEnable with OnDisable: repeated enabling does nothing until DisableHook
  // has cleared it.
  if (c.enabledHooked_) return;
  c.enabledHooked_ = true;
  c.OnEnable();
  // A component switched off and on again before its Start is still in the queue, and startQueued_
  // keeps it from entering twice.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(Ref<Component>(c));
  }
}

void Engine::DisableHook(Component& c) {
  // Routines stop before the check, so they also end on a component whose OnEnable has not run.
  routines_.StopAll(c.Id());
  if (!c.enabledHooked_) return;
  c.enabledHooked_ = false;
  c.OnDisable();
}

void Engine::ComponentEnabledChanged(Component& c) {
  // On an inactive object the new value of enabled_ is enough: Wake reads it when the object
  // becomes active.
  if (!c.gameObject_->activeInHierarchy_ || c.destroying_) return;
  if (c.enabled_) {
    Wake(c);
  } else {
    DisableHook(c);
  }
}

// Derives the active state from the object's own flag, its scene, its destruction mark and its
// parent's state, then goes down to the children. Parents must be settled first because each child
// reads its parent's result. An object in the template scene stays inactive whatever its own flag
// says.
void Engine::RefreshActive(GameObject& go) {
  Transform* parent = go.transform_->parent_;
  bool active = go.activeSelf_ && go.sceneHandle_ != kTemplateScene && !go.destroying_ &&
                (!parent || parent->gameObject_->activeInHierarchy_);
  if (active != go.activeInHierarchy_) {
    go.activeInHierarchy_ = active;
    // Index loops: hooks may add components or children.
    for (size_t i = 0; i < go.components_.size(); ++i) {
      Component& c = *go.components_[i];
      if (c.destroying_) continue;
      if (active) {
        Wake(c);
      } else {
        DisableHook(c);
      }
      if (go.activeInHierarchy_ != active) return;  // a hook flipped it again; that call cascaded
    }
  }
  for (size_t i = 0; i < go.transform_->children_.size(); ++i) {
    RefreshActive(*go.transform_->children_[i]->gameObject_);
  }
}

// RunPendingStarts calls this right after Start, which keeps frame hooks from running before it. A
// component disabled later keeps its place in the lists, and Step passes over it by
// enabledHooked_.
void Engine::ScheduleFrameHooks(Component& c) {
  if (c.scheduled_) return;
  c.scheduled_ = true;
  if (c.wantsFixedUpdate_) fixedUpdates_.push_back(&c);
  if (c.wantsUpdate_) updates_.push_back(&c);
  if (c.wantsLateUpdate_) lateUpdates_.push_back(&c);
}

void Engine::RunPendingStarts() {
  if (startQueue_.empty()) return;
  std::vector<Ref<Component>> queue;
  // Swapped out, so a component enabled by one of these Starts waits for the next call instead of
  // growing the list being walked. Woken during the frame's first pass, it starts in the second
  // pass, after the fixed steps; woken in Update, it starts next frame.
  queue.swap(startQueue_);
  for (const Ref<Component>& ref : queue) {
    Component* c = ref.get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || c->destroying_) continue;
    // Disabled before its turn: it starts when enabled again (EnableHook queues it).
    if (!c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
    // Done even if Start has just disabled the component: once started_ is set it is not queued
    // again, so this is its one chance to enter the lists.
    ScheduleFrameHooks(*c);
  }
}

void Engine::Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  // A delayed target is not marked yet and goes on running. The delay counts in scaled time: asked
  // for at time 10 with a delay of 2, it is destroyed in the first timer pass at 12 or later, and
  // not while the time scale is 0.
  if (delaySeconds > 0) {
    Timer t;
    t.due = time_.time + delaySeconds;
    t.destroyTarget = Ref<Object>(object);
    timers_.push_back(std::move(t));
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->destroying_) return;
    MarkDestroy(*go);
    return;
  }
  auto* c = dynamic_cast<Component*>(object);
  if (!c || c->destroying_) return;
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("Destroying a Transform alone is not allowed; destroy its GameObject instead.");
    return;
  }
  c->destroying_ = true;
  componentDestroyQueue_.push_back(Ref<Component>(c));
}

// Flags the whole subtree but queues only its top. Each object is flagged before its children are
// visited, so a child sees a parent that is going and stays out of the queue: for A with children
// B and C, only A is queued.
void Engine::MarkDestroy(GameObject& go) {
  go.destroying_ = true;
  for (auto& c : go.components_) c->destroying_ = true;
  for (Transform* child : go.transform_->children_) MarkDestroy(*child->gameObject_);
  if (!go.transform_->parent_ || !go.transform_->parent_->gameObject_->destroying_) {
    destroyQueue_.push_back(Ref<GameObject>(go));
  }
}

void Engine::FlushDestroyed() {
  // Destruction hooks may destroy more: loop until nothing is queued.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Components go before objects. One taken off its object here is no longer there when
    // DestroyNow walks that object, so its OnDestroy does not run twice. Both queues are swapped
    // out so that hooks can fill them again for the next round.
    std::vector<Ref<Component>> components;
    components.swap(componentDestroyQueue_);
    for (const auto& ref : components) {
      if (Component* c = ref.get()) DestroyComponentNow(*c);
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyQueue_);
    for (const auto& ref : objects) {
      GameObject* go = ref.get();
      // An object can be queued twice, for example when the engine's destructor marks a root that
      // was already waiting. Its Ref still resolves until FreeDestroyed, so freed_ is what stops
      // the second round.
      if (go && !go->freed_) DestroyNow(*go);
    }
  }
  FreeDestroyed();
}

void Engine::DestroyComponentNow(Component& c) {
  DisableHook(c);
  if (c.awoken_) c.OnDestroy();
  // OnDestroy may have started routines after DisableHook stopped the earlier ones.
  routines_.StopAll(c.Id());
  GameObject& go = *c.gameObject_;
  auto it = std::find_if(go.components_.begin(), go.components_.end(),
                         [&c](const auto& owned) { return owned.get() == &c; });
  if (it == go.components_.end()) return;
  // Ownership moves to this local, so the component outlives the clean-up of the three lists
  // below. They hold raw pointers, and an entry left there would dangle.
  std::unique_ptr<Component> owned = std::move(*it);
  go.components_.erase(it);
  std::erase_if(fixedUpdates_, [&c](Component* p) { return p == &c; });
  std::erase_if(updates_, [&c](Component* p) { return p == &c; });
  std::erase_if(lateUpdates_, [&c](Component* p) { return p == &c; });
}

void Engine::DestroyNow(GameObject& root) {
  // Collect the subtree, parents before children.
  std::vector<GameObject*> subtree{&root};
  for (size_t i = 0; i < subtree.size(); ++i) {
    for (Transform* child : subtree[i]->transform_->children_) subtree.push_back(child->gameObject_);
  }
  // The whole subtree is disabled before the first OnDestroy, so a destruction hook finds every
  // object in it already inactive.
  for (GameObject* go : subtree) {
    for (auto& c : go->components_) DisableHook(*c);
    go->activeInHierarchy_ = false;
  }
  // Walked by index because OnDestroy may add components, which can move the vector's elements.
  for (GameObject* go : subtree) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      if (c.awoken_) c.OnDestroy();
      routines_.StopAll(c.Id());
    }
  }
  root.transform_->DetachFromParent();
  // Filtering by flag clears the whole subtree in one pass. Other components already marked leave
  // the lists too, which changes nothing for them since Step skips marked ones.
  std::erase_if(fixedUpdates_, [](Component* p) { return p->destroying_; });
  std::erase_if(updates_, [](Component* p) { return p->destroying_; });
  std::erase_if(lateUpdates_, [](Component* p) { return p->destroying_; });
  // Unlinked from each other; freed together at the end of the flush, so that the object
  // list is compacted once however many objects go.
  for (GameObject* go : subtree) {
    go->transform_->children_.clear();
    go->freed_ = true;
  }
  pendingFree_ = true;
}

void Engine::FreeDestroyed() {
  if (!pendingFree_) return;
  pendingFree_ = false;
  // Freed objects are gathered here, so their destructors run only once objects_ is compact again.
  std::vector<std::unique_ptr<GameObject>> doomed;
  size_t kept = 0;
  for (auto& owned : objects_) {
    if (owned->freed_) {
      doomed.push_back(std::move(owned));
    } else {
      // Survivors slide down in order: from A, B, C with B freed, C moves to slot 1 and the size
      // becomes 2. Before the first gap a pointer is moved onto itself, which unique_ptr allows.
      // Find depends on this order for its first match.
      objects_[kept++] = std::move(owned);
    }
  }
  objects_.resize(kept);
  // `doomed` goes here: every Ref to those objects and their components reads empty now.
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
  GameObject& root = CloneDormant(original);
  WakeIntoScene(root, parent);
  return &root;
}

GameObject& Engine::CloneDormant(const GameObject& original) {
  // Clone the hierarchy dormant (as templates), then point references at the clones.
  RefRemap remap;
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  std::function<GameObject&(const GameObject&, Transform*)> clone = [&](const GameObject& src,
                                                                        Transform* under) -> GameObject& {
    // Parts are made in the template scene and components are added directly rather than through
    // AttachComponent, so no hook runs while the copy is incomplete.
    GameObject& copy = NewObject(src.name_, nullptr, kTemplateScene);
    if (under) copy.transform_->SetParent(under, false);
    copy.tag_ = src.tag_;
    copy.layer_ = src.layer_;
    copy.activeSelf_ = src.activeSelf_;
    copy.transform_->localPosition_ = src.transform_->localPosition_;
    copy.transform_->localRotation_ = src.transform_->localRotation_;
    copy.transform_->localScale_ = src.transform_->localScale_;
    remap.Add(src.Id(), copy.Id());
    remap.Add(src.transform_->Id(), copy.transform_->Id());
    pairs.emplace_back(&src, &copy);
    // Starts after the Transform, which NewObject has made and whose values were copied above.
    // Components and children marked for destruction are left out of the copy.
    for (size_t i = 1; i < src.components_.size(); ++i) {
      const Component& c = *src.components_[i];
      if (c.destroying_) continue;
      const ComponentType* type = ComponentRegistry::Find(c);
      if (!type) {
        Log::Error(fmt::format("Instantiate: component type {} on '{}' is not registered and is left out of the copy",
                               typeid(c).name(), src.name_));
        continue;
      }
      std::unique_ptr<Component> made = type->create();
      for (const auto& f : type->fields) f.copy(*made, c);
      made->enabled_ = c.enabled_;
      remap.Add(c.Id(), made->Id());
      made->gameObject_ = &copy;
      copy.components_.push_back(std::move(made));
    }
    for (Transform* child : src.transform_->children_) {
      if (!child->gameObject_->destroying_) clone(*child->gameObject_, copy.transform_);
    }
    return copy;
  };
  GameObject& root = clone(original, nullptr);

  // A separate pass, because a field may refer to an object cloned later, such as a root component
  // pointing at its last child. Only now does the map hold every pair of ids.
  for (auto& [src, copy] : pairs) {
    for (size_t i = 1; i < copy->components_.size(); ++i) {
      Component& c = *copy->components_[i];
      if (const ComponentType* type = ComponentRegistry::Find(c)) {
        for (const auto& f : type->fields) f.remap(c, remap);
      }
    }
  }
  return root;
}

void Engine::WakeIntoScene(GameObject& root, Transform* parent) {
  if (parent) {
    // The parent is set while the clone still sleeps, so Awake sees the final hierarchy. The clone
    // takes its parent's scene, and under a template it therefore stays asleep.
    root.transform_->SetParent(parent, false);
    MoveToScene(root, parent->gameObject_->sceneHandle_);
  } else {
    int scene = scenes_->active_.handle == kTemplateScene ? kSurvivorScene : scenes_->active_.handle;
    MoveToScene(root, scene);
  }
}

GameObject* Engine::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  // The pose is in place before the clone wakes, so Awake sees it.
  GameObject& root = CloneDormant(original);
  // Set before the pose, so the pose is applied to a clone that already hangs where it will stay.
  if (parent) root.transform_->SetParent(parent, false);
  root.transform_->SetPositionAndRotation(position, rotation);
  WakeIntoScene(root, parent);
  return &root;
}

// Writes the new scene through the whole subtree and refreshes only afterwards, so hooks that run
// on waking find every object already moved. Leaving kTemplateScene is what lets RefreshActive
// turn a clone on.
void Engine::MoveToScene(GameObject& root, int scene) {
  std::function<void(GameObject&)> set = [&](GameObject& go) {
    go.sceneHandle_ = scene;
    for (Transform* child : go.transform_->children_) set(*child->gameObject_);
  };
  set(root);
  RefreshActive(root);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  if (object.transform_->parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects.");
    return;
  }
  // A template must stay in its scene, since moving it out would wake it.
  if (object.sceneHandle_ == kTemplateScene) return;
  MoveToScene(object, kSurvivorScene);
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  const auto slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    for (const auto& go : objects_) {
      if (IsFindable(*go, false) && go->name_ == nameOrPath) return go.get();
    }
    return nullptr;
  }
  // A path starts at a root object.
  const std::string_view rootName = nameOrPath.substr(0, slash);
  // For "Canvas/Panel/Title" the root must be named "Canvas", and "Panel/Title" is looked up below
  // it. Roots may share a name, so the search goes on when one lacks the path or the object found
  // there is inactive.
  for (const auto& go : objects_) {
    if (!IsFindable(*go, false) || go->transform_->parent_ || go->name_ != rootName) continue;
    Transform* t = go->transform_->Find(nameOrPath.substr(slash + 1));
    if (t && t->gameObject_->activeInHierarchy_) return t->gameObject_;
  }
  return nullptr;
}

// Marks the scene's roots, whose children follow, and flushes at once instead of waiting for the
// end of the frame. The flush also takes whatever else was queued before.
void Engine::DestroyScene(int scene) {
  for (const auto& go : objects_) {
    if (go->sceneHandle_ == scene && !go->transform_->parent_ && !go->destroying_) MarkDestroy(*go);
  }
  FlushDestroyed();
}

// ---------------------------------------------------------------------------------------
// Frame

void Engine::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
  // Listed first because the calls may create or destroy objects. Components added meanwhile are
  // not called, and a Ref to one already freed reads empty.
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
  // Timers are reached by index each time, since a call may add one and move the vector's storage.
  // Finished ones are only flagged here and erased after the loop, which keeps the indices steady.
  for (size_t i = 0; i < count; ++i) {
    // The small tolerance absorbs rounding in the summed time: a timer due at 1.0 still runs when
    // the clock reads 0.99999999, rather than a frame late.
    if (timers_[i].cancelled || time_.time + 1e-7 < timers_[i].due) continue;
    // The id is tested rather than the pointer, so a delayed Destroy is still recognised when its
    // target has already gone.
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
      // Counted from the due time, not from now, so repeats do not drift. With an interval of 0.1
      // and a due time of 1.0, a frame at 1.35 makes one call and sets 1.1; the missed ones
      // follow, one per pass.
      timers_[i].due += timers_[i].interval;
    } else {
      timers_[i].cancelled = true;
    }
    call();
  }
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

void Engine::Step(double realSeconds) {
  // 1. Clocks.
  TimeState& t = time_;
  ++t.frameCount;
  t.unscaledDeltaTime = static_cast<float>(realSeconds);
  t.unscaledTime += realSeconds;
  t.realtimeSinceStartup = t.unscaledTime;
  // The cap comes before the scale: with a maximum of 0.1 and a scale of 2, a 0.5 s frame advances
  // game time by 0.2. Unscaled time takes the full 0.5.
  t.deltaTime = std::min(static_cast<float>(realSeconds), t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;
  routines_.SetClocks({t.time, t.unscaledTime, t.frameCount, routines_.clocks().fixedStep});

  // 2. Systems begin the frame.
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
    // Raised after the FixedUpdate hooks and before StepFixed, so routines are stepped with the
    // number of the step just done.
    ++clocks.fixedStep;
    routines_.SetClocks(clocks);
    routines_.StepFixed();
  }
  // With a step of 0.02 and 0.5 s waiting, 20 steps use 0.4 and the other 0.1 is dropped, so a
  // slow frame does not burden the next. A remainder smaller than one step is carried over.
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
    // Left until here because the loops above walk these lists by index, and erasing during a walk
    // would shift an entry past its turn.
    hookListsDirty_ = false;
    std::erase_if(fixedUpdates_, [](Component* c) { return !c->wantsFixedUpdate_; });
    std::erase_if(updates_, [](Component* c) { return !c->wantsUpdate_; });
    std::erase_if(lateUpdates_, [](Component* c) { return !c->wantsLateUpdate_; });
  }
  scenes_->EndOfFrame();
}

void Engine::RunFrames(int frames, double frameSeconds) {
  // Quitting takes effect between frames: the frame in which Quit is called still runs to its end.
  for (int i = 0; i < frames && !quitting_; ++i) Step(frameSeconds);
}

void Engine::RunFor(double seconds, double frameSeconds) {
  // Rounds to the nearest whole frame: 0.1 s in frames of 0.03 gives 3 frames, so 0.09 s pass.
  // frameSeconds must be above zero.
  const auto frames = static_cast<int>(seconds / frameSeconds + 0.5);
  RunFrames(frames, frameSeconds);
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused == appPaused_) return;
  appPaused_ = paused;
  // Hooks run before the save, so preferences they write on pausing are included. Resuming does
  // not save.
  ForEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
  if (paused) Prefs::Save();
  pausing.Invoke(paused);
}

void Engine::Quit() {
  if (quitting_) return;
  // Set first, so a hook that calls Quit again returns at once. Nothing is destroyed here; that is
  // left to the destructor.
  quitting_ = true;
  ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
  Prefs::Save();
  quitting.Invoke();
}

// The engine keeps the pointer without owning it, so a system must be removed before it is
// destroyed. Systems are called in the order they were added.
void Engine::AddSystem(EngineSystem* system) { systems_.push_back(system); }
void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

// ---------------------------------------------------------------------------------------
// Facades

void Destroy(Object* object, float delaySeconds) { Engine::Current().Destroy(object, delaySeconds); }
// The free functions act on the current engine, so one must exist when they are called.
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return Engine::Current().Instantiate(original, parent);
}
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
  return Engine::Current().Instantiate(original, position, rotation, parent);
}
void DontDestroyOnLoad(GameObject& object) { Engine::Current().DontDestroyOnLoad(object); }

}  // namespace dz
