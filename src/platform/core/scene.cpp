/*
 * Queues scene loads by name and carries them out from EndOfFrame, which handles only the front
 * request. The build list is checked when a load is asked for; when it is due, Activate announces
 * and destroys the outgoing scene, makes the new one active, runs the builder and, on success,
 * raises sceneLoaded. LoadImmediately skips the queue. The static functions forward to the current
 * engine's manager.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/foundation/log.h"

namespace dz {

// The first match wins for a duplicated name: in {A, B, A}, A gives 0. An unknown name gives -1.
int SceneManager::BuildIndexOf(std::string_view name) const {
  auto it = std::find(buildList_.begin(), buildList_.end(), name);
  return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

bool SceneManager::Activate(const std::string& name) {
  // Single-scene loads: everything but the survivors goes.
  if (active_.IsValid()) {
    const Scene outgoing = active_;
    sceneUnloading.Invoke(outgoing);
    engine_.DestroyScene(outgoing.handle);
  }
  // Set before the builder runs, since it builds into the active scene. The handle is new even
  // when the same name is loaded again: 2, then 3.
  active_ = Scene{nextHandle_++, name, BuildIndexOf(name)};
  if (!builder_) {
    Log::Error(fmt::format("Scene '{}' cannot be loaded: no scene builder is installed.", name));
    return false;
  }
  if (!builder_(engine_, name)) {
    Log::Error(fmt::format("Scene '{}' failed to load.", name));
    return false;
  }
  Scene loaded = active_;
  sceneLoaded.Invoke(loaded);
  return true;
}

bool SceneManager::LoadImmediately(std::string_view name) {
  if (BuildIndexOf(name) < 0) {
    Log::Error(fmt::format("Scene '{}' is not in the build list.", name));
    return false;
  }
  return Activate(std::string(name));
}

void SceneManager::Load(std::string_view name) {
  if (BuildIndexOf(name) < 0) {
    Log::Error(fmt::format("Scene '{}' is not in the build list.", name));
    return;
  }
  pending_.push_back({std::string(name), nullptr});
}

void SceneManager::Load(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error(fmt::format("Scene with build index {} is not in the build list.", buildIndex));
    return;
  }
  Load(buildList_[buildIndex]);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(std::string_view name) {
  if (BuildIndexOf(name) < 0) {
    Log::Error(fmt::format("Scene '{}' is not in the build list.", name));
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  pending_.push_back({std::string(name), op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Log::Error(fmt::format("Scene with build index {} is not in the build list.", buildIndex));
    return nullptr;
  }
  return LoadAsync(buildList_[buildIndex]);
}

void SceneManager::EndOfFrame() {
  // Loads are served in the order asked; one activation per frame at most.
  if (pending_.empty()) return;
  Pending& next = pending_.front();
  if (next.operation) {
    AsyncOperation& op = *next.operation;
    if (op.progress_ < kHeldBackProgress) {
      // From 0, steps of 0.15 reach 0.9 in six calls; min keeps the sum from passing it, and the
      // seventh call can activate.
      op.progress_ = std::min(kHeldBackProgress, op.progress_ + kLoadProgressPerFrame);
      return;
    }
    // A held operation keeps its place at the front, so later requests wait behind it.
    if (!op.allowSceneActivation) return;
  }
  // Taken off the queue first: the builder or an event handler may call Load, which grows pending_
  // and could leave next dangling.
  Pending due = std::move(next);
  pending_.erase(pending_.begin());
  Activate(due.name);
  if (due.operation) {
    // Set before completed fires, so its handlers see a finished operation.
    due.operation->progress_ = 1;
    due.operation->done_ = true;
    due.operation->completed.Invoke();
  }
}

Scene SceneManager::GetActiveScene() { return Engine::Current().scenes().activeScene(); }
void SceneManager::LoadScene(std::string_view name) { Engine::Current().scenes().Load(name); }
void SceneManager::LoadScene(int buildIndex) { Engine::Current().scenes().Load(buildIndex); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  return Engine::Current().scenes().LoadAsync(name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return Engine::Current().scenes().LoadAsync(buildIndex);
}

}  // namespace dz
