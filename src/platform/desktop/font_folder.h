// Where the fonts are installed: DejaVu Sans (the world labels', the overlay's and the
// HUD's fallback) and Comfortaa Bold (the game font the HUD draws with). Looked up at run
// time among the folders the common distributions install them in (Debian's first), so that
// the build machine's path is not compiled in.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace dz::desktop {

// DejaVu Sans's folders, Debian's first.
std::span<const std::filesystem::path> KnownFontFolders();
// Comfortaa's folders, Debian's first (fonts-comfortaa).
std::span<const std::filesystem::path> KnownGameFontFolders();
inline constexpr std::string_view kGameFontFile = "Comfortaa-Bold.ttf";

// The first of `folders` that holds `fileName`; the first folder when none does, so that
// the missing font's message names the usual place.
std::filesystem::path FindFontFolder(std::span<const std::filesystem::path> folders,
                                     std::string_view fileName = "DejaVuSans.ttf");
// FindFontFolder(KnownFontFolders()), looked up once.
const std::filesystem::path& FontFolder();
// Comfortaa Bold's file among `folders`; empty when none holds it.
std::filesystem::path FindGameFont(std::span<const std::filesystem::path> folders);
// FindGameFont(KnownGameFontFolders()), looked up once.
const std::filesystem::path& GameFontFile();

}  // namespace dz::desktop
