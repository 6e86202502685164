/*
 * Builds game objects from JSON descriptions and keeps the templates that other descriptions can
 * clone. Load gives the engine its build list and a scene builder, then adds the template files;
 * when the engine asks for a scene, the builder leads through BuildSceneFile to BuildScene. Each
 * description gets its own ContentBuild, which works in two passes: BuildObject creates the object
 * tree and queues references as fields are read, then ResolveAll looks up the queued paths. Errors
 * raise a count on the library, and a fault inside an entry usually costs that entry alone.
 */
#include "platform/content/content.h"

#include <functional>

#include "platform/content/content_location.h"
#include "platform/content/json.h"
#include "platform/content/safe_file.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/field_json.h"
#include "platform/foundation/log.h"

namespace dz {

namespace {
// The static inside the function runs the search for the built-in folder at first use, even when
// that first use is SetRoot replacing the result.
std::filesystem::path& RootPath() {
  static std::filesystem::path root = ContentPaths::BuiltIn();
  return root;
}
// LabelsOf returns a reference, so its no-match answer needs an object that outlives the call.
const std::vector<std::string> kNoLabels;
// Far above what the game ships (the largest scene is about 160 KiB): a file beyond its cap
// is not one of ours.
constexpr std::size_t kMaxBuildListBytes = 64 * kKiB;
constexpr std::size_t kMaxTemplateBytes = 1 * kMiB;
constexpr std::size_t kMaxSceneBytes = 4 * kMiB;
}  // namespace

const std::filesystem::path& ContentPaths::Root() { return RootPath(); }
std::filesystem::path ContentPaths::BuiltIn() {
  static const std::filesystem::path found = FindInstalledContent().found.value_or("");
  return found;
}
void ContentPaths::SetRoot(std::filesystem::path root) { RootPath() = std::move(root); }

// One file being built: creates the objects dormant, collects references, resolves them.
class ContentBuild : public LoadContext {
 public:
  // isTemplate decides how Lookup reads paths: from the single root, or by the names of the
  // scene's roots.
  ContentBuild(ContentLibrary& library, std::string source, bool isTemplate)
      : library_(library),
        engine_(library.engine_),
        source_(std::move(source)),
        isTemplate_(isTemplate) {}

