#include "app/session.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "economy/deduzizo_data.h"
#include "platform/content/assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/content/content.h"
#include "platform/device/device.h"
#include "platform/device/device_profile.h"
#include "platform/device/this_machine.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/navigation/navigation_service.h"
#include "platform/storage/prefs.h"
#include "platform/foundation/random.h"
#include "platform/content/settings.h"
#include "platform/storage/storage.h"

namespace dz {
namespace {

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined.empty() ? "(none)" : joined;
}

}  // namespace

OpenedSession Session::Open(const RunOptions& options) {
  std::unique_ptr<Session> session(new Session());
  if (std::optional<SetupFailure> failure = session->SetUp(options)) {
    return {nullptr, std::move(*failure)};  // the destructor undoes the part that was done
  }
  return {std::move(session), {}};
}

std::optional<SetupFailure> Session::SetUp(const RunOptions& options) {
  isOpen_ = true;
  previousContentRoot_ = ContentPaths::Root();
  if (!options.contentDir.empty()) ContentPaths::SetRoot(options.contentDir);
  const std::filesystem::path contentRoot = ContentPaths::Root();

  DataFolder::SetPath(options.dataDir);
  if (!DataFolder::Ensure()) {
    return SetupFailure{ExitCode::Failure,
                        fmt::format("cannot use the data folder {}", DataFolder::Path().string())};
  }

  store_ = PrefsStore::Open(DataFolder::Path() / "prefs.sqlite");
  Prefs::Attach(store_.get());

  Random::InitState(options.seed);

  // Missing settings switch the services off rather than stop the game; Load logged why.
  BuildSettings::SetCurrent(
      BuildSettings::Load(contentRoot / "settings.json").value_or(BuildSettings{}));

  DeviceInfo device = ReadThisMachine(DataFolder::Path());
  if (!options.deviceFile.empty()) {
    std::optional<DeviceInfo> profile = LoadDeviceProfile(options.deviceFile, device);
    if (!profile) {
      return SetupFailure{
          ExitCode::BadArguments,
          fmt::format("the device profile {} cannot be used", options.deviceFile.string())};
    }
    device = std::move(*profile);
  }
  Device::SetCurrent(std::move(device));

  // A run without sound is still a run; Load logged why and the sources play nothing.
  AudioClips::Load(contentRoot / "audio" / "clips.json");
  // Without the catalogue the road stays empty, but the rest of the game runs.
  DeduzIzoCatalogue::Load(contentRoot / "catalogue.json");

  engine_ = std::make_unique<Engine>();
  library_ = std::make_unique<ContentLibrary>(*engine_);
  if (!library_->Load(contentRoot)) {
    return SetupFailure{ExitCode::Failure,
                        fmt::format("cannot load the content from {}", contentRoot.string())};
  }
  // Loads by label read the templates of this library; the engine goes before it.
  engine_->Service<AssetLoader>().SetLibrary(library_.get());
  // Every scene's walkable geometry becomes its navigation mesh as the scene loads.
  engine_->Service<NavigationService>().BuildOnSceneLoad(true);
  SceneManager& scenes = engine_->scenes();
  // No scene named: the game starts as a player meets it, at the first scene.
  const std::string& scene =
      options.scene.empty() && !scenes.buildList().empty() ? scenes.buildList().front() : options.scene;
  if (scenes.BuildIndexOf(scene) < 0) {
    return SetupFailure{ExitCode::BadArguments,
                        fmt::format("unknown scene '{}'; the scenes are: {}", scene,
                                    JoinNames(scenes.buildList()))};
  }
  if (!scenes.LoadImmediately(scene)) {
    return SetupFailure{ExitCode::Failure,
                        fmt::format("the scene '{}' could not be built", scene)};
  }
  return std::nullopt;
}

SessionTotals Session::Close() {
  SessionTotals totals;
  if (!isOpen_) return totals;
  engine_->Quit();
  totals = ReadSessionTotals();
  TearDown();
  return totals;
}

Session::~Session() { TearDown(); }

void Session::TearDown() {
  if (!isOpen_) return;
  isOpen_ = false;
  // The engine goes first: its objects' OnDestroy hooks may still read the preferences.
  engine_.reset();
  library_.reset();
  Prefs::Detach();
  store_.reset();
  DataFolder::SetPath({});
  ContentPaths::SetRoot(previousContentRoot_);
}

}  // namespace dz
