// The gameplay HUD built from its content template into a scene of its own, placed the way
// the gameplay scene places it: { "template": "GameplayHud", "name": "Canvas" }.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "economy/deduzizo_data.h"
#include "hud/ui_handler.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/content/json.h"
#include "platform/ui/button.h"

namespace dz::test {

inline const std::filesystem::path kHudTemplateFile =
    ContentPaths::BuiltIn() / "templates" / "ui" / "GameplayHud.json";

class HudScene {
 public:
  // Builds the scene and runs one frame, so that the HUD has started and wired its buttons.
  // `moreObjects`: further scene objects beside the canvas, as JSON ("{...}, {...}").
  explicit HudScene(Engine& engine, std::string moreObjects = "") : library_(engine) {
    // The index panel's rows name catalogue records.
    EXPECT_TRUE(DeduzIzoCatalogue::Load(ContentPaths::BuiltIn() / "catalogue.json"));
    const auto description = ReadJsonFile(kHudTemplateFile);
    EXPECT_TRUE(description.has_value());
    if (description) library_.AddTemplate(*description, kHudTemplateFile.filename().string());
    engine.scenes().SetBuildList({"Hud"});
    if (!moreObjects.empty()) moreObjects.insert(0, ", ");
    engine.scenes().SetBuilder([this, moreObjects](Engine&, const std::string&) {
      return library_.BuildScene(
          nlohmann::json::parse(R"({"objects": [{"template": "GameplayHud", "name": "Canvas"})" +
                                moreObjects + "]}"),
          "hud_test.json");
    });
    EXPECT_TRUE(engine.scenes().LoadImmediately("Hud"));
    engine.Step(1.0 / 60);
  }

  UI_Handler& hud() const { return *UI_Handler::Instance; }
  int errorCount() const { return library_.errorCount(); }

  // An object below the HUD's canvas, active or not. A missing one throws, which fails the
  // test that asked.
  GameObject& Object(std::string_view path) const {
    Transform* found = hud().transform().Find(path);
    if (!found) throw std::runtime_error("no HUD object at " + std::string(path));
    return found->gameObject();
  }
  template <class T>
  T& Get(std::string_view path) const {
    T* component = Object(path).GetComponent<T>();
    if (!component) throw std::runtime_error("no such component at " + std::string(path));
    return *component;
  }
  // Clicks the button as a tap does; false when it is hidden or not interactable.
  bool Click(std::string_view path) const { return Get<Button>(path).Click(); }
  bool IsShown(std::string_view path) const { return Object(path).activeSelf(); }

 private:
  ContentLibrary library_;
};

}  // namespace dz::test