  // Null means the entry was skipped together with its children, and the error is already logged.
  // A null parent makes the object a root. parentPath serves error messages only.
  GameObject* BuildObject(const nlohmann::json& j, Transform* parent,
                          const std::string& parentPath) {
    if (!j.is_object()) {
      Error(parentPath, "an object entry must be a JSON object");
      return nullptr;
    }
    GameObject* go = nullptr;
    std::string name;
    if (auto it = j.find("name"); it != j.end()) {
      if (!it->is_string()) {
        Error(parentPath, fmt::format("\"name\" must be a string, found {}", it->type_name()));
        return nullptr;
      }
      name = it->get<std::string>();
    }
    if (j.contains("template")) {
      const std::string templateName =
          j["template"].is_string() ? j["template"].get<std::string>() : "";
      // Only templates already stored can be found, so a template file that clones another must
      // sort after it.
      GameObject* original = library_.FindTemplate(templateName);
      if (!original) {
        Error(parentPath, fmt::format("unknown template '{}'", templateName));
        return nullptr;
      }
      // The clone brings its own components, so the keys read below act as overrides on top of
      // them.
      go = &engine_.CloneDormant(*original);
      if (parent) go->transform().SetParent(parent, false);
      if (!name.empty()) go->set_name(name);
    } else {
      if (name.empty()) name = "GameObject";
      go = &engine_.CreateTemplateObject(name, parent);
    }
    const std::string path = parentPath.empty() ? go->name() : parentPath + "/" + go->name();
    ReadObjectKeys(*go, j, path);
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) {
        Error(path, "\"components\" must be an array");
      } else {
        for (const auto& c : *it) ReadComponent(*go, c, path);
      }
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) {
        Error(path, "\"children\" must be an array");
      } else {
        for (const auto& child : *it) BuildObject(child, &go->transform(), path);
      }
    }
    // Children are reached through their parent, so only roots are listed, in file order.
    if (!parent) roots_.push_back(go);
    return go;
  }

  void ResolveLater(std::string path, std::function<bool(GameObject*)> assign) override {
    // where_ is copied now because it will name the last component read by the time ResolveAll
    // reports a problem.
    pending_.push_back({std::move(path), std::move(assign), where_});
  }

  // Call once every object of the file exists: a reference may point to an object listed further
  // down. One that fails is logged and the others are still resolved.
  void ResolveAll() {
    for (const PendingRef& p : pending_) {
      GameObject* target = Lookup(p.path);
      if (!target) {
        Error(p.where, fmt::format("no object at '{}'", p.path));
        continue;
      }
      if (!p.assign(target))
        Error(p.where, fmt::format("'{}' lacks the referenced component", p.path));
    }
  }

  const std::vector<GameObject*>& roots() const { return roots_; }

  void Error(const std::string& where, const std::string& message) {
    ++library_.errors_;
    Log::Error(fmt::format("Content error in {} at '{}': {}", source_, where, message));
  }

 private:
  struct PendingRef {
    std::string path;
    std::function<bool(GameObject*)> assign;
    std::string where;
  };

  void ReadObjectKeys(GameObject& go, const nlohmann::json& j, const std::string& path) {
    // The first bad key ends this block. With a faulty "position", the tag, layer and active state
    // already set stay, while rotation and scale are not read; the caller goes on to components
    // and children.
    try {
      if (j.contains("tag")) go.set_tag(j["tag"].get<std::string>());
      if (j.contains("layer")) {
        // Layers are bits of a 32-bit mask.
        const nlohmann::json& layer = j["layer"];
        // The fit is tested before get<int>, which converts without complaint: 4294967296 would
        // wrap to 0 and pass as a valid layer.
        if (!FitsIn<int>(layer) || layer.get<int>() < 0 || layer.get<int>() > 31)
          throw std::invalid_argument("\"layer\" must be a whole number from 0 to 31");
        go.set_layer(layer.get<int>());
      }
      if (j.contains("active")) go.SetActive(j["active"].get<bool>());
      Transform& t = go.transform();
      if (j.contains("position")) t.set_localPosition(j["position"].get<Vec3>());
      if (j.contains("rotation")) t.set_localRotation(j["rotation"].get<Quat>());
      if (j.contains("scale")) t.set_localScale(j["scale"].get<Vec3>());
    } catch (const std::exception& e) {
      Error(path, e.what());
    }
  }

  void ReadComponent(GameObject& go, const nlohmann::json& c, const std::string& path) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      Error(path, "a component entry needs a \"type\" name");
      return;
    }
    const std::string typeName = c["type"].get<std::string>();
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) {
      Error(path, fmt::format("unknown component type '{}'", typeName));
      return;
    }
    // On a template instance the entry overrides the component that is already there.
    Component* component = nullptr;
    // The match is on the exact type, so a derived component does not count. It also means that a
    // second entry of the same type on one object changes the first component rather than adding
    // another.
    for (const auto& existing : go.components()) {
      const Component& candidate = *existing;  // typeid of a plain reference: no side effects
      if (std::type_index(typeid(candidate)) == type->type) component = existing.get();
    }
    if (!component) component = &type->addTo(go);
    // Set before any field is read, since both the errors below and ResolveLater use it, as in
    // "Canvas/Timer:Text".
    where_ = path + ":" + typeName;
    // The JSON library keeps object keys sorted by name, so fields are applied in that order, not
    // in the order written.
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "enabled") {
        if (it->is_boolean()) {
          component->set_enabled(it->get<bool>());
        } else {
          Error(where_, "\"enabled\" must be true or false");
        }
        continue;
      }
      const FieldList<Component>::Field* field = nullptr;
      for (const auto& f : type->fields) {
        if (f.name == it.key()) field = &f;
      }
      if (!field) {
        Error(where_, fmt::format("unknown field '{}'", it.key()));
        continue;
      }
      std::string error;
      // Passing this build lets a reference field queue its path through ResolveLater instead of
      // needing its target now.
      if (!field->read(*component, it.value(), *this, error))
        Error(where_, fmt::format("{}: {}", it.key(), error));
    }
  }

  // The '@' form is tested first, so it works alike in scenes and templates.
  GameObject* Lookup(const std::string& path) const {
    if (!path.empty() && path[0] == '@')
      return library_.FindTemplate(std::string_view(path).substr(1));
    if (isTemplate_) {
      if (roots_.empty()) return nullptr;
      if (path.empty() || path == ".") return roots_.front();
      // The search starts below the root, so the path leaves out the root's own name.
      Transform* t = roots_.front()->transform().Find(path);
      return t ? &t->gameObject() : nullptr;
    }
    // "Canvas/Panel/Timer" splits into root "Canvas" and remainder "Panel/Timer". Without a slash,
    // substr up to npos yields the whole path as the root name.
    const auto slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    // Roots may share a name. A bare name takes the first; a longer path moves on to the next
    // namesake when the first has no such child.
    for (GameObject* root : roots_) {
      if (root->name() != rootName) continue;
      if (slash == std::string::npos) return root;
      if (Transform* t = root->transform().Find(std::string_view(path).substr(slash + 1)))
        return &t->gameObject();
    }
    return nullptr;
  }

  ContentLibrary& library_;
  Engine& engine_;
  std::string source_;
  bool isTemplate_;
  std::vector<GameObject*> roots_;
  std::vector<PendingRef> pending_;
  std::string where_;
};

