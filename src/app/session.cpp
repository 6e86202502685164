#include "app/session.h"

#include <fmt/format.h>

#include <chrono>
#include <string>
#include <vector>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "ads/native_popups.h"
#include "analytics/country_checker.h"
#include "analytics/jorv_analysis_manager.h"
#include "analytics/jorv_remote_config.h"
#include "economy/deduzizo_data.h"
#include "platform/ads/ad_network.h"
#include "platform/content/assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/content/content.h"
#include "platform/content/content_location.h"
#include "platform/device/device.h"
#include "platform/device/device_profile.h"
#include "platform/device/network_state.h"
#include "platform/device/system_dialogs.h"
#include "platform/device/this_machine.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/navigation/navigation_service.h"
#include "platform/storage/prefs.h"
#include "platform/foundation/random.h"
#include "platform/content/settings.h"
#include "platform/services/analytics_service.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/remote_config_service.h"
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

// How long the last save of a run waits for another program that holds the store.
constexpr std::chrono::milliseconds kLastSaveWait{2000};

}  // namespace

// Retries a refused preference save about once a second, so that what the game saved while
// another program was writing to the store reaches it even when the game saves nothing more
// for a while. Frames rather than clock time: headless runs stay the same from run to run.
class RefusedSaveRetry final : public EngineSystem {
 public:
  explicit RefusedSaveRetry(PrefsStore& store) : store_(store) {}
  void EndFrame() override {
    if (!store_.IsSaveRefused()) return;
    if (++framesWaited_ < kFramesBetweenTries) return;
    framesWaited_ = 0;
    store_.Save();
  }

 private:
  static constexpr int kFramesBetweenTries = 60;
  PrefsStore& store_;
  int framesWaited_ = 0;
};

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
  if (contentRoot.empty()) {
    return SetupFailure{ExitCode::Failure, DescribeMissingContent(FindInstalledContent())};
  }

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
  SetUpServices(options);
  if (std::optional<SetupFailure> failure = SetUpAds(options)) return failure;

  // A run without sound is still a run; Load logged why and the sources play nothing.
  AudioClips::Load(contentRoot / "audio" / "clips.json");
  // Without the catalogue the road stays empty, but the rest of the game runs.
  DeduzIzoCatalogue::Load(contentRoot / "catalogue.json");

  engine_ = std::make_unique<Engine>();
  saveRetry_ = std::make_unique<RefusedSaveRetry>(*store_);
  engine_->AddSystem(saveRetry_.get());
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
  StartAnalytics();
  StartAds(options);
  if (!scenes.LoadImmediately(scene)) {
    return SetupFailure{ExitCode::Failure,
                        fmt::format("the scene '{}' could not be built", scene)};
  }
  return std::nullopt;
}

void Session::SetUpServices(const RunOptions& options) {
  // The run starts from the built-in values, however many runs this process has made.
  JorvRemoteConfig::ResetToDefaults();
  AdConstants::ResetSwitches();
  CountryCheck::CountryChecker::russiaCountry = false;

  BuildSettings settings = BuildSettings::Current();
  const bool isHeadless = options.isHeadless || options.isAutopilot || !options.scriptFile.empty();
  if (isHeadless) {
    // Headless runs are tests and balance runs: they reach only what the command line names.
    settings.ipGeolocationHost.clear();
    settings.remoteConfigUrl.clear();
    settings.analyticsCollectorUrl.clear();
  }
  if (!options.countryHost.empty()) settings.ipGeolocationHost = options.countryHost;
  if (!options.collectorUrl.empty()) settings.analyticsCollectorUrl = options.collectorUrl;

  AnalyticsServiceOptions analytics;
  analytics.dataFolder = DataFolder::Path();
  analytics.collectorUrl = settings.analyticsCollectorUrl;
  analytics_ = std::make_unique<AnalyticsService>(std::move(analytics));
  AnalyticsService::SetCurrent(analytics_.get());

  RemoteConfigSource source;
  source.url = settings.remoteConfigUrl;
  source.file = options.remoteConfigFile;
  remoteConfig_ = std::make_unique<RemoteConfigService>(std::move(source), DataFolder::Path());
  RemoteConfigService::SetCurrent(remoteConfig_.get());
  BuildSettings::SetCurrent(std::move(settings));
}

