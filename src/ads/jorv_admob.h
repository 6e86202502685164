// JorvAdmob: the second ads SDK, serving a banner (in place of the mediation banner while the
// remote values say so) and an app-open advert. Every operation on its adverts, and every
// answer the SDK gives on its worker thread, goes through the engine's main-thread queue and
// runs at the start of the next frame; each holds a weak handle, so one that finds the
// object gone does nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"

namespace dz {

enum class BannerType {
  SimpleBanner,
  MediumRectangleBanner,
  IABBanner,
  leaderBoardBanner,
  AnchoredBannerAutoHeight,
  AnchoredBannerCustomHeight,
};

class JorvAdmob : public Component {
 public:
  static inline Ref<JorvAdmob> Instance;
  std::string bannerId = "ca-test-banner-0000";
  BannerType bannerSize = BannerType::SimpleBanner;
  float anchoredBannerHeight = 100;  // density-independent units
  std::string appOpenID = "ca-test-appopen-0000";
  int appOpenRetryCount = 0;
  float screenDensity = 1;  // pixels per density-independent unit of this screen
  int bannerHeightDp = 50;  // of the banner last requested

  static JorvAdmob& FindOrCreate();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void Init();
  // Any thread: runs `action` on the main thread while this object lives.
  void EnqueueOnMainThread(std::function<void()> action);
  void LoadBanner();
  void RequestBanner();
  int GetBannerHeightDp(int desiredDp) const;  // in pixels, despite its name
  void ShowBanner();
  void HideBanner();
  bool IsAppOpenAvailable() const;
  void LoadAppOpenAd();
  void ShowAppOpenAd();

  static void Fields(FieldList<JorvAdmob>& f) {
    f("bannerId", &JorvAdmob::bannerId)("anchoredBannerHeight", &JorvAdmob::anchoredBannerHeight)(
        "appOpenID", &JorvAdmob::appOpenID);
  }

 private:
  void OnAdEvent(const AdEvent& e);
  void OnBannerEvent(const AdEvent& e);
  void OnAppOpenEvent(const AdEvent& e);
  // Queues one of this object's own operations for the main thread.
  void Enqueue(void (JorvAdmob::*operation)());
  void ShowBannerNow();
  void HideBannerNow();
  void LoadAppOpenNow();
  void ShowAppOpenNow();
  Routine RetryAppOpenAfter(float delaySeconds);
  AdNetwork* Sdk() const { return AdNetwork::Second(); }
  bool isListening_ = false;
};

}  // namespace dz
