/*
 * Serves a banner and an app-open advert from the second advert network. Public requests are
 * posted to the main-thread queue and carried out there by private methods, so they have not taken
 * effect when the call returns. The network's answers arrive in OnAdEvent, which makes the first
 * requests once the SDK is initialised and later passes events on by format. A failed banner
 * brings up the mediation banner through AdsManager until a later load succeeds. The app-open
 * advert asks for its successor when it closes, and waits longer after each failed display.
 */
#include "ads/jorv_admob.h"

#include <fmt/format.h>
#include <cmath>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "ads/main_thread_listener.h"
#include "analytics/jorv_remote_config.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"

namespace dz {

DZ_REGISTER_COMPONENT(JorvAdmob);

namespace {

// The height of a banner of a fixed size, in density-independent units.
int StandardHeightDp(BannerType size) {
  switch (size) {
    case BannerType::MediumRectangleBanner: return 250;
    case BannerType::IABBanner: return 60;
    case BannerType::leaderBoardBanner: return 90;
    // Covers the simple banner and the automatic anchored one; RequestBanner works out the custom
    // height itself and does not come here for it.
    default: return 50;
  }
}

}  // namespace

JorvAdmob& JorvAdmob::FindOrCreate() {
  if (JorvAdmob* j = Instance.get()) return *j;
  GameObject& go = Engine::Current().CreateObject("JorvAdmob");
  DontDestroyOnLoad(go);
  return go.AddComponent<JorvAdmob>();
}

void JorvAdmob::Awake() {
  // The first object keeps the handle; a later one does not replace it.
  if (!Instance) Instance = Ref<JorvAdmob>(this);
}

void JorvAdmob::Update() {
  // Fed with real time, so the network's clock moves on while an advert flow holds the game at
  // time scale 0.
  if (AdNetwork* sdk = Sdk()) sdk->Advance(Time::S().realtimeSinceStartup);
}

void JorvAdmob::OnDestroy() {
  if (isListening_ && Sdk()) Sdk()->SetListener(nullptr);
  // Called directly and not through HideBanner: a queued operation would find this object gone and
  // leave the banner on screen.
  if (AdNetwork* sdk = Sdk()) sdk->Hide(AdFormat::Banner);
  if (Instance.get() == this) Instance.reset();
}

void JorvAdmob::EnqueueOnMainThread(std::function<void()> action) {
  MainThreadQueue::Post([self = Ref<JorvAdmob>(this), action = std::move(action)] {
    if (self.get()) action();
  });
}

// Takes a member function instead of a closure, so the operation is called on the object the weak
// handle finds when the queue runs, not on a stored raw pointer.
void JorvAdmob::Enqueue(void (JorvAdmob::*operation)()) {
  MainThreadQueue::Post([self = Ref<JorvAdmob>(this), operation] {
    if (JorvAdmob* live = self.get()) (live->*operation)();
  });
}

void JorvAdmob::Init() {
  isListening_ =
      StartNetwork(Sdk(), *this, &JorvAdmob::OnAdEvent, "No second advert network in this run");
}

void JorvAdmob::LoadBanner() { Enqueue(&JorvAdmob::RequestBanner); }

// Multiplies by the density and rounds to the nearest whole pixel, halves going to the even number
// by default: at density 1.5, 35 units are 52.5 and give 52.
int JorvAdmob::GetBannerHeightDp(int desiredDp) const {
  return static_cast<int>(std::nearbyint(screenDensity * static_cast<float>(desiredDp)));
}

void JorvAdmob::RequestBanner() {
  AdNetwork* sdk = Sdk();
  if (!sdk) return;
  sdk->Hide(AdFormat::Banner);
  if (bannerSize == BannerType::AnchoredBannerCustomHeight) {
    // The cast drops a fraction first: 90.8 counts as 90, which at density 3 is 270 pixels and
    // comes back as 90 units below.
    const int pixels = GetBannerHeightDp(static_cast<int>(anchoredBannerHeight));
    Log::Message(fmt::format("Final Height: {}", pixels));
    // The size takes density-independent units: the pixels go back through the density,
    // or a dense screen would get a banner that covers the HUD.
    bannerHeightDp = static_cast<int>(std::nearbyint(static_cast<float>(pixels) / screenDensity));
  } else {
    bannerHeightDp = StandardHeightDp(bannerSize);
  }
  Log::Message(bannerId);
  sdk->Show(AdFormat::Banner, bannerId, "Banner");
}

void JorvAdmob::ShowBanner() { Enqueue(&JorvAdmob::ShowBannerNow); }

void JorvAdmob::ShowBannerNow() {
  if (AdNetwork* sdk = Sdk()) sdk->Show(AdFormat::Banner, bannerId, "Banner");
}

void JorvAdmob::HideBanner() { Enqueue(&JorvAdmob::HideBannerNow); }

void JorvAdmob::HideBannerNow() {
  if (AdNetwork* sdk = Sdk()) sdk->Hide(AdFormat::Banner);
}

bool JorvAdmob::IsAppOpenAvailable() const { return Sdk() && Sdk()->IsReady(AdFormat::AppOpen); }

void JorvAdmob::LoadAppOpenAd() { Enqueue(&JorvAdmob::LoadAppOpenNow); }

void JorvAdmob::LoadAppOpenNow() {
  Log::Message(appOpenID);
  Log::Message("Loading the app open ad.");
  if (AdNetwork* sdk = Sdk()) sdk->Load(AdFormat::AppOpen, appOpenID);
}

void JorvAdmob::ShowAppOpenAd() { Enqueue(&JorvAdmob::ShowAppOpenNow); }

void JorvAdmob::ShowAppOpenNow() {
  // Readiness is tested when the queued call runs, not when it was asked for, since the advert may
  // have loaded or gone in between.
  if (IsAppOpenAvailable()) {
    Log::Message("Showing app open ad.");
    // Takes the game's MREC down before the full-screen advert; the Hidden event puts it back.
    AdController::HideMrecForAppOpen();
    Sdk()->Show(AdFormat::AppOpen, appOpenID, "AppOpen");
  } else {
    Log::Message("App open ad is not ready yet.");
    // Only loads: the advert is not shown when it arrives, so the caller has to ask again.
    LoadAppOpenAd();
  }
}

Routine JorvAdmob::RetryAppOpenAfter(float delaySeconds) {
  // Real seconds, so the retry also comes due while the game is stopped.
  co_await WaitForSecondsRealtime{delaySeconds};
  LoadAppOpenAd();
}

void JorvAdmob::OnAdEvent(const AdEvent& e) {
  // Nothing is requested before this answer, and each format only if its remote value is on.
  if (e.kind == AdEventKind::Initialised) {
    Log::Message("Second ads SDK initialised");
    if (JorvRemoteConfig::use_admob_banner) LoadBanner();
    if (JorvRemoteConfig::use_admob_appOpen) LoadAppOpenAd();
    return;
  }
  if (e.format == AdFormat::Banner) OnBannerEvent(e);
  if (e.format == AdFormat::AppOpen) OnAppOpenEvent(e);
}

void JorvAdmob::OnBannerEvent(const AdEvent& e) {
  switch (e.kind) {
    case AdEventKind::Loaded:
      // The mediation banner may be up from an earlier failure; it goes now so that two banners do
      // not share the screen.
      AdsManager::HideMaxBanner();
      Log::Message("Banner loaded");
      Log::Message(fmt::format("Banner Height in pixels: {}", GetBannerHeightDp(bannerHeightDp)));
      break;
    case AdEventKind::LoadFailed:
      Log::Message("Banner failed to load");
      // The mediation banner fills the gap while this one is asked for again every five game
      // seconds, until a load succeeds.
      AdsManager::ShowMaxBanner();
      Log::Message(fmt::format(
          "Banner load failed with code {}, domain TestNetwork, adapter TestNetworkAdapter",
          AdErrorCodeName(e.error)));
      // Asked again on this object's own game-time timer, which goes with it.
      Invoke("LoadBanner", 5, [self = Ref<JorvAdmob>(this)] {
        if (JorvAdmob* live = self.get()) live->LoadBanner();
      });
      break;
    default:
      break;
  }
}

void JorvAdmob::OnAppOpenEvent(const AdEvent& e) {
  switch (e.kind) {
    case AdEventKind::Loaded:
      Log::Message("App open ad loaded with response : TestNetwork");
      break;
    case AdEventKind::LoadFailed:
      Log::Error(fmt::format("app open ad failed to load an ad with error : {}",
                             AdErrorCodeName(e.error)));
      break;
    case AdEventKind::RevenuePaid:
      // Logged in millionths of the currency unit: revenue of 0.5 prints as 500000.
      Log::Message(fmt::format("App open ad paid {0} {1}.",
                               static_cast<int64_t>(e.impression.revenue * 1e6), "USD"));
      break;
    case AdEventKind::Displayed:
      Log::Message("App open ad full screen content opened.");
      // A successful display ends the run of failures, so the next failure waits two seconds
      // again.
      appOpenRetryCount = 0;
      break;
    case AdEventKind::Hidden:
      // The shown advert is used up, so the next one is requested right away to be ready in time.
      LoadAppOpenAd();
      Log::Message("App open ad full screen content closed.");
      AdController::ShowMrecAfterAppOpen();
      break;
    case AdEventKind::DisplayFailed: {
      AdConstants::IsAdWasShowing = false;
      Log::Error(fmt::format("App open ad failed to open full screen content with error : {}",
                             AdErrorCodeName(e.error)));
      ++appOpenRetryCount;
      // The count is raised first, so successive failures wait 2, 4, then 8 seconds. The retry
      // loads a new advert and does not show it.
      const float delay = std::pow(2.f, static_cast<float>(appOpenRetryCount));
      Log::Message(fmt::format("  Retrying app open in {0}s...", delay));
      StartRoutine(RetryAppOpenAfter(delay));
      break;
    }
    default:
      break;
  }
}

}  // namespace dz
