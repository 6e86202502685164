// Scenes: named, with build indices from the build list. A load replaces every loaded
// scene except the surviving objects (DontDestroyOnLoad). Loads take effect at the end of
// a frame, never in the middle of one, so the object that asked is not destroyed under
// its own feet. An asynchronous load reports progress for a few frames; while activation
// is held back it stays at 0.9 and does not finish.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/events.h"

namespace dz {

class Engine;

struct Scene {
  int handle = 0;  // 0: no scene
  std::string name;
  int buildIndex = -1;
  bool IsValid() const { return handle != 0; }
};

class AsyncOperation {
 public:
  float progress() const { return progress_; }  // 0..0.9 while loading, 1 when done
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  Event<> completed;

 private:
  friend class SceneManager;
  float progress_ = 0;
  bool done_ = false;
};

class SceneManager {
 public:
  // Builds the named scene's objects into the scene that is active while it runs.
  // Returns false when the scene cannot be built (the error is the builder's to log).
  using Builder = std::function<bool(Engine& engine, const std::string& sceneName)>;

  static constexpr float kLoadProgressPerFrame = 0.15f;  // how fast a load "reads" its data
  static constexpr float kHeldBackProgress = 0.9f;

  explicit SceneManager(Engine& engine) : engine_(engine) {}

  void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
  const std::vector<std::string>& buildList() const { return buildList_; }
  void SetBuilder(Builder builder) { builder_ = std::move(builder); }
  int BuildIndexOf(std::string_view name) const;

  Scene activeScene() const { return active_; }
  // Loads now, outside a frame (start-up, tests). False when the name is unknown or the
  // builder failed.
  bool LoadImmediately(std::string_view name);
  // Loads at the end of the current frame.
  void Load(std::string_view name);
  void Load(int buildIndex);
  // nullptr (and an error line) when the scene is not in the build list.
  std::shared_ptr<AsyncOperation> LoadAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex);
  Event<const Scene&> sceneLoaded;
  // Raised while the outgoing scene's objects are all still alive, before they are destroyed.
  Event<const Scene&> sceneUnloading;

  // Facades on the current engine.
  static Scene GetActiveScene();
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

 private:
  friend class Engine;
  void EndOfFrame();  // progresses loads and activates a due one
  bool Activate(const std::string& name);

  struct Pending {
    std::string name;
    std::shared_ptr<AsyncOperation> operation;  // none for a plain Load
  };

  Engine& engine_;
  std::vector<std::string> buildList_;
  Builder builder_;
  Scene active_;
  int nextHandle_ = 2;  // 0 templates, 1 survivors
  std::vector<Pending> pending_;
};

}  // namespace dz
