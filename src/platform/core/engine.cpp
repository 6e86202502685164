#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/foundation/log.h"

namespace dz {
namespace {
Engine* gCurrent = nullptr;
}  // namespace

Engine::Engine() : scenes_(std::make_unique<SceneManager>(*this)), previous_(gCurrent) {
  gCurrent = this;
  Time::Attach(&time_);
  Log::SetClock([this] { return time_.realtimeSinceStartup; });
}

Engine::~Engine() {
  // Tear down every object, children with their roots, with the usual destruction hooks.
  for (const auto& go : objects_) {
    if (!go->transform_->parent_) MarkDestroy(*go);
  }
  FlushDestroyed();
  // Services go after every object but while the engine's other members (the system list
  // they unregister from) still exist.
  services_.clear();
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
Engine* Engine::TryCurrent() { return gCurrent; }

GameObject& Engine::NewObject(std::string name, Transform* parent, int scene) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& go = *owned;
  go.sceneHandle_ = scene;
  objects_.push_back(std::move(owned));
  auto transform = std::unique_ptr<Transform>(new Transform());
  go.transform_ = transform.get();
  transform->gameObject_ = &go;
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

void Engine::AttachComponent(GameObject& go, std::unique_ptr<Component> c) {
  Component& comp = *c;
  comp.gameObject_ = &go;
  comp.destroying_ = go.destroying_;  // added to an object that is going: it goes too
  go.components_.push_back(std::move(c));
  if (go.activeInHierarchy_ && !comp.destroying_) Wake(comp);
}

void Engine::Wake(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Awake may have disabled or destroyed it, or deactivated its object.
  if (c.enabled_ && !c.destroying_ && c.gameObject_->activeInHierarchy_) EnableHook(c);
}

void Engine::EnableHook(Component& c) {
  if (c.enabledHooked_) return;
  c.enabledHooked_ = true;
  enabledLists_.Enabled(c);  // listed before OnEnable, which may disable it again
  c.OnEnable();
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(Ref<Component>(c));
  }
}

void Engine::DisableHook(Component& c) {
  routines_.StopAll(c.Id());
  if (!c.enabledHooked_) return;
  c.enabledHooked_ = false;
  enabledLists_.Disabled(c);
  c.OnDisable();
}

void Engine::ComponentEnabledChanged(Component& c) {
  if (!c.gameObject_->activeInHierarchy_ || c.destroying_) return;
  if (c.enabled_) {
    Wake(c);
  } else {
    DisableHook(c);
  }
}

// Two passes, as a hierarchy switches on or off as a whole: first every object's flag, so
// that a hook sees its whole subtree already active (or inactive); then the hooks, parents
// before children, each object's components in order.
void Engine::RefreshActive(GameObject& go) {
  std::vector<Ref<GameObject>> changed;
  CollectActivityChanges(go, changed);
  for (const Ref<GameObject>& ref : changed) {
    GameObject* target = ref.get();
    if (!target) continue;
    const bool active = target->activeInHierarchy_;
    // Index loop: hooks may add components or children.
    for (size_t i = 0; i < target->components_.size(); ++i) {
      Component& c = *target->components_[i];
      if (c.destroying_) continue;
      if (active) {
        Wake(c);
      } else {
        DisableHook(c);
      }
      if (target->activeInHierarchy_ != active) break;  // a hook flipped it again; that call cascaded
    }
  }
}

void Engine::CollectActivityChanges(GameObject& go, std::vector<Ref<GameObject>>& changed) {
  Transform* parent = go.transform_->parent_;
  const bool active = go.activeSelf_ && go.sceneHandle_ != kTemplateScene && !go.destroying_ &&
                      (!parent || parent->gameObject_->activeInHierarchy_);
  if (active != go.activeInHierarchy_) {
    go.activeInHierarchy_ = active;
    changed.emplace_back(&go);
  }
  for (size_t i = 0; i < go.transform_->children_.size(); ++i) {
    CollectActivityChanges(*go.transform_->children_[i]->gameObject_, changed);
  }
}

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
    ScheduleFrameHooks(*c);
  }
}

void Engine::Destroy(Object* object, float delaySeconds) {
  if (!object) return;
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
    std::vector<Ref<Component>> components;
    components.swap(componentDestroyQueue_);
    for (const auto& ref : components) {
      if (Component* c = ref.get()) DestroyComponentNow(*c);
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyQueue_);
    for (const auto& ref : objects) {
      GameObject* go = ref.get();
      if (go && !go->freed_) DestroyNow(*go);
    }
  }
  FreeDestroyed();
}

void Engine::DestroyComponentNow(Component& c) {
  DisableHook(c);
  if (c.awoken_) c.OnDestroy();
  routines_.StopAll(c.Id());
  GameObject& go = *c.gameObject_;
  auto it = std::find_if(go.components_.begin(), go.components_.end(),
                         [&c](const auto& owned) { return owned.get() == &c; });
  if (it == go.components_.end()) return;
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
    for (Transform* child : subtree[i]->transform_->children_)
      subtree.push_back(child->gameObject_);
  }
  for (GameObject* go : subtree) {
    for (auto& c : go->components_) DisableHook(*c);
    go->activeInHierarchy_ = false;
  }
  for (GameObject* go : subtree) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      if (c.awoken_) c.OnDestroy();
      routines_.StopAll(c.Id());
    }
  }
  root.transform_->DetachFromParent();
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
  std::vector<std::unique_ptr<GameObject>> doomed;
  size_t kept = 0;
  for (auto& owned : objects_) {
    if (owned->freed_) {
      doomed.push_back(std::move(owned));
    } else {
      objects_[kept++] = std::move(owned);
    }
  }
  objects_.resize(kept);
  // `doomed` goes here: every Ref to those objects and their components reads empty now.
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
  for (const auto& go : objects_) {
    if (!IsFindable(*go, false) || go->transform_->parent_ || go->name_ != rootName) continue;
    Transform* t = go->transform_->Find(nameOrPath.substr(slash + 1));
    if (t && t->gameObject_->activeInHierarchy_) return t->gameObject_;
  }
  return nullptr;
}

void Engine::DestroyScene(int scene) {
  for (const auto& go : objects_) {
    if (go->sceneHandle_ == scene && !go->transform_->parent_ && !go->destroying_) MarkDestroy(*go);
  }
  FlushDestroyed();
}

void Destroy(Object* object, float delaySeconds) {
  Engine::Current().Destroy(object, delaySeconds);
}
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return Engine::Current().Instantiate(original, parent);
}
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                        Transform* parent) {
  return Engine::Current().Instantiate(original, position, rotation, parent);
}
void DontDestroyOnLoad(GameObject& object) { Engine::Current().DontDestroyOnLoad(object); }

}  // namespace dz
