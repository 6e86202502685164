// What a tap at a screen point reaches, decided as the window hands out a press: a system
// dialog waiting for the player takes every tap; so do a full-screen advert and the ads
// facade's ad-break and advert-loading panels; the banner and the medium rectangle take the
// taps on their areas (platform/ui/advert_areas.h); the rest goes to the screen's UI
// (UiRaycast). Scripts and the autopilot press buttons through it, so they press only what a
// player could.
#pragma once

#include <string>

#include "platform/foundation/math.h"
#include "platform/ui/raycast.h"

namespace dz {

class Button;
class Engine;

struct TapTaker {
  std::string cover;  // what takes the tap before the UI ("the banner advert"), or empty
  UiHit ui;           // without a cover: what the UI gives the tap to
};

// Valid at any point between frames; it reflects the screen of the moment.
TapTaker FindTapTaker(Engine& engine, Vec2 screenPoint);

// Why a tap at the centre of `button` would not press it ("is covered by the banner advert",
// "is under 'LoadingPanel'", "is off the screen"), or empty when it would. The button is
// shown and interactable.
std::string WhyTapMisses(Engine& engine, const Button& button);

}  // namespace dz
