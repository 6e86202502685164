/*
 * Turns marked-up text into styled stretches in one left-to-right pass. Walk does the scanning: it
 * asks ReadTag whether a '<' starts a known tag, keeps the open bold, italic and colour state, and
 * hands each plain stretch with its style to a callback. StripRichText and ParseRichText differ in
 * that callback, one joining the stretches and the other building runs, so both treat malformed
 * markup alike. Stretches are views into the input, and the callbacks copy them.
 */
#include "platform/ui/rich_text.h"

#include <array>
#include <cctype>
#include <utility>

namespace dz {
namespace {

constexpr Color Rgb(unsigned hex) {
  return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f,
          static_cast<float>((hex >> 8) & 0xFF) / 255.0f, static_cast<float>(hex & 0xFF) / 255.0f,
          1};
}

// The names rich text understands, with the values renderers of common engines give them
// (so "green" is #008000, not pure green).
constexpr std::array<std::pair<std::string_view, Color>, 22> kNamedColors{{
    {"aqua", Rgb(0x00FFFF)},    {"black", Rgb(0x000000)},     {"blue", Rgb(0x0000FF)},
    {"brown", Rgb(0xA52A2A)},   {"cyan", Rgb(0x00FFFF)},      {"darkblue", Rgb(0x0000A0)},
    {"fuchsia", Rgb(0xFF00FF)}, {"green", Rgb(0x008000)},     {"grey", Rgb(0x808080)},
    {"gray", Rgb(0x808080)},    {"lightblue", Rgb(0xADD8E6)}, {"lime", Rgb(0x00FF00)},
    {"magenta", Rgb(0xFF00FF)}, {"maroon", Rgb(0x800000)},    {"navy", Rgb(0x000080)},
    {"olive", Rgb(0x808000)},   {"orange", Rgb(0xFFA500)},    {"purple", Rgb(0x800080)},
    {"red", Rgb(0xFF0000)},     {"silver", Rgb(0xC0C0C0)},    {"white", Rgb(0xFFFFFF)},
    {"yellow", Rgb(0xFFFF00)},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, so bytes above 127 must pass
    // through unsigned char.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class TagKind { Bold, BoldEnd, Italic, ItalicEnd, Color, ColorEnd };

struct Tag {
  TagKind kind;
  Color color;    // for Color
  size_t length;  // characters of the tag, '<' to '>' inclusive
};

// The known tag starting at text[0] == '<', or nullopt when it is not one.
std::optional<Tag> ReadTag(std::string_view text) {
  const size_t close = text.find('>');
  if (close == std::string_view::npos) return std::nullopt;
  // The body runs to the first '>', even across another '<'. When '<' is doubled before a tag, the
  // first one therefore fails to match and stays literal, and the tag is read from the second.
  const std::string_view body = text.substr(1, close - 1);
  const size_t length = close + 1;
  if (EqualsIgnoreCase(body, "b")) return Tag{TagKind::Bold, {}, length};
  if (EqualsIgnoreCase(body, "/b")) return Tag{TagKind::BoldEnd, {}, length};
  if (EqualsIgnoreCase(body, "i")) return Tag{TagKind::Italic, {}, length};
  if (EqualsIgnoreCase(body, "/i")) return Tag{TagKind::ItalicEnd, {}, length};
  if (EqualsIgnoreCase(body, "/color")) return Tag{TagKind::ColorEnd, {}, length};
  constexpr std::string_view kColorPrefix = "color=";
  if (body.size() > kColorPrefix.size() &&
      EqualsIgnoreCase(body.substr(0, kColorPrefix.size()), kColorPrefix)) {
    if (auto color = ParseRichTextColor(body.substr(kColorPrefix.size()))) {
      return Tag{TagKind::Color, *color, length};
    }
  }
  return std::nullopt;
}

// Walks the text, calling emit(stretch, style) for each plain stretch.
template <class Emit>
void Walk(std::string_view text, Color baseColor, Emit&& emit) {
  std::vector<Color> colors{baseColor};  // the open colour tags; the base never pops
  int bold = 0, italic = 0;
  // Start of the text not yet emitted. It moves only past a recognised tag, so a literal '<' stays
  // inside its stretch.
  size_t plainStart = 0;
  size_t i = 0;
  auto flush = [&](size_t end) {
    if (end > plainStart)
      emit(text.substr(plainStart, end - plainStart), colors.back(), bold > 0, italic > 0);
  };
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    const std::optional<Tag> tag = ReadTag(text.substr(i));
    if (!tag) {
      ++i;  // literal '<'
      continue;
    }
    // Must come before the state changes, since the text so far belongs to the old style.
    flush(i);
    switch (tag->kind) {
      case TagKind::Bold:
        // A count rather than a flag, so after two opening tags and one closing tag the text is
        // still bold.
        ++bold;
        break;
      case TagKind::BoldEnd:
        // Held at zero, because a stray closing tag that reached -1 would cancel the next opening
        // one.
        bold = bold > 0 ? bold - 1 : 0;
        break;
      case TagKind::Italic:
        ++italic;
        break;
      case TagKind::ItalicEnd:
        italic = italic > 0 ? italic - 1 : 0;
        break;
      case TagKind::Color:
        colors.push_back(tag->color);
        break;
      case TagKind::ColorEnd:
        if (colors.size() > 1) colors.pop_back();
        break;
    }
    i += tag->length;
    plainStart = i;
  }
  flush(text.size());
}

}  // namespace

std::optional<Color> ParseRichTextColor(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    const std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float channels[4] = {0, 0, 0, 1};
    // Six digits run the loop three times and leave alpha at 1; eight also set alpha. The pair
    // "80" gives 8 * 16 + 0 = 128, about 0.502.
    for (size_t c = 0; c < hex.size() / 2; ++c) {
      const int high = HexDigit(hex[2 * c]), low = HexDigit(hex[2 * c + 1]);
      if (high < 0 || low < 0) return std::nullopt;
      channels[c] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
  }
  for (const auto& [name, color] : kNamedColors) {
    if (EqualsIgnoreCase(name, value)) return color;
  }
  return std::nullopt;
}

std::string StripRichText(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  Walk(text, Color::white(),
       [&](std::string_view stretch, Color, bool, bool) { plain.append(stretch); });
  return plain;
}

// The text must not point into the strings of out, which are overwritten while it is being read.
void ParseRichText(std::string_view text, Color baseColor, std::vector<TextRun>& out) {
  // Runs already in `out` are overwritten in place, so that their strings keep their storage.
  size_t count = 0;
  Walk(text, baseColor, [&](std::string_view stretch, Color color, bool bold, bool italic) {
    // Walk splits at each tag, even one that changes nothing, such as bold inside bold, so equal
    // neighbours are joined here. The last run is found through count, as entries beyond it are
    // leftovers from an earlier call.
    if (count > 0 && out[count - 1].color == color && out[count - 1].bold == bold &&
        out[count - 1].italic == italic) {
      out[count - 1].text.append(stretch);
      return;
    }
    if (count == out.size()) out.emplace_back();
    TextRun& run = out[count++];
    run.text.assign(stretch);
    run.color = color;
    run.bold = bold;
    run.italic = italic;
  });
  // Drops leftover runs when this text needs fewer than out held; empty text leaves out empty.
  out.resize(count);
}

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor) {
  std::vector<TextRun> runs;
  ParseRichText(text, baseColor, runs);
  return runs;
}

}  // namespace dz
