#include "app/autopilot_menu.h"

#include <fmt/format.h>

#include <iterator>
#include <string_view>

#include "app/script_tap.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/ui/button.h"

namespace dz {
namespace {

constexpr double kPressInterval = 0.5;
// A button is pressed once it has been up this long, as a player's eye needs: a panel's
// first frame (its Start) comes before the press.
constexpr double kSeenFor = 0.25;

// Paths from the canvas of the first scene's and the main menu's panels.
constexpr std::string_view kMenuPath[] = {
    "Canvas/Menu/PlayButton",
    "Canvas/ModeSelection/ClassicModeButton",
    "Canvas/CharacterSelection/NextItemButton",
    "Canvas/CharacterSelection/NextButton",
    "Canvas/ChairSelection/NextButton",
    "Canvas/TableSelection/NextButton",
    "Canvas/ChipSelection/NextItemButton",
    "Canvas/ChipSelection/NextButton",
};

}  // namespace

bool AutopilotMenuPilot::Tick(double now, bool hasPlayer) {
  if (hasPlayer) return false;
  if (step_ >= static_cast<int>(std::size(kMenuPath)) || now < nextPressAt_) return true;
  const std::string_view path = kMenuPath[step_];
  GameObject* go = engine_.Find(path);  // only shown objects are found
  Button* button = go ? go->GetComponent<Button>() : nullptr;
  // Up for a player means a tap at its centre reaches it: no loading panel, advert or dialog
  // takes the tap instead.
  if (!button || !button->IsInteractable() || !WhyTapMisses(engine_, *button).empty()) {
    seenSince_ = -1;
    return true;
  }
  if (seenSince_ < 0) seenSince_ = now;
  if (now - seenSince_ < kSeenFor) return true;
  if (button->Click()) {
    seenSince_ = -1;
    Log::Message(fmt::format("Autopilot: pressed {}", path));
    ++step_;
    ++pressed_;
    nextPressAt_ = now + kPressInterval;
  }
  return true;
}

}  // namespace dz
