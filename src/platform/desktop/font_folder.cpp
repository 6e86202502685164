/*
 * Looks for font files in fixed lists of install folders and remembers the answers for the rest of
 * the process. FindFontFolder searches whichever list it is given; FontFolder and GameFontFile run
 * their search on the first call only, so a font installed later goes unnoticed until a restart.
 */
#include "platform/desktop/font_folder.h"

#include <system_error>

namespace dz::desktop {

namespace fs = std::filesystem;

std::span<const fs::path> KnownFontFolders() {
  // Static because the returned span only points at the array, which must outlive the call.
  static const fs::path folders[] = {
      "/usr/share/fonts/truetype/dejavu",    // Debian, Ubuntu (fonts-dejavu-core)
      "/usr/share/fonts/dejavu-sans-fonts",  // Fedora
      "/usr/share/fonts/TTF",                // Arch
      "/usr/share/fonts/dejavu",             // openSUSE, Alpine
      "/usr/local/share/fonts/dejavu",       // installed by hand
  };
  return folders;
}

std::span<const fs::path> KnownGameFontFolders() {
  static const fs::path folders[] = {
      "/usr/share/fonts/truetype/comfortaa",  // Debian, Ubuntu (fonts-comfortaa)
      "/usr/share/fonts/aajohan-comfortaa",   // Fedora
      "/usr/share/fonts/TTF",                 // Arch
      "/usr/share/fonts/truetype",            // openSUSE
      "/usr/local/share/fonts/comfortaa",     // installed by hand
  };
  return folders;
}

fs::path FindFontFolder(std::span<const fs::path> folders, std::string_view fileName) {
  for (const fs::path& folder : folders) {
    // With an error code, an absent or unreadable folder counts as a miss instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(folder / fileName, ec)) return folder;
  }
  return folders.empty() ? fs::path() : folders.front();
}

const fs::path& FontFolder() {
  static const fs::path folder = FindFontFolder(KnownFontFolders());
  return folder;
}

fs::path FindGameFont(std::span<const fs::path> folders) {
  // The search falls back to the first folder even without a match, so the joined path is tested
  // again below.
  const fs::path file = FindFontFolder(folders, kGameFontFile) / kGameFontFile;
  std::error_code ec;
  return fs::is_regular_file(file, ec) ? file : fs::path();
}

const fs::path& GameFontFile() {
  static const fs::path file = FindGameFont(KnownGameFontFolders());
  return file;
}

}  // namespace dz::desktop
