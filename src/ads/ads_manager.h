// AdsManager: the one class game code asks for an advert. It forwards every request to the
// mediation controller and adds the game's side of it: stopping the game and muting it while
// an advert is about to appear, the loading and ad-break panels with their fixed waits, and
// the ad-break countdown on game time (it stands still while the game is stopped).
//
// A flow that stops the game gives it back the time scale it found when it ends, or when it
// is cut short (a new ad break, the facade going away), with its panel hidden and the sound
// on: no advert leaves the game frozen, and none un-pauses a game the player paused.
//
// The facade also answers the analytics start-up (AdsStartupSignal): it starts the second
// SDK, then hands the device's switches to the mediation controller and starts it.
#pragma once

#include <functional>
#include <string>

#include "analytics/ad_switches.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"

namespace dz {

class AdsManager : public Component {
 public:
  static inline Ref<AdsManager> instance;
  Ref<GameObject> AdLoadingPanel;
  Ref<GameObject> AdBreakPanel;
  bool disableAds = false;
  bool StopAdBreakAds = true;
  bool PauseAdBreakAds = true;
  static inline Event<> AdBreakTimerTick;
  // The ad break's count-down text is to be cleared (the break's advert is on its way).
  static inline Event<> AdBreakTimerCleared;
  float adBreakTimerCheck = 60;
  std::string _placeholder;
  // Headless runs answer the break panel themselves after this many real seconds; below 0
  // (the window) the player presses its button.
  float autoContinueBreakSeconds = -1;

  // The facade of the run, made when there is none (the app makes it before the first scene).
  static AdsManager& FindOrCreate();

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  void ShowMRec(const std::string& placement);
  void HideMRec();
  static void ShowBanner();
  static void HideBanner();
  static void ShowMaxBanner();
  static void HideMaxBanner();
  void ShowInterstitialAd(const std::string& placeholder, bool isTimerAd,
                          std::function<void()> onInterComplete = nullptr);
  void ShowRewardedAd(const std::string& placeholder, std::function<void()> onRewardComplete);
  void StartAdBreak();
  void ContinueADBreak();
  // Whether ShowRewardedAd would put a video on screen now.
  bool IsRewardedAdReady() const;
  // False in a run without an advert network (adverts off): no video will ever be shown.
  static bool HasAdvertNetwork();
  // For a rewarded button that found no video: tells the player so (the controller's
  // "Try Later" notice) and asks for one to load, so that a later press may find it.
  void TellNoRewardedAd();
  void LoadInterstitial();
  void RemoveAds();

  bool isLoadingPanelShown() const { return isLoadingPanelShown_; }
  bool isBreakPanelShown() const { return isBreakPanelShown_; }
  // A flow has stopped the game and not yet given it back.
  bool isHoldingGame() const { return gameHolds_ > 0; }
  // Ad breaks whose panel was shown this run (the session report reads it).
  static inline int adBreaksShown = 0;

  static void Fields(FieldList<AdsManager>& f) {
    f("AdLoadingPanel", &AdsManager::AdLoadingPanel)("AdBreakPanel", &AdsManager::AdBreakPanel)(
        "disableAds", &AdsManager::disableAds);
  }

 private:
  Routine ShowInterWithLoading(std::string placeholder, std::function<void()> onInterComplete);
  Routine AdBreakNew();
  Routine ContinueAdBreakFlow();
  Routine AutoContinue();
  void ShowInterWithBreak(const std::string& placeholder);
  void StartSecondSdk();
  void StartMediationController(const AdSwitches& switches);
  void SetLoadingPanel(bool shown);
  void SetBreakPanel(bool shown);
  void ClearTimerText();
  // Stops the game, remembering the time scale it found. Flows overlap (an ad break while the
  // end screen's interstitial waits): the scale to give back is the first flow's, or one that
  // someone else set while the game was held (a panel's button moving the game on).
  void HoldGame();
  // Ends one hold; the last gives the game back the scale it was found with, unless someone
  // else has set one meanwhile or the game has been paused since.
  void GiveGameBack();
  // Hides a cut-short flow's panels and gives the game its time scale and sound back.
  void ReleaseHeldGame();

  bool isLoadingPanelShown_ = false;
  bool isBreakPanelShown_ = false;
  int gameHolds_ = 0;              // flows that have stopped the game and not yet given it back
  float foundTimeScale_ = 1;       // the scale the holding flow found
  bool isBreakMrecShown_ = false;  // the break panel's MREC is up
};

}  // namespace dz
