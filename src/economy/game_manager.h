// GameManager: the gameplay scene's hub. It owns the player's cash (kept only in the
// preference store, shown in the HUD's cash text), the bought/sold/stolen counters, the
// respawn flow, the ad-break countdown text and the table game's end screens. One per
// gameplay scene. Others tell the player things through UI_Handler themselves.
#pragma once

#include <string>

#include "hud/ui_handler.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/ui/text.h"

namespace dz {

class BaseManager;
class DeduzIzoSpawner;

class GameManager : public Component {
 public:
  static constexpr const char* kPlayerCashKey = "PlayerCash";
  static constexpr const char* kBoughtKey = "DeduzIzoBoughtCount";
  static constexpr const char* kSoldKey = "DeduzIzoSoldCount";
  static constexpr const char* kStolenKey = "DeduzIzoStolenCount";
  static constexpr int kStartCredit = 1000;  // credited at every start of the scene
  static constexpr float kRespawnDelaySeconds = 1;
  static constexpr int kRewardedCash = 2000;  // what the HUD's rewarded-cash video gives

  Ref<Transform> RespawnPosition;
  Ref<GameObject> RespawnButton;
  int DeduzIzoBoughtCount = 0;
  int DeduzIzoSoldCount = 0;
  int DeduzIzoStolenCount = 0;
  Ref<UI_Handler> UI_MANAGER;
  Ref<Text> AdTimerText;
  Ref<GameObject> TimerBar;
  Ref<GameObject> ImmersiveAds;
  Ref<BaseManager> PlayerBase;
  Ref<DeduzIzoSpawner> roadSpawner;
  // The main player's object, which the respawn moves: set by whoever places the player's
  // character in the scene (the economy does not see the player).
  Ref<GameObject> MainPlayer;

  // The scene's hub: the last one created; reads empty once it is destroyed.
  static inline Ref<GameManager> instance;

  void Awake() override { instance = Ref<GameManager>(this); }
  void Start() override;
  // Saves what the frame changed (see RequestSave).
  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

  // The stored balance; there is no cached copy.
  int PlayerCash() const;
  void set_PlayerCash(int value);
  // Adds a signed amount, keeps the result within 0..INT_MAX, stores it (on disk by the end
  // of the frame) and repaints the HUD's cash label. Spenders check affordability first.
  void UpdatePlayerCash(int amount);

  void AddBought();
  void AddSold();
  void AddStolen();

  // The respawn button: a rewarded video ("player_respawn"); on reward the player's body is
  // switched off and Respawn follows a second later.
  void RespawnPlayer();
  // Puts the main player at RespawnPosition (position and rotation), switches its body on
  // again and hides the respawn button.
  void Respawn();

  // The ad-break countdown: "mm:ss" of the seconds left, rounded halves to even; empty
  // while the break is paused or stopped. Skipped without AdTimerText.
  void ShowAdTimer(float secondsLeft, bool pausedOrStopped);
  void ResetAdTimerUI();
  void UpdateAdTimerUI();  // the ads facade's tick: its seconds left, or empty while held
  static std::string FormatAdTimer(float secondsLeft);

  // The table game's end: the win or lose screen over a game slowed to a standstill
  // (time scale 0.001); the screen's buttons restore the time scale and reload the scene.
  void PlayerWin();
  void PlayerLose();
  static constexpr float kEndScreenTimeScale = 0.001f;

  static void Fields(FieldList<GameManager>& f);

 private:
  
  void BindRespawnButton();  // content cannot bind a click
  void CreditRewardedCash() { UpdatePlayerCash(kRewardedCash); }
  void ShowEndScreen(const Ref<GameObject> UI_Handler::*screen, const char* event);
  UI_Handler* Hud() const;
  void Count(int& counter, const char* key);
  // A save commits to disk and waits for it, and a busy frame changes the cash and the
  // counters several times: the changes of one frame share one save, at the end of the
  // frame (LateUpdate), or when the hub leaves the scene. Pausing and quitting save at once
  // (the engine does), so nothing is lost when the game goes to the background or ends.
  void RequestSave() { isSaveRequested_ = true; }
  void SaveIfRequested();

  bool isSaveRequested_ = false;
};

}  // namespace dz
