// Content: scenes and templates are JSON files under the content folder, read through the
// component registry. A scene file lists root objects; a template file is one object.
//
//   { "name": "Hub", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "GameManager", "enabled": true, "AdTimerText": "Canvas/Timer" } ],
//     "children": [ ... ] }
//   { "template": "DeduzIzo", "name": "...", "position": [...], "components": [ overrides ] }
//
// A component's keys other than "type" and "enabled" are its declared fields. A reference is
// an object path: from a scene root ("Canvas/Timer") in a scene, from the template's root in
// a template ("" or "." is the root itself), or "@Name" for a template. References are
// resolved after the whole file is built, and the objects wake only then, in file order.
// Errors name the file and the object path; a faulty entry is skipped and loading goes on.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ref.h"

namespace dz {

class Engine;
class GameObject;

class ContentPaths {
 public:
  // The content folder: the installed one by default, or the --content flag's.
  static const std::filesystem::path& Root();
  // The content folder found beside the executable or in the installed prefix
  // (content_location.h), the root until SetRoot changes it; empty when neither holds it.
  static std::filesystem::path BuiltIn();
  static void SetRoot(std::filesystem::path root);
};

class ContentLibrary {
 public:
  explicit ContentLibrary(Engine& engine) : engine_(engine) {}

  // Reads content/scenes.json (the build list) and every template under content/templates/
  // (subfolders included), and installs this library as the engine's scene builder. False when the build list is
  // missing; template errors are logged and skip that template.
  bool Load(const std::filesystem::path& root);

  // Builds one template from JSON into the engine as a dormant object.
  GameObject* AddTemplate(const nlohmann::json& description, std::string_view sourceName);
  GameObject* FindTemplate(std::string_view name) const;
  // Templates whose "labels" include label, in the order they were loaded.
  std::vector<GameObject*> TemplatesWithLabel(std::string_view label) const;
  const std::vector<std::string>& LabelsOf(std::string_view templateName) const;

  // Builds the objects of a scene description into the active scene and wakes them.
  bool BuildScene(const nlohmann::json& description, std::string_view sourceName);
  // The scene builder: reads content/scenes/<name>.json.
  bool BuildSceneFile(const std::string& sceneName);

  int errorCount() const { return errors_; }

 private:
  struct Template {
    std::string name;
    Ref<GameObject> object;
    std::vector<std::string> labels;
  };

  Engine& engine_;
  std::filesystem::path root_;
  std::vector<Template> templates_;
  int errors_ = 0;

  friend class ContentBuild;
};

}  // namespace dz
