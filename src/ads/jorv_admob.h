// JorvAdmob: the second ads SDK, serving a banner (in place of the mediation banner while the
// remote values say so) and an app-open advert. Every operation on its adverts is queued and
// run on the main thread by a routine that takes one action every 0.05 s of real time,
// whichever thread queued it; the SDK's answers arrive on its worker thread and are queued.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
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
  float updateDelay = 0.05f;         // real seconds between two queued actions
  std::string appOpenID = "ca-test-appopen-0000";
  int appOpenRetryCount = 0;
  float screenDensity = 1;  // pixels per density-independent unit of this screen
  int bannerHeightDp = 50;  // of the banner last requested

  static JorvAdmob& FindOrCreate();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Init();
  // Any thread.
  void EnqueueOnMainThread(std::function<void()> action);
  size_t QueuedCount();
  void LoadBanner();
  void RequestBanner();
  int GetBannerHeightDp(int desiredDp) const;  // in pixels, despite its name
  void ShowBanner();
  void HideBanner();
  void SetHeight(const std::string& height);
  bool IsAppOpenAvailable() const;
  void LoadAppOpenAd();
  void ShowAppOpenAd();
  Routine DelayAction(std::function<void()> action, float delay);

  static void Fields(FieldList<JorvAdmob>& f) {
    f("bannerId", &JorvAdmob::bannerId)("anchoredBannerHeight", &JorvAdmob::anchoredBannerHeight)(
        "appOpenID", &JorvAdmob::appOpenID);
  }

 private:
  Routine TickUpdate();
  void OnAdEvent(const AdEvent& e);
  AdNetwork* Sdk() const { return AdNetwork::Second(); }
  std::mutex queueMutex_;
  std::deque<std::function<void()>> mainThreadQueue_;
  bool isListening_ = false;
};

}  // namespace dz
