/*
 * Turns banner and app-open requests, and the SDK's answers to them, into queued actions that
 * TickUpdate runs in the order they came. Init installs the listener and starts the SDK; the
 * Initialised answer then loads the formats that the remote values switch on. From there OnAdEvent
 * drives the rest: a failed banner brings up the mediation banner and is requested again, and a
 * closed app-open advert is replaced by a new load.
 */
#include "ads/jorv_admob.h"

#include <fmt/format.h>
#include <cmath>
#include <exception>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "analytics/jorv_remote_config.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"

namespace dz {

DZ_REGISTER_COMPONENT(JorvAdmob);

JorvAdmob& JorvAdmob::FindOrCreate() {
  if (JorvAdmob* j = Instance.get()) return *j;
  GameObject& go = Engine::Current().CreateObject("JorvAdmob");
  DontDestroyOnLoad(go);
  return go.AddComponent<JorvAdmob>();
}

void JorvAdmob::Awake() {
  // The first object keeps the role; a later duplicate does not replace it.
  if (!Instance) Instance = Ref<JorvAdmob>(this);
}

void JorvAdmob::Start() { StartRoutine(TickUpdate()); }

void JorvAdmob::Update() {
  // Advancing on real time keeps answers coming while an advert flow has set the time scale to 0.
  if (AdNetwork* sdk = Sdk()) sdk->Advance(Time::S().realtimeSinceStartup);
}

void JorvAdmob::OnDestroy() {
  // Only the object that installed the listener removes it, so a duplicate that was never
  // initialised cannot cut off the active one.
  if (isListening_ && Sdk()) Sdk()->SetListener(nullptr);
  if (AdNetwork* sdk = Sdk()) sdk->Hide(AdFormat::Banner);
  if (Instance.get() == this) Instance.reset();
}

Routine JorvAdmob::TickUpdate() {
  while (true) {
    std::function<void()> action;
    {
      std::lock_guard lock(queueMutex_);
      if (!mainThreadQueue_.empty()) {
        // The action is moved out under the lock but run after its release. Actions may queue
        // further ones, as ShowAppOpenAd does through LoadAppOpenAd, and locking this mutex twice
        // on one thread would hang.
        action = std::move(mainThreadQueue_.front());
        mainThreadQueue_.pop_front();
      }
    }
    if (action) {
      // An exception leaving the coroutine would end the loop, and nothing queued afterwards would
      // run.
      try {
        action();
      } catch (const std::exception& e) {
        Log::Error(fmt::format("A queued advert action failed: {}", e.what()));
      }
    }
    co_await WaitForSecondsRealtime{updateDelay};
  }
}

void JorvAdmob::EnqueueOnMainThread(std::function<void()> action) {
  std::lock_guard lock(queueMutex_);
  mainThreadQueue_.push_back(std::move(action));
}

size_t JorvAdmob::QueuedCount() {
  std::lock_guard lock(queueMutex_);
  return mainThreadQueue_.size();
}

void JorvAdmob::Init() {
  AdNetwork* sdk = Sdk();
  if (!sdk) {
    Log::Message("No second advert network in this run");
    return;
  }
  // The answers come on the network's thread and wait in the queue like every other action.
  // The network delivers only while this object's Update advances it (the main thread waits
  // meanwhile), and OnDestroy takes the listener away, so `this` is alive for every call;
  // queued actions run in this object's own routine.
  sdk->SetListener([this](const AdEvent& e) { EnqueueOnMainThread([this, e] { OnAdEvent(e); }); });
  // The listener is in place before Initialize, so the Initialised answer cannot be missed.
  isListening_ = true;
  sdk->Initialize();
}

void JorvAdmob::LoadBanner() {
  EnqueueOnMainThread([this] { RequestBanner(); });
}

int JorvAdmob::GetBannerHeightDp(int desiredDp) const {
  // Rounds to the nearest whole pixel: 50 units at density 2.625 give 131.25, so 131.
  return static_cast<int>(std::nearbyint(screenDensity * static_cast<float>(desiredDp)));
}

void JorvAdmob::RequestBanner() {
  AdNetwork* sdk = Sdk();
  if (!sdk) return;
  // The old banner is taken down before one with a possibly different size is requested.
  sdk->Hide(AdFormat::Banner);
  switch (bannerSize) {
    case BannerType::MediumRectangleBanner:
      bannerHeightDp = 250;
      break;
    case BannerType::IABBanner:
      bannerHeightDp = 60;
      break;
    case BannerType::leaderBoardBanner:
      bannerHeightDp = 90;
      break;
    case BannerType::AnchoredBannerAutoHeight:
      bannerHeightDp = 50;
      break;
    case BannerType::AnchoredBannerCustomHeight: {
      // The cast drops any fraction of the setting first. A height of 100 at density 2.5 becomes
      // 250 pixels, and the division below brings it back to 100.
      const int pixels = GetBannerHeightDp(static_cast<int>(anchoredBannerHeight));
      Log::Message(fmt::format("Final Height: {}", pixels));
      // The size takes density-independent units: the pixels go back through the density,
      // or a dense screen would get a banner that covers the HUD.
      bannerHeightDp = static_cast<int>(std::nearbyint(static_cast<float>(pixels) / screenDensity));
      break;
    }
    default:
      bannerHeightDp = 50;
      break;
  }
  Log::Message(bannerId);
  sdk->Show(AdFormat::Banner, bannerId, "Banner");
}

void JorvAdmob::ShowBanner() {
  EnqueueOnMainThread([this] {
    // The SDK is looked up when the action runs, not when it is queued. A hide queued after this
    // show also runs after it.
    if (AdNetwork* sdk = Sdk()) sdk->Show(AdFormat::Banner, bannerId, "Banner");
  });
}

void JorvAdmob::HideBanner() {
  EnqueueOnMainThread([this] {
    if (AdNetwork* sdk = Sdk()) sdk->Hide(AdFormat::Banner);
  });
}

void JorvAdmob::SetHeight(const std::string& height) {
  try {
    // stof reads a leading number and ignores what follows, so "80dp" gives 80. Text without a
    // number, or one out of range, throws and the old height stays.
    anchoredBannerHeight = std::stof(height);
  } catch (const std::exception&) {
    Log::Warning("Banner height '" + height + "' is not a number; kept " +
                 std::to_string(anchoredBannerHeight));
  }
}

bool JorvAdmob::IsAppOpenAvailable() const { return Sdk() && Sdk()->IsReady(AdFormat::AppOpen); }

void JorvAdmob::LoadAppOpenAd() {
  EnqueueOnMainThread([this] {
    Log::Message(appOpenID);
    Log::Message("Loading the app open ad.");
    if (AdNetwork* sdk = Sdk()) sdk->Load(AdFormat::AppOpen, appOpenID);
  });
}

void JorvAdmob::ShowAppOpenAd() {
  EnqueueOnMainThread([this] {
    // Readiness is tested when the action's turn comes. If nothing is ready, only a load is
    // queued: the request is not remembered, and the advert waits for another call.
    if (IsAppOpenAvailable()) {
      Log::Message("Showing app open ad.");
      AdController::HideMrecForAppOpen();
      Sdk()->Show(AdFormat::AppOpen, appOpenID, "AppOpen");
    } else {
      Log::Message("App open ad is not ready yet.");
      LoadAppOpenAd();
    }
  });
}

Routine JorvAdmob::DelayAction(std::function<void()> action, float delay) {
  co_await WaitForSecondsRealtime{delay};
  if (action) action();
}

void JorvAdmob::OnAdEvent(const AdEvent& e) {
  if (e.kind == AdEventKind::Initialised) {
    Log::Message("Second ads SDK initialised");
    if (JorvRemoteConfig::use_admob_banner) LoadBanner();
    if (JorvRemoteConfig::use_admob_appOpen) LoadAppOpenAd();
    return;
  }
  if (e.format == AdFormat::Banner) {
    switch (e.kind) {
      case AdEventKind::Loaded:
        // The mediation banner may have been filling in after an earlier failure; it goes now so
        // that the two do not show together.
        AdsManager::HideMaxBanner();
        Log::Message("Banner loaded");
        Log::Message(fmt::format("Banner Height in pixels: {}", GetBannerHeightDp(bannerHeightDp)));
        break;
      case AdEventKind::LoadFailed:
        Log::Message("Banner failed to load");
        // ShowBanner would lead back to this SDK while use_admob_banner is on, so the mediation
        // banner is asked for directly.
        AdsManager::ShowMaxBanner();
        Log::Message(fmt::format(
            "Banner load failed with code {}, domain TestNetwork, adapter TestNetworkAdapter",
            AdErrorCodeName(e.error)));
        Invoke("LoadBanner", 5, [this] { LoadBanner(); });
        break;
      default:
        break;
    }
    return;
  }
  if (e.format != AdFormat::AppOpen) return;
  switch (e.kind) {
    case AdEventKind::Loaded:
      Log::Message("App open ad loaded with response : TestNetwork");
      break;
    case AdEventKind::LoadFailed:
      // No retry is scheduled here; the next ShowAppOpenAd finds nothing ready and queues a new
      // load.
      Log::Error(fmt::format("app open ad failed to load an ad with error : {}",
                             AdErrorCodeName(e.error)));
      break;
    case AdEventKind::RevenuePaid:
      // The amount is logged in millionths of the currency unit: revenue of 0.5 prints as 500000.
      Log::Message(fmt::format("App open ad paid {0} {1}.",
                               static_cast<int64_t>(e.impression.revenue * 1e6), "USD"));
      break;
    case AdEventKind::Displayed:
      Log::Message("App open ad full screen content opened.");
      // A successful display starts the back-off afresh, so the next failure waits 2 seconds
      // again.
      appOpenRetryCount = 0;
      break;
    case AdEventKind::Hidden:
      LoadAppOpenAd();
      Log::Message("App open ad full screen content closed.");
      AdController::ShowMrecAfterAppOpen();
      break;
    case AdEventKind::DisplayFailed: {
      AdConstants::IsAdWasShowing = false;
      Log::Error(fmt::format("App open ad failed to open full screen content with error : {}",
                             AdErrorCodeName(e.error)));
      ++appOpenRetryCount;
      // The count is raised first, so successive failures wait 2, 4, then 8 real seconds. The
      // action only reloads the advert; it does not show it.
      const float delay = std::pow(2.f, static_cast<float>(appOpenRetryCount));
      Log::Message(fmt::format("  Retrying app open in {0}s...", delay));
      StartRoutine(DelayAction([this] { LoadAppOpenAd(); }, delay));
      break;
    }
    default:
      break;
  }
}

}  // namespace dz
