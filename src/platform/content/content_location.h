// Where the game's content folder is, without the source tree's path compiled in: beside the
// executable as installed (<prefix>/bin/deduzizo reads <prefix>/share/deduzizo; the build tree
// links build/share/deduzizo to the source tree's content/), then the prefix the build
// installs to. A folder holds the content when its build list, scenes.json, is there.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dz {

struct ContentSearch {
  std::optional<std::filesystem::path> found;  // the first place that holds the content
  std::vector<std::filesystem::path> looked;   // every place tried, in order
};

// The places to look, in order, for an executable at `executable`.
std::vector<std::filesystem::path> ContentPlaces(const std::filesystem::path& executable,
                                                 const std::filesystem::path& installedFolder);
bool HoldsContent(const std::filesystem::path& folder);
ContentSearch FindContent(std::span<const std::filesystem::path> places);
// This executable's places (through /proc/self/exe) and the build's installed folder.
ContentSearch FindInstalledContent();
// "no game content (scenes.json) in A, B; give the content folder with --content DIR"
std::string DescribeMissingContent(const ContentSearch& search);

}  // namespace dz
