// What the simulated players share: pressing a HUD button as a thumb would (only when it is
// on screen), and telling the scene's own components from ones being destroyed.
#pragma once

#include "platform/core/ref.h"

namespace dz {

class Button;
class Component;
class Engine;

// Clicks the button when it is set and shown; true when the click was taken.
bool ClickIfShown(const Ref<Button>& ref);

// What a search of the engine's scene would find of an enabled component: not one being
// destroyed this frame, nor one of another engine.
bool IsInScene(const Engine& engine, const Component& c);

}  // namespace dz