std::optional<SetupFailure> Session::SetUpAds(const RunOptions& options) {
  AdController::ResetStatics();
  AdsManager::adBreaksShown = 0;
  NativePopups::ClearRequests();
  // Headless the system's dialogs press their positive button themselves: nobody else can.
  systemDialogs_ = std::make_unique<SystemDialogs>();
  // In the window the player answers them (a script by a tap on the dialog's button).
  systemDialogs_->SetAnsweredByPlayer(!(options.isHeadless || options.isAutopilot));
  SystemDialogs::SetCurrent(systemDialogs_.get());
  if (options.isNoAds) return std::nullopt;
  AdNetworkSettings settings;
  const std::filesystem::path file = options.adsFile.empty()
                                         ? ContentPaths::Root() / "ads" / "test_network.json"
                                         : options.adsFile;
  if (const std::string problem = settings.ReadFile(file); !problem.empty()) {
    if (!options.adsFile.empty()) {
      return SetupFailure{ExitCode::BadArguments, "--ads: " + problem};
    }
    Log::Warning("The advert network keeps its built-in settings: " + problem);
  }
  settings.seed = options.seed;
  adNetwork_ = std::make_unique<AdNetwork>(settings);
  AdNetwork::SetCurrent(adNetwork_.get());
  // The second SDK answers by the same settings, from a generator of its own.
  settings.seed = options.seed + 1;
  secondAdNetwork_ = std::make_unique<AdNetwork>(std::move(settings));
  AdNetwork::SetSecond(secondAdNetwork_.get());
  return std::nullopt;
}

void Session::StartAds(const RunOptions& options) {
  // The facade survives scene changes; it is made before the first scene so that the
  // gameplay hub finds it when it starts the ad break.
  AdsManager& facade = AdsManager::FindOrCreate();
  facade.disableAds = options.isNoAds;
  // Headless, nobody presses the break panel's button: the run presses it after a second. In
  // the window the player does, or a script by a tap.
  const bool isHeadless = options.isHeadless || options.isAutopilot;
  facade.autoContinueBreakSeconds = isHeadless ? 1.f : -1.f;
  // Headless logs, and scripts in the window too, must not depend on the machine's network:
  // only the player's window reads it.
  const bool isPlayed = isHeadless || !options.scriptFile.empty();
  NetworkState::SetSource(options.isOffline ? NetworkState::Source::AlwaysOffline
                          : isPlayed        ? NetworkState::Source::AlwaysOnline
                                            : NetworkState::Source::ThisMachine);
}

void Session::StartAnalytics() {
  // Opened now, before the first frame, so the facade's dependency check answers on the next
  // frame; a log that cannot be opened leaves analytics off for the run (the check says so).
  std::string problem;
  if (!analytics_->OpenLog(&problem)) Log::Error("The analytics event log cannot be opened: " + problem);

  // The start-up object stands in for the first scene of the game's flow: it survives scene
  // changes, and the frames below let the facade finish its dependency check before the
  // first scene starts, so the scene's own events are not dropped. The number of frames is
  // fixed by the queue (the answer arrives on the next drain), so seeded runs stay the same.
  GameObject* startup = library_->FindTemplate("Analytics");
  if (!startup) {
    Log::Warning("No Analytics template in the content: this run sends no analytics");
    return;
  }
  GameObject* live = engine_->Instantiate(*startup);
  if (!live) return;
  DontDestroyOnLoad(*live);
  JorvAnalysisManager* facade = live->GetComponent<JorvAnalysisManager>();
  if (!facade) return;
  bool isInitialised = false;
  const auto token = facade->OnServiceInitialized.Add([&isInitialised] { isInitialised = true; });
  constexpr int kMaxStartupFrames = 10;
  for (int i = 0; i < kMaxStartupFrames && !isInitialised; ++i) engine_->Step(1.0 / 60.0);
  facade->OnServiceInitialized.Remove(token);
}

SessionTotals Session::Close() {
  SessionTotals totals;
  if (!isOpen_) return totals;
  engine_->Quit();  // saves the preferences, without waiting for a busy file
  if (store_->IsSaveRefused()) store_->SaveWaiting(kLastSaveWait);
  hasUnsavedPreferences_ = store_->HasUnsavedChanges();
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
  saveRetry_.reset();
  library_.reset();
  AdNetwork::SetCurrent(nullptr);
  AdNetwork::SetSecond(nullptr);
  secondAdNetwork_.reset();
  adNetwork_.reset();  // after the engine: the controller lets go of it as it goes
  SystemDialogs::SetCurrent(nullptr);
  NetworkState::SetSource(NetworkState::Source::AlwaysOnline);
  systemDialogs_.reset();
  // After the engine: its objects may still send events as they go. The log writes the rest.
  remoteConfig_.reset();
  analytics_.reset();
  CrashReporter::Uninstall();
  Log::SetFilter(LogLevel::Message);  // remote values may have turned it down
  Prefs::Detach();
  store_.reset();
  DataFolder::SetPath({});
  ContentPaths::SetRoot(previousContentRoot_);
}

}  // namespace dz
