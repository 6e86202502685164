// The HUD's look, from content/ui/skin.json: the palette the templates take their colours
// from, the corners' radii, the buttons' drop shadow and their press animation. Lengths are
// layout units of the canvases' reference resolution, scaled with the canvas.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/math.h"

namespace dz::desktop {

// The renderer itself draws only the shadow; the templates take the rest (see skin.json).
struct HudPalette {
  Color background, panel, panelEdge, primary, positive, danger, accent, special, neutral, text,
      mutedText;
  Color shadow{0, 0, 0, 0.5f};  // the built-in one, while no skin has been read
};

struct HudSkin {
  HudPalette palette;
  float buttonRadius = 26;       // layout units
  float panelRadius = 18;        // layout units
  Vec2 shadowOffset{0, -7};      // layout units, y up: below the button
  float shadowSoftness = 9;      // layout units the shadow fades out over
  float highlight = 0.08f;       // opacity of the lighter upper half of a button [Limit: 0..1]
  float pressedScale = 0.94f;    // a held button's size, of its own [Limit: 0.5..1]
  float pressedDarken = 0.8f;    // a held button's colour times this [Limit: 0..1]
  float releaseSeconds = 0.14f;  // real time a released button takes to ease back [Limit: 0..2]
};

// The skin of a parsed skin.json; nullopt with the problem (naming the key) in `error`.
std::optional<HudSkin> ParseHudSkin(const nlohmann::json& description, std::string& error);
// Reads and parses the file; a missing or bad file logs one line naming it and gives the
// built-in skin, so the HUD still draws.
HudSkin LoadHudSkin(const std::filesystem::path& file);

}  // namespace dz::desktop
