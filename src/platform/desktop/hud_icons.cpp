/*
 * Turns a JSON description of named vector icons into one mipmapped OpenGL texture, and tells
 * which part of that texture holds a given name. Parsing is all or nothing: the first bad icon
 * rejects the set, and loading turns that into a logged error and an empty list. An empty list can
 * still be built, as one clear cell, and each lookup then gives nullptr. Lookups read what the
 * last build stored, so the build has to come first.
 */
#include "platform/desktop/hud_icons.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/content/json.h"
#include "platform/foundation/log.h"

namespace dz::desktop {
namespace {

constexpr std::size_t kMaxIconsFileBytes = 256 * 1024;
constexpr int kAtlasColumns = 8;

}  // namespace

std::optional<std::vector<NamedIcon>> ParseHudIcons(const nlohmann::json& description,
                                                    std::string& error) {
  if (!description.is_object()) {
    error = "the icons must be a JSON object";
    return std::nullopt;
  }
  const auto viewSize = description.find("viewSize");
  const auto icons = description.find("icons");
  if (icons == description.end() || !icons->is_object()) {
    error = "\"icons\" must be an object of named shape lists";
    return std::nullopt;
  }
  std::vector<NamedIcon> parsed;
  for (const auto& [name, shapes] : icons->items()) {
    // Each icon is read as a game icon of the shared view size, its shapes white unless they
    // say otherwise: the image's colour tints them.
    nlohmann::json art = {{"shapes", shapes}};
    // An absent viewSize stays absent in the icon's description too, which leaves the case to
    // ParseIconArt.
    if (viewSize != description.end()) art["viewSize"] = *viewSize;
    if (shapes.is_array()) {
      // The default fill goes into the copy in `art`; the caller's description stays as it was.
      for (nlohmann::json& shape : art["shapes"]) {
        if (shape.is_object() && !shape.contains("fill")) shape["fill"] = "#ffffff";
      }
    }
    std::optional<IconArt> icon = ParseIconArt(art, error);
    if (!icon) {
      error = fmt::format("icon \"{}\": {}", name, error);
      return std::nullopt;
    }
    parsed.push_back({name, std::move(*icon)});
  }
  return parsed;
}

std::vector<NamedIcon> LoadHudIcons(const std::filesystem::path& file) {
  std::optional<nlohmann::json> j = ReadJsonFile(file, kMaxIconsFileBytes);
  if (!j) return {};  // ReadJsonFile said why
  std::string error;
  std::optional<std::vector<NamedIcon>> icons = ParseHudIcons(*j, error);
  if (!icons) {
    Log::Error(fmt::format("The HUD icons {} cannot be drawn: {}", file.string(), error));
    return {};
  }
  // The move is needed: returning *icons plainly would copy the whole list.
  return std::move(*icons);
}

void HudIconAtlas::Build(const std::vector<NamedIcon>& icons) {
  entries_.clear();
  const int count = static_cast<int>(icons.size());
  const int columns = std::max(1, std::min(count, kAtlasColumns));
  // Rounds up. 10 icons give 8 columns and (10 + 7) / 8 = 2 rows, 1024 x 256 pixels; 3 icons give
  // one row of 3. The lower limits of 1 avoid a division by zero and an empty texture when there
  // are no icons.
  const int rows = std::max(1, (count + columns - 1) / columns);
  const int width = columns * kCellPixels, height = rows * kCellPixels;
  // White everywhere, clear where no icon is: the mipmaps then blend edges towards white,
  // not towards a dark fringe.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
  constexpr int kIconPixels = kCellPixels - 2 * kPaddingPixels;
  for (int i = 0; i < count; ++i) {
    const int cellX = (i % columns) * kCellPixels, cellY = (i / columns) * kCellPixels;
    const std::vector<uint8_t> icon = RasteriseIcon(icons[static_cast<size_t>(i)].art, kIconPixels);
    for (int y = 0; y < kIconPixels; ++y) {
      for (int x = 0; x < kIconPixels; ++x) {
        const uint8_t* from = &icon[(static_cast<size_t>(y) * kIconPixels + x) * 4];
        // A clear source pixel is skipped because its colour may not be white, and copying it
        // would undo the white background that the mipmaps rely on.
        if (from[3] == 0) continue;
        const size_t at = (static_cast<size_t>(cellY + kPaddingPixels + y) * width +
                           static_cast<size_t>(cellX + kPaddingPixels + x)) *
                          4;
        std::copy(from, from + 4, &rgba[at]);
      }
    }
    // The cell leaves out the padding. Icon 9 of 10 starts at pixel 136, 136, so u0 = 136 / 1024
    // and u1 = u0 + 112 / 1024.
    const float u0 = static_cast<float>(cellX + kPaddingPixels) / static_cast<float>(width);
    const float v0 = static_cast<float>(cellY + kPaddingPixels) / static_cast<float>(height);
    entries_.push_back({icons[static_cast<size_t>(i)].name,
                        {u0, v0, u0 + static_cast<float>(kIconPixels) / static_cast<float>(width),
                         v0 + static_cast<float>(kIconPixels) / static_cast<float>(height)}});
  }
  texture_.Create();
  glBindTexture(GL_TEXTURE_2D, texture_.id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  // This filter reads the mipmaps, so without the generated levels the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The pointer leads into entries_ and holds until the next Build.
const IconCell* HudIconAtlas::Find(std::string_view name) {
  for (const Entry& entry : entries_) {
    if (entry.name == name) return &entry.cell;
  }
  if (std::find(unknown_.begin(), unknown_.end(), name) == unknown_.end()) {
    unknown_.emplace_back(name);
    Log::Warning(fmt::format("The HUD has no icon \"{}\"; its image draws nothing", name));
  }
  return nullptr;
}

}  // namespace dz::desktop
