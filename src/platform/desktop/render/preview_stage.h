// The preview stage: copies of models' looks that a menu's ModelPreview shows
// (ui/model_preview.h), kept out of the world. A copy holds only what makes a model's look
// (mesh renderers, character and creature looks, their animators) and sits under a root
// that stays inactive: the world's camera, its physics and its game code never see it. A
// renderer activates the root for the one draw of the preview and deactivates it again.
#pragma once

#include <functional>
#include <string_view>

namespace dz {
class Component;
class Engine;
class GameObject;
}  // namespace dz

namespace dz::desktop {

// A template by name, or null.
using TemplateFinder = std::function<const GameObject*(std::string_view name)>;
// The templates of the engine's content library (its AssetLoader's); none without one.
TemplateFinder TemplatesOf(const Engine& engine);

// "Template" or "Template/Path/To/Child": the object a ModelPreview names, or null.
const GameObject* FindPreviewModel(std::string_view model, const TemplateFinder& templates);

// A copy of `original`'s looks in the active scene, its root inactive. The copy of
// `original` itself is active, at the root's origin; objects inactive below it (a weapon
// not held) stay inactive; references between the copied looks
// point at the copies. The scene's change destroys it with the scene.
GameObject& MakePreviewCopy(Engine& engine, const GameObject& original);

// Whether the component is one a preview copy keeps.
bool IsLookComponent(const Component& component);

}  // namespace dz::desktop
