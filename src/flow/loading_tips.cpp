#include "flow/loading_tips.h"

#include <chrono>
#include <filesystem>
#include <vector>

#include <fmt/format.h>

#include "platform/content/content.h"
#include "platform/content/safe_file.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/ui/text.h"

namespace dz {
namespace {

// A few lines of text: a file beyond this is not a list of tips.
constexpr std::size_t kMaxTipsFileBytes = 64 * kKiB;

struct TipsCache {
  std::filesystem::path readFrom;
  std::vector<std::string> tips;
};

std::vector<std::string> ReadTips(const std::filesystem::path& file) {
  std::vector<std::string> tips;
  Checked<nlohmann::json> root = ReadJsonFileLimited(file, kMaxTipsFileBytes);
  if (!root) {
    Log::Error(root.error().message);
    return tips;
  }
  const nlohmann::json* list =
      root->is_object() && root->contains("tips") ? &(*root)["tips"] : nullptr;
  if (!list || !list->is_array()) {
    Log::Error(fmt::format("{}: expected a list of tips under \"tips\"", file.string()));
    return tips;
  }
  for (const nlohmann::json& tip : *list) {
    if (tip.is_string() && !tip.get_ref<const std::string&>().empty()) {
      tips.push_back(tip.get<std::string>());
    } else {
      Log::Error(fmt::format("{}: a tip that is not a text is skipped", file.string()));
    }
  }
  if (tips.empty()) Log::Error(fmt::format("{}: no tips", file.string()));
  return tips;
}

// Where this run's showings start: the wall clock's seconds, so that players see
// different tips first from run to run while the seeded generator is left alone.
unsigned FirstShowing() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

std::span<const std::string> LoadingTips() {
  static TipsCache cache;
  const std::filesystem::path file = ContentPaths::Root() / "ui" / "loading_tips.json";
  if (cache.readFrom != file) {
    cache.readFrom = file;
    cache.tips = ReadTips(file);
  }
  return cache.tips;
}

std::string_view LoadingTipAt(std::span<const std::string> tips, unsigned showing) {
  if (tips.empty()) return {};
  return tips[showing % tips.size()];
}

void LoadingTip::OnEnable() {
  static unsigned showing = FirstShowing();
  Text* text = gameObject().GetComponent<Text>();
  if (!text) return;
  text->text = std::string(LoadingTipAt(LoadingTips(), showing++));
}

DZ_REGISTER_COMPONENT(LoadingTip);

}  // namespace dz
