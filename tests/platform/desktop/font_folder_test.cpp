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

}  // namespace
}  // namespace dz::desktop
