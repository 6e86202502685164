/*
 * Finds the folder that holds the game content. ContentPlaces lists the candidates in order of
 * preference, FindContent takes the first with a scenes.json, and the search result keeps the
 * folders tried so that DescribeMissingContent can name them.
 */
#include "platform/content/content_location.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace dz {

namespace fs = std::filesystem;

std::vector<fs::path> ContentPlaces(const fs::path& executable, const fs::path& installedFolder) {
  std::vector<fs::path> places;
  if (!executable.empty()) {
    // For /opt/x/bin/app this lies under /opt/x/share. Folding the ".." away also lets the
    // comparison below spot an identical installed folder.
    places.push_back((executable.parent_path() / ".." / "share" / "deduzizo").lexically_normal());
  }
  if (!installedFolder.empty() &&
      std::find(places.begin(), places.end(), installedFolder) == places.end()) {
    places.push_back(installedFolder);
  }
  return places;
}

bool HoldsContent(const fs::path& folder) {
  // With an error code, a folder that cannot be examined counts as holding no content instead of
  // throwing.
  std::error_code ec;
  return fs::is_regular_file(folder / "scenes.json", ec);
}

ContentSearch FindContent(std::span<const fs::path> places) {
  ContentSearch search;
  for (const fs::path& place : places) {
    search.looked.push_back(place);
    if (HoldsContent(place)) {
      search.found = place;
      break;
    }
  }
  return search;
}

ContentSearch FindInstalledContent() {
  std::error_code ec;
  const fs::path executable = fs::read_symlink("/proc/self/exe", ec);  // empty when it fails
  const std::vector<fs::path> places = ContentPlaces(executable, DEDUZIZO_INSTALLED_CONTENT);
  return FindContent(places);
}

std::string DescribeMissingContent(const ContentSearch& search) {
  std::string places;
  for (const fs::path& place : search.looked) {
    if (!places.empty()) places += ", ";
    places += place.string();
  }
  if (places.empty()) places = "(nowhere)";
  return fmt::format(
      "no game content (scenes.json) in {}; give the content folder with --content DIR", places);
}

}  // namespace dz
