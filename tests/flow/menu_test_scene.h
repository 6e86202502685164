// The shipped content loaded into a small game world, starting in one of its scenes: the
// first scene, the main menu or the gameplay scene. Objects are found by their path from a
// root object of the active scene ("Canvas/Menu/PlayButton").
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "economy/deduzizo_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/navigation/navigation_service.h"
#include "platform/ui/button.h"
#include "support/audio_recording.h"
#include "support/game_world.h"

namespace dz::test {

class ShippedGame {
 public:
  // `stored`: preferences in the store before the scene loads, as an earlier run left them.
  explicit ShippedGame(std::string_view firstScene,
                       const std::map<std::string, int>& stored = {}) {
    for (const auto& [key, value] : stored) world_.prefs().SetInt(key, value);
    const auto content = ContentPaths::BuiltIn();
    EXPECT_TRUE(AudioClips::Load(content / "audio" / "clips.json"));
    EXPECT_TRUE(DeduzIzoCatalogue::Load(content / "catalogue.json"));
    EXPECT_TRUE(library_.Load(content));
    Assets::SetLibrary(&library_);
    // Every scene's walkable geometry becomes its navigation mesh as the scene loads.
    engine().Service<NavigationService>().BuildOnSceneLoad(true);
    EXPECT_TRUE(world_.engine().scenes().LoadImmediately(firstScene));
    world_.engine().Step(1.0 / 60);
  }
  ~ShippedGame() {
    Assets::SetLibrary(nullptr);
    AudioClips::Clear();
  }

  GameWorld& world() { return world_; }
  Engine& engine() { return world_.engine(); }
  int errorCount() const { return library_.errorCount(); }
  void RunFor(double seconds) { world_.RunFor(seconds); }
  std::string SceneName() const { return SceneManager::GetActiveScene().name; }

  GameObject* Find(std::string_view path) {
    const auto slash = path.find('/');
    GameObject* root = engine().Find(path.substr(0, slash));  // roots stay active
    if (!root || slash == std::string_view::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
  }
  GameObject& Object(std::string_view path) {
    GameObject* go = Find(path);
    if (!go) throw std::runtime_error("no object at " + std::string(path));
    return *go;
  }
  template <class T>
  T& Get(std::string_view path) {
    T* component = Object(path).GetComponent<T>();
    if (!component) throw std::runtime_error("no such component at " + std::string(path));
    return *component;
  }
  bool Click(std::string_view path) { return Get<Button>(path).Click(); }
  bool IsShown(std::string_view path) { return Object(path).activeInHierarchy(); }

 private:
  AudioRecording audio_;
  GameWorld world_;
  ContentLibrary library_{world_.engine()};
};

}  // namespace dz::test
