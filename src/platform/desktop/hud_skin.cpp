/*
 * Reads the HUD's colours and measures from JSON into a HudSkin. Each key in the tables is
 * required and checked, and the first problem ends the parse with a message, so a half-read skin
 * never gets out. Loading answers a failure of either the file or its contents with a
 * default-constructed skin, which lets the caller draw without checking for errors.
 */
#include "platform/desktop/hud_skin.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/content/json.h"
#include "platform/foundation/log.h"

namespace dz::desktop {
namespace {

constexpr std::size_t kMaxSkinFileBytes = 64 * 1024;

// Ties each JSON key to the palette member it fills. A colour added to HudPalette needs a row
// here, or it keeps its default whatever the file says.
constexpr struct {
  const char* key;
  Color HudPalette::*colour;
} kPaletteKeys[] = {
    {"background", &HudPalette::background}, {"panel", &HudPalette::panel},
    {"panelEdge", &HudPalette::panelEdge},   {"primary", &HudPalette::primary},
    {"positive", &HudPalette::positive},     {"danger", &HudPalette::danger},
    {"accent", &HudPalette::accent},         {"special", &HudPalette::special},
    {"neutral", &HudPalette::neutral},       {"text", &HudPalette::text},
    {"mutedText", &HudPalette::mutedText},   {"shadow", &HudPalette::shadow},
};

// A number at `key` within [low, high]; nullopt with the problem in `error`.
std::optional<float> NumberAt(const nlohmann::json& j, const char* key, float low, float high,
                              std::string& error) {
  const auto it = j.find(key);
  // The order matters: get<double>() throws on a value that is not a number, so the type is tested
  // first. The finite test is needed because a NaN would pass both comparisons. Both limits are
  // allowed values.
  if (it == j.end() || !it->is_number() || !std::isfinite(it->get<double>()) ||
      it->get<double>() < low || it->get<double>() > high) {
    error = fmt::format("\"{}\" must be a number from {} to {}", key, low, high);
    return std::nullopt;
  }
  return it->get<float>();
}

}  // namespace

std::optional<HudSkin> ParseHudSkin(const nlohmann::json& description, std::string& error) {
  if (!description.is_object()) {
    error = "the skin must be a JSON object";
    return std::nullopt;
  }
  HudSkin skin;
  const auto palette = description.find("palette");
  if (palette == description.end() || !palette->is_object()) {
    error = "\"palette\" must be an object of colours";
    return std::nullopt;
  }
  for (const auto& entry : kPaletteKeys) {
    const auto colour = palette->find(entry.key);
    std::optional<Color> parsed;
    if (colour != palette->end() && colour->is_string()) {
      parsed = ColorFromHex(colour->get<std::string>());
    }
    // Catches three cases with one message: a missing key, a value that is not a string, and a
    // string that ColorFromHex does not accept.
    if (!parsed) {
      error = fmt::format("\"palette\": \"{}\" must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"",
                          entry.key);
      return std::nullopt;
    }
    skin.palette.*entry.colour = *parsed;
  }
  constexpr float kMaxLength = 200;  // layout units: far past any corner a button could want
  // One row for each plain number, with its inclusive range. pressedScale stops at 0.5, so a held
  // button keeps at least half its size, and releaseSeconds may be 0, which HudRenderer takes as
  // no easing.
  const struct {
    const char* key;
    float HudSkin::*value;
    float low, high;
  } numbers[] = {
      {"buttonRadius", &HudSkin::buttonRadius, 0, kMaxLength},
      {"panelRadius", &HudSkin::panelRadius, 0, kMaxLength},
      {"shadowSoftness", &HudSkin::shadowSoftness, 0, kMaxLength},
      {"highlight", &HudSkin::highlight, 0, 1},
      {"pressedScale", &HudSkin::pressedScale, 0.5f, 1},
      {"pressedDarken", &HudSkin::pressedDarken, 0, 1},
      {"releaseSeconds", &HudSkin::releaseSeconds, 0, 2},
  };
  for (const auto& n : numbers) {
    const std::optional<float> value = NumberAt(description, n.key, n.low, n.high, error);
    // NumberAt has already filled `error`.
    if (!value) return std::nullopt;
    skin.*n.value = *value;
  }
  // Limited by magnitude, since either part may be negative: [0, -4] passes and [0, -250] does
  // not. The size is tested before the elements because indexing a const array past its end is
  // undefined.
  const auto offset = description.find("shadowOffset");
  if (offset == description.end() || !offset->is_array() || offset->size() != 2 ||
      !(*offset)[0].is_number() || !(*offset)[1].is_number() ||
      std::fabs((*offset)[0].get<double>()) > kMaxLength ||
      std::fabs((*offset)[1].get<double>()) > kMaxLength) {
    error = fmt::format("\"shadowOffset\" must be [x, y], each within {} units", kMaxLength);
    return std::nullopt;
  }
  skin.shadowOffset = {(*offset)[0].get<float>(), (*offset)[1].get<float>()};
  return skin;
}

HudSkin LoadHudSkin(const std::filesystem::path& file) {
  std::optional<nlohmann::json> j = ReadJsonFile(file, kMaxSkinFileBytes);
  // An unreadable file and a rejected one both end in the built-in values.
  if (!j) return HudSkin{};  // ReadJsonFile said why
  std::string error;
  std::optional<HudSkin> skin = ParseHudSkin(*j, error);
  if (!skin) {
    Log::Error(fmt::format("The HUD skin {} cannot be read ({}); drawing with the built-in one",
                           file.string(), error));
    return HudSkin{};
  }
  return *skin;
}

}  // namespace dz::desktop
