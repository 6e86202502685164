#include "platform/desktop/font_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace dz::desktop {
namespace {

namespace fs = std::filesystem;

TEST(FontFolderTest, TakesTheFirstFolderThatHoldsDejaVuSans) {
  test::TempFolder temp;
  const fs::path none = temp.Path() / "none";
  const fs::path boldOnly = temp.Path() / "bold-only";
  const fs::path first = temp.Path() / "first";
  const fs::path second = temp.Path() / "second";
  for (const fs::path& folder : {none, boldOnly, first, second}) fs::create_directories(folder);
  std::ofstream(boldOnly / "DejaVuSans-Bold.ttf") << "x";
  std::ofstream(first / "DejaVuSans.ttf") << "x";
  std::ofstream(second / "DejaVuSans.ttf") << "x";

  const struct {
    std::vector<fs::path> folders;
    fs::path found;
  } cases[] = {
      {{none, boldOnly, first, second}, first},
      {{second, first}, second},
      {{none, boldOnly}, none},  // none holds it: the first, for the message
      {{}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindFontFolder(c.folders), c.found) << c.folders.size() << " folders";
  }
}

// The game font is looked up by its own file; missing everywhere, the HUD falls back to DejaVu
// Sans, so the lookup must say so rather than name a file that is not there.
TEST(FontFolderTest, FindsTheGameFontOrSaysItIsMissing) {
  test::TempFolder temp;
  const fs::path dejaVuOnly = temp.Path() / "dejavu";
  const fs::path comfortaa = temp.Path() / "comfortaa";
  const fs::path regularOnly = temp.Path() / "regular-only";
  for (const fs::path& folder : {dejaVuOnly, comfortaa, regularOnly}) {
    fs::create_directories(folder);
  }
  std::ofstream(dejaVuOnly / "DejaVuSans.ttf") << "x";
  std::ofstream(comfortaa / kGameFontFile) << "x";
  std::ofstream(regularOnly / "Comfortaa-Regular.ttf") << "x";
  fs::create_directories(temp.Path() / "folder-in-its-place" / kGameFontFile);

  const struct {
    std::vector<fs::path> folders;
    fs::path found;
  } cases[] = {
      {{dejaVuOnly, regularOnly, comfortaa}, comfortaa / kGameFontFile},
      {{dejaVuOnly, regularOnly}, {}},
      {{temp.Path() / "folder-in-its-place"}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindGameFont(c.folders), c.found) << c.folders.size() << " folders";
  }
  EXPECT_EQ(FindFontFolder(std::vector{dejaVuOnly, comfortaa}, kGameFontFile), comfortaa);
}

}  // namespace
}  // namespace dz::desktop
