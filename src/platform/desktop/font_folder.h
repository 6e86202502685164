// Where DejaVu Sans, the HUD's and the labels' font, is installed. Looked up at run time
// among the folders the common distributions install it in (Debian's first), so that the
// build machine's path is not compiled in.
#pragma once

#include <filesystem>
#include <span>
#include <vector>

namespace dz::desktop {

// DejaVu Sans's folders, Debian's first.
std::span<const std::filesystem::path> KnownFontFolders();
// The first of `folders` that holds DejaVuSans.ttf; the first folder when none does, so that
// the missing font's message names the usual place.
std::filesystem::path FindFontFolder(std::span<const std::filesystem::path> folders);
// FindFontFolder(KnownFontFolders()), looked up once.
const std::filesystem::path& FontFolder();

}  // namespace dz::desktop
