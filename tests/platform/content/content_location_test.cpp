/*
 * Checks how the game finds its content folder, in two stages. ContentPlaces turns the
 * executable's path and the installed folder into an ordered list of candidates, and FindContent
 * walks such a list, keeping both the match and the places it looked. The last test runs the whole
 * search for the build itself.
 */
#include "platform/content/content_location.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

TEST(ContentLocationTest, LooksBesideTheExecutableThenInTheInstalledFolder) {
  const struct {
    fs::path executable, installed;
    std::vector<fs::path> places;
  } cases[] = {
      {"/opt/dz/bin/deduzizo",
       "/usr/local/share/deduzizo",
       {"/opt/dz/share/deduzizo", "/usr/local/share/deduzizo"}},
      // The build tree: build/share/deduzizo links to the source tree's content.
      {"/src/build/tests/game_tests",
       "/usr/local/share/deduzizo",
       {"/src/build/share/deduzizo", "/usr/local/share/deduzizo"}},
      // Installed where it was built for: one place, not the same twice.
      {"/usr/local/bin/deduzizo", "/usr/local/share/deduzizo", {"/usr/local/share/deduzizo"}},
      // /proc/self/exe could not be read.
      {"", "/usr/share/deduzizo", {"/usr/share/deduzizo"}},
  };
  for (const auto& c : cases) {
    // The first place is the folder above the executable's own, plus share/deduzizo; the
    // executable's name plays no part, as game_tests shows. With no executable path, only the
    // installed folder is left.
    EXPECT_EQ(ContentPlaces(c.executable, c.installed), c.places) << c.executable;
  }
}

TEST(ContentLocationTest, TakesTheFirstPlaceWithABuildListAndNamesAllItTried) {
  test::TempFolder folder;
  const fs::path empty = folder.Path() / "empty";
  const fs::path unlisted = folder.Path() / "unlisted";  // scenes.json is a folder there
  const fs::path content = folder.Path() / "content";
  const fs::path later = folder.Path() / "later";
  // Creating unlisted/scenes.json as a folder also creates unlisted, giving a place where the name
  // exists but is not a file.
  for (const fs::path& place : {empty, unlisted / "scenes.json", content, later})
    fs::create_directories(place);
  std::ofstream(content / "scenes.json") << "{}";
  std::ofstream(later / "scenes.json") << "{}";

  const std::vector<fs::path> places{folder.Path() / "missing", empty, unlisted, content, later};
  const ContentSearch found = FindContent(places);
  ASSERT_TRUE(found.found);
  EXPECT_EQ(*found.found, content);
  // The search stops at its match: the four places up to and including content are listed, and
  // later is not, though it would also do.
  EXPECT_EQ(found.looked, std::vector<fs::path>(places.begin(), places.begin() + 4));

  const std::vector<fs::path> nowhere{folder.Path() / "missing", empty, unlisted};
  const ContentSearch missing = FindContent(nowhere);
  EXPECT_FALSE(missing.found);
  const std::string message = DescribeMissingContent(missing);
  for (const fs::path& place : nowhere) {
    EXPECT_NE(message.find(place.string()), std::string::npos) << message;
  }
  EXPECT_NE(message.find("--content"), std::string::npos) << message;
}

TEST(ContentLocationTest, TheBuildFindsItsOwnContent) {
  const ContentSearch search = FindInstalledContent();
  ASSERT_TRUE(search.found) << DescribeMissingContent(search);
  EXPECT_TRUE(fs::is_regular_file(*search.found / "catalogue.json"));
}

}  // namespace
}  // namespace dz
