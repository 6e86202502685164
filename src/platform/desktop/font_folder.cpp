#include "platform/desktop/font_folder.h"

#include <system_error>

namespace dz::desktop {

namespace fs = std::filesystem;

std::span<const fs::path> KnownFontFolders() {
  static const fs::path folders[] = {
      "/usr/share/fonts/truetype/dejavu",    // Debian, Ubuntu (fonts-dejavu-core)
      "/usr/share/fonts/dejavu-sans-fonts",  // Fedora
      "/usr/share/fonts/TTF",                // Arch
      "/usr/share/fonts/dejavu",             // openSUSE, Alpine
      "/usr/local/share/fonts/dejavu",       // installed by hand
  };
  return folders;
}

fs::path FindFontFolder(std::span<const fs::path> folders) {
  for (const fs::path& folder : folders) {
    std::error_code ec;
    if (fs::is_regular_file(folder / "DejaVuSans.ttf", ec)) return folder;
  }
  return folders.empty() ? fs::path() : folders.front();
}

const fs::path& FontFolder() {
  static const fs::path folder = FindFontFolder(KnownFontFolders());
  return folder;
}

}  // namespace dz::desktop
