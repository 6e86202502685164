/*
 * Finds the object a preview names and copies its subtree in two passes. The first recreates the
 * objects with their look components and records which new id stands for which old one; the second
 * rewrites the copied references from that record. The originals are only read.
 */
#include "platform/desktop/render/preview_stage.h"

#include <vector>

#include "platform/animation/animator.h"
#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/render/character_look.h"
#include "platform/render/creature_look.h"
#include "platform/render/renderer.h"

namespace dz::desktop {

TemplateFinder TemplatesOf(const Engine& engine) {
  // The library is looked up once, here, and the finder keeps a plain pointer to it: it must not
  // be called after the library is gone. Without a library the finder is still callable and
  // answers null.
  const AssetLoader* loader = engine.FindService<AssetLoader>();
  const ContentLibrary* library = loader ? loader->library() : nullptr;
  if (!library) return [](std::string_view) -> const GameObject* { return nullptr; };
  return [library](std::string_view name) -> const GameObject* { return library->FindTemplate(name); };
}

const GameObject* FindPreviewModel(std::string_view model, const TemplateFinder& templates) {
  if (model.empty() || !templates) return nullptr;
  const size_t slash = model.find('/');
  // "Hero/Body/Arm" looks up "Hero", then "Body/Arm" below it. Without a slash the whole string is
  // the template's name; "Hero/" names nothing and gives null.
  const GameObject* root = templates(model.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  const std::string_view path = model.substr(slash + 1);
  if (path.empty()) return nullptr;
  const Transform* part = root->transform().Find(path);
  return part ? &part->gameObject() : nullptr;
}

bool IsLookComponent(const Component& c) {
  return dynamic_cast<const MeshRenderer*>(&c) || dynamic_cast<const CharacterLook*>(&c) ||
         dynamic_cast<const CreatureLook*>(&c) || dynamic_cast<const Animator*>(&c);
}

namespace {

struct Copied {
  const Component* from;
  Component* to;
  const ComponentType* type;
};

void CopyLooks(Engine& engine, const GameObject& from, Transform& under, RefRemap& remap,
               std::vector<Copied>& copied) {
  GameObject& copy = engine.CreateObject(from.name(), &under);
  copy.SetActive(from.activeSelf());
  Transform& t = copy.transform();
  t.set_localPosition(from.transform().localPosition());
  t.set_localRotation(from.transform().localRotation());
  t.set_localScale(from.transform().localScale());
  // Object and transform have ids of their own, and a copied field may refer to either.
  remap.Add(from.Id(), copy.Id());
  remap.Add(from.transform().Id(), t.Id());
  for (const auto& c : from.components()) {
    if (c->IsDestroying() || !IsLookComponent(*c)) continue;
    const ComponentType* type = ComponentRegistry::Find(*c);
    // Without a registered type there is neither a way to add the component nor a list of its
    // fields, so it is left out.
    if (!type) continue;
    Component& made = type->addTo(copy);
    // References copied here still point at the original's objects until MakePreviewCopy remaps
    // them.
    for (const auto& field : type->fields) field.copy(made, *c);
    made.set_enabled(c->enabled());
    remap.Add(c->Id(), made.Id());
    copied.push_back({c.get(), &made, type});
  }
  const Transform& source = from.transform();
  for (int i = 0; i < source.childCount(); ++i) {
    const GameObject& child = source.GetChild(i)->gameObject();
    if (!child.IsDestroying()) CopyLooks(engine, child, t, remap, copied);
  }
}

}  // namespace

GameObject& MakePreviewCopy(Engine& engine, const GameObject& original) {
  GameObject& root = engine.CreateObject("ModelPreviewStage");
  // Inactive before anything is added, so no copied component is ever active in the scene while
  // half built.
  root.SetActive(false);
  RefRemap remap;
  std::vector<Copied> copied;
  CopyLooks(engine, original, root.transform(), remap, copied);
  // The model shows, standing at the stage's origin, upright, whatever its place and state in
  // its template (a chip's template is kept hidden).
  Transform& model = *root.transform().GetChild(0);
  // The scale is left as copied. For a child model that is its own local scale, without its
  // parents'.
  model.gameObject().SetActive(true);
  model.set_localPosition(Vec3::zero());
  model.set_localRotation(Quat::identity());
  // Only after the whole tree is copied: a component may refer to an object copied later than
  // itself, such as a parent's to a child, whose new id is unknown until then.
  for (const Copied& c : copied) {
    for (const auto& field : c.type->fields) field.remap(*c.to, remap);
  }
  return root;
}

}  // namespace dz::desktop
