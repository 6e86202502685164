// Engine: owns every GameObject, the clocks, the routine scheduler and the scenes, and
// runs the frame. One Engine is current at a time (the one most recently constructed and
// still alive); the static facades (Time, SceneManager, Destroy, Instantiate, ...) use it.
//
// The frame order (Step) is described once, in docs/ARCHITECTURE.md, "One frame".
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component_lists.h"
#include "platform/core/events.h"
#include "platform/core/game_object.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/routines.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace dz {

// A facility that takes part in the frame (physics, navigation, input, ...).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void AfterUpdate() {}
  virtual void EndFrame() {}
};

// A facility that lives as long as its engine (physics world, navigation, input).
class EngineService {
 public:
  virtual ~EngineService() = default;
};

class Engine {
 public:
  Engine();
  ~Engine();  // destroys every object (OnDisable, OnDestroy) without the quit hooks
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();  // asserts that an engine exists
  static Engine* TryCurrent();

  // --- Objects ---
  // A new active object in the active scene, under parent when given.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Marks the object (with its children and components) or the component for destruction
  // at the end of this frame, or after delaySeconds of scaled time.
  void Destroy(Object* object, float delaySeconds = 0);
  // Clones the object's hierarchy with its components and their declared field values;
  // references inside the hierarchy point at the clones. The clone is woken at once when
  // it ends up active.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  // The two halves of Instantiate, for loaders that assemble a whole scene before waking
  // it: a dormant copy (in no scene, no hooks), and moving a dormant root into the active
  // scene (or under parent), which wakes what ends up active.
  GameObject& CloneDormant(const GameObject& original);
  void WakeIntoScene(GameObject& dormantRoot, Transform* parent = nullptr);
  // Keeps a root object (and its children) alive through scene changes.
  void DontDestroyOnLoad(GameObject& object);

  // An object that never wakes and is in no scene: the engine's form of a template.
  // Instantiate it to get live copies.
  GameObject& CreateTemplateObject(std::string name, Transform* parent = nullptr);

  // Searches the objects of loaded scenes (and the survivors) in creation order; inactive
  // objects only when asked. Disabled components on active objects are found.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& go : objects_) {
      if (!IsFindable(*go, includeInactive)) continue;
      if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& go : objects_) {
      if (IsFindable(*go, includeInactive)) go->GetComponents<T>(out);
    }
    return out;
  }
  // The enabled components that are a T, derived types included: those between their
  // OnEnable and OnDisable (active and enabled). No search and no allocation, but the first
  // call for a type makes its list. Valid until the next component is enabled or disabled
  // (an object activated or deactivated, a component added to an active object, the
  // destructions at the end of the frame): code that may do so while walking the span walks
  // a copy. Destroy only marks, so destroying during a walk is safe; a marked component
  // stays listed until the end of the frame.
  template <class T>
  std::span<T* const> EnabledOf() const {
    std::vector<T*>* list = enabledLists_.Find<T>();
    if (!list) {
      list = &enabledLists_.Create<T>();
      for (const auto& go : objects_) {
        for (const auto& c : go->components_) {
          if (!c->enabledHooked_) continue;
          if (T* t = dynamic_cast<T*>(c.get())) list->push_back(t);
        }
      }
    }
    return *list;
  }
  // An active object by name, or by a path "Root/Child/Grandchild" from a root.
  GameObject* Find(std::string_view nameOrPath) const;
  int ObjectCount() const { return static_cast<int>(objects_.size()); }

  // --- Frame ---
  // Runs one frame that took realSeconds of real time.
  void Step(double realSeconds);
  // Runs frames of a fixed length until `seconds` of real time have passed.
  void RunFor(double seconds, double frameSeconds = 1.0 / 60.0);
  void RunFrames(int frames, double frameSeconds = 1.0 / 60.0);

  // App life: the pause hooks (true when the app goes to the background), quit hooks.
  void SetApplicationPaused(bool paused);
  // Calls the quit hooks once and raises quitting; the caller's loop then ends.
  void Quit();
  bool IsQuitting() const { return quitting_; }
  Event<> quitting;     // after the quit hooks: stores flush here
  Event<bool> pausing;  // after the pause hooks

  void AddSystem(EngineSystem* system);  // non-owning; the system outlives its use
  void RemoveSystem(EngineSystem* system);

  // The engine's one S, made on first use with S(Engine&) and destroyed after every object,
  // so components may call into it from their destruction hooks.
  template <class S>
  S& Service() {
    static_assert(std::is_base_of_v<EngineService, S>);
    auto it = services_.find(std::type_index(typeid(S)));
    if (it != services_.end()) return static_cast<S&>(*it->second);
    auto made = std::make_unique<S>(*this);
    S& ref = *made;
    services_.emplace(std::type_index(typeid(S)), std::move(made));
    return ref;
  }
  template <class S>
  S* FindService() const {
    auto it = services_.find(std::type_index(typeid(S)));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  TimeState& time() { return time_; }
  RoutineScheduler& routines() { return routines_; }
  SceneManager& scenes() { return *scenes_; }

  static constexpr int kTemplateScene = 0;
  static constexpr int kSurvivorScene = 1;  // the objects kept through scene changes

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;

  struct Timer {
    Ref<Component> owner;
    std::string name;
    double due = 0;
    float interval = 0;  // > 0 repeats
    std::function<void()> call;
    Ref<Object> destroyTarget;  // a delayed Destroy instead of a call
    bool cancelled = false;
  };

  bool IsFindable(const GameObject& go, bool includeInactive) const {
    return !go.destroying_ && go.sceneHandle_ != kTemplateScene &&
           (includeInactive || go.activeInHierarchy_);
  }

  GameObject& NewObject(std::string name, Transform* parent, int scene);
  // Hooks for waking and sleeping.
  void Wake(Component& c);             // Awake once, then OnEnable if enabled
  void EnableHook(Component& c);       // OnEnable + Start queue
  void DisableHook(Component& c);      // OnDisable + stop routines
  void RefreshActive(GameObject& go);  // recompute activeInHierarchy, cascade hooks
  void CollectActivityChanges(GameObject& go, std::vector<Ref<GameObject>>& changed);
  void AttachComponent(GameObject& go, std::unique_ptr<Component> c);
  void ComponentEnabledChanged(Component& c);
  void ScheduleFrameHooks(Component& c);
  void RunPendingStarts();
  void RunTimers();
  void MarkDestroy(GameObject& go);
  void FlushDestroyed();
  void DestroyNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void FreeDestroyed();
  void MoveToScene(GameObject& root, int scene);
  void DestroyScene(int scene);
  void ForEachLiveComponent(const std::function<void(Component&)>& fn);

  // Declared first, so ended last: what workers post while the engine tears down is dropped.
  MainThreadQueue::Owner queueOwner_;
  // Cleared by the destructor after the objects, before the other members.
  std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
  TimeState time_;
  double fixedAccumulator_ = 0;
  RoutineScheduler routines_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> fixedUpdates_, updates_, lateUpdates_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<Timer> timers_;
  std::vector<EngineSystem*> systems_;
  mutable ComponentLists enabledLists_;  // made on demand by EnabledOf
  bool pendingFree_ = false;
  bool hookListsDirty_ = false;  // a default per-frame hook ran: prune the lists
  bool appPaused_ = false;
  bool quitting_ = false;
  Engine* previous_ = nullptr;
};

// Facades on the current engine, as game code calls them.
void Destroy(Object* object, float delaySeconds = 0);
inline void Destroy(Object& object, float delaySeconds = 0) { Destroy(&object, delaySeconds); }
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
void DontDestroyOnLoad(GameObject& object);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace dz