bool ContentLibrary::Load(const std::filesystem::path& root) {
  root_ = root;
  auto buildList = ReadJsonFile(root / "scenes.json", kMaxBuildListBytes);
  if (!buildList) return false;
  std::vector<std::string> names;
  try {
    names = buildList->at("buildList").get<std::vector<std::string>>();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("Content error in scenes.json: {}", e.what()));
    ++errors_;
    return false;
  }
  engine_.scenes().SetBuildList(names);
  // The lambda holds this library's address, so the library must stay in place for as long as the
  // engine may build scenes.
  engine_.scenes().SetBuilder(
      [this](Engine&, const std::string& name) { return BuildSceneFile(name); });

  const auto dir = root / "templates";
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error code, a missing templates folder gives an empty loop instead of an exception,
  // and Load still succeeds.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());  // a stable order, whatever the file system says
  for (const auto& file : files) {
    if (auto j = ReadJsonFile(file, kMaxTemplateBytes))
      AddTemplate(*j, file.lexically_relative(dir).string());
  }
  return true;
}

GameObject* ContentLibrary::AddTemplate(const nlohmann::json& description,
                                        std::string_view sourceName) {
  ContentBuild build(*this, std::string(sourceName), true);
  GameObject* go = build.BuildObject(description, nullptr, "");
  if (!go) return nullptr;
  // Runs before this template is stored, so an "@Name" in it sees only templates added earlier.
  build.ResolveAll();
  Template t{go->name(), Ref<GameObject>(go), {}};
  if (auto it = description.find("labels"); it != description.end()) {
    try {
      // When the conversion throws, nothing is assigned: the template is kept without labels.
      t.labels = it->get<std::vector<std::string>>();
    } catch (const std::exception& e) {
      build.Error(go->name(), std::string("\"labels\" must be a list of names: ") + e.what());
    }
  }
  // Checked before the push, or the template would find itself. The duplicate is stored all the
  // same: lookups by name stop at the first, but TemplatesWithLabel can return both.
  if (FindTemplate(t.name))
    build.Error(t.name, "a template of this name exists already; the first one wins");
  templates_.push_back(std::move(t));
  return go;
}

GameObject* ContentLibrary::FindTemplate(std::string_view name) const {
  for (const Template& t : templates_) {
    if (t.name == name) return t.object.get();
  }
  return nullptr;
}

std::vector<GameObject*> ContentLibrary::TemplatesWithLabel(std::string_view label) const {
  std::vector<GameObject*> out;
  for (const Template& t : templates_) {
    if (std::find(t.labels.begin(), t.labels.end(), label) != t.labels.end()) {
      if (GameObject* go = t.object.get()) out.push_back(go);
    }
  }
  return out;
}

const std::vector<std::string>& ContentLibrary::LabelsOf(std::string_view templateName) const {
  for (const Template& t : templates_) {
    if (t.name == templateName) return t.labels;
  }
  return kNoLabels;
}

// The result tells only whether the "objects" array was there; faulty entries inside it are logged
// and still give true.
bool ContentLibrary::BuildScene(const nlohmann::json& description, std::string_view sourceName) {
  ContentBuild build(*this, std::string(sourceName), false);
  if (!description.is_object() || !description.contains("objects") ||
      !description["objects"].is_array()) {
    build.Error("", "a scene file needs an \"objects\" array");
    return false;
  }
  for (const auto& object : description["objects"]) build.BuildObject(object, nullptr, "");
  build.ResolveAll();
  // Waking is left until after ResolveAll so that components start with their references filled
  // in.
  for (GameObject* root : build.roots()) engine_.WakeIntoScene(*root);
  return true;
}

bool ContentLibrary::BuildSceneFile(const std::string& sceneName) {
  const auto file = root_ / "scenes" / (sceneName + ".json");
  // The file is read afresh on each build, so nothing is cached between visits to a scene.
  auto j = ReadJsonFile(file, kMaxSceneBytes);
  if (!j) return false;
  return BuildScene(*j, file.filename().string());
}

}  // namespace dz
