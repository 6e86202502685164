// The HUD's vector icons, from content/ui/icons.json: an Image whose sprite is "icon:<name>"
// is drawn as that icon in the image's colour. The icons are rasterised once, white, into one
// texture (an atlas with mipmaps, so that they read at 16 to 256 pixels) when the HUD first
// draws with a GL context.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/desktop/render/gl_objects.h"
#include "platform/render/game_icon.h"

namespace dz::desktop {

// The sprite prefix that names an icon.
inline constexpr std::string_view kIconSpritePrefix = "icon:";

struct NamedIcon {
  std::string name;
  IconArt art;
};

// The icons of a parsed icons.json, by name; nullopt with the problem (naming the
// icon and its shape) in `error`.
std::optional<std::vector<NamedIcon>> ParseHudIcons(const nlohmann::json& description,
                                                    std::string& error);
// Reads and parses the file; a missing or bad file logs one line naming it and gives none.
std::vector<NamedIcon> LoadHudIcons(const std::filesystem::path& file);

// Where an icon lies in the atlas, in texture coordinates.
struct IconCell {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class HudIconAtlas {
 public:
  // Rasterises `icons` into a new texture; needs a current GL context. Valid until the
  // atlas or the context goes.
  void Build(const std::vector<NamedIcon>& icons);
  // The icon's cell; nullptr for a name the atlas lacks, logged the first time it is asked.
  const IconCell* Find(std::string_view name);
  GLuint texture() const { return texture_.id(); }

  static constexpr int kCellPixels = 128;   // each icon's square in the atlas
  static constexpr int kPaddingPixels = 8;  // kept clear around it, for the smaller mipmaps

 private:
  struct Entry {
    std::string name;
    IconCell cell;
  };
  std::vector<Entry> entries_;
  std::vector<std::string> unknown_;  // names already logged
  GlTexture texture_;
};

}  // namespace dz::desktop
