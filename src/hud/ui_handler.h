// UI_Handler: the gameplay HUD. It owns the context buttons (buy, pick, place, sell,
// steal), the timed notification banner, the backpack, settings and pause panels with the
// game's time scale, and the rewarded-cash button; and it holds every widget that other
// gameplay components drive (cash text, attack button, table-game buttons, hearts, pop-ups,
// win and lose screens, rewarded-chip dialogues). One per gameplay scene, reached through
// Instance.
//
// The pause state of the scene is the pair (time scale, isPaused): opening the backpack,
// settings or pause panel sets time scale 0 and isPaused, closing any of them through its
// toggle sets time scale 1 and clears isPaused.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hud/cash_counter.h"
#include "hud/hud_action.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/foundation/math.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dz {

// The scene's buttons that open and close the HUD's panels and ask for rewards. A content
// file cannot bind a click to an operation, so the HUD wires these itself when it starts;
// any of them may be left empty.
struct HudButtons {
  Ref<Button> openBackPack;   // ToggleBackPackPanel(true)
  Ref<Button> closeBackPack;  // ToggleBackPackPanel(false)
  Ref<Button> openSettings;   // ToggleSettingsPanel(true)
  Ref<Button> closeSettings;  // ToggleSettingsPanel(false)
  Ref<Button> openPause;      // TogglePausePanel(true)
  Ref<Button> rewardedCash;   // RewardedCashBtn_GamePlay()
  Ref<Button> watchChipAd;    // in ChipAdDialogue; the rewarded-chip pads bind it
  Ref<Button> openIndex;      // ToggleIndexPanel(true)
  Ref<Button> closeIndex;     // ToggleIndexPanel(false)

  static void Fields(FieldList<HudButtons>& f) {
    f("openBackPack", &HudButtons::openBackPack)("closeBackPack", &HudButtons::closeBackPack)(
        "openSettings", &HudButtons::openSettings)("closeSettings", &HudButtons::closeSettings)(
        "openPause", &HudButtons::openPause)("rewardedCash", &HudButtons::rewardedCash)(
        "watchChipAd", &HudButtons::watchChipAd)("openIndex", &HudButtons::openIndex)(
        "closeIndex", &HudButtons::closeIndex);
  }
};

class UI_Handler : public Component {
 public:
  // Widgets, all set by the scene; none is created at run time.
  Ref<Text> PlayerCash_Text;  // counts towards the cash GameManager.UpdatePlayerCash shows
  Ref<GameObject> CashPanel;  // the cash display, popped when a purchase or a sale pays
  Ref<Button> BuyButton;      // context buttons ...
  Ref<Button> PickDeduzIzoBtn;
  Ref<Button> PlaceDeduzIzoBtn;
  Ref<Button> SellDeduzIzoBtn;
  Ref<Button> StealDeduzIzoBtn;  // ... shown and bound through the Toggle operations
  Ref<Button> PlayerAttack_Btn;  // shown while a weapon is equipped
  Ref<Button> PlayButton;        // sit down at a table; shown by the chair zone
  Ref<Button> ExitButton;        // stand up from the table; shown while seated
  Ref<GameObject> Notification_obj;
  Ref<Text> Notification_Text;
  Ref<GameObject> BackPack_Panel;
  Ref<GameObject> SettingsPanel;  // carries a Settings_Panel
  Ref<GameObject> PausePanel;     // carries a PausePanel
  Ref<GameObject> IndexPanel;     // the DeduzIzo index; looking it up does not stop the game
  // True while a panel that stops the game is open: backpack, settings, pause, and the win
  // and lose screens (which the table game's end sets).
  bool isPaused = false;
  Ref<GameObject> PlayerControls;  // joystick, look pad and action buttons; hidden while seated
  Ref<GameObject> ChipAdDialogue;
  Ref<GameObject> AlreadyHaveChipAdDialogue;
  std::vector<Ref<GameObject>> AlreadyRewardGrantedPNGs;  // one picture per chip id
  Ref<GameObject> RewardGrantedDialog;
  std::vector<Ref<GameObject>> RewardGrantedPNGs;  // one picture per chip id
  // The table game's pop-ups. Plain objects until their components exist; a scene path to
  // the object stays valid when they become references to those components.
  Ref<GameObject> TurnPopupUI;
  Ref<GameObject> Health;  // the heart display of the table game
  std::vector<Ref<GameObject>> playerHeartIcons;
  std::vector<Ref<GameObject>> aiHeartIcons;
  Ref<GameObject> adCountdown;
  Ref<GameObject> tossAnimation;
  Ref<GameObject> winScreen;
  Ref<GameObject> loseScreen;
  Ref<Text> turnLabel;    // whose turn it is, shown with the hearts for the whole turn
  Ref<Text> winSummary;   // the middle of the win screen: what the game was won by
  Ref<Text> loseSummary;  // the middle of the lose screen
  Ref<GameObject> AdFillBar;  // fills while the player waits at a rewarded chip
  Ref<Text> aiHeartsLabel;    // over the opponent's hearts: its name when the table knows it
  // The player's base lock on the HUD: a radial fill of the lock still to run and "0:42".
  Ref<GameObject> BaseLock_obj;
  Ref<Image> BaseLockFill;
  Ref<Text> BaseLockText;
  // A world burst (a BurstEffect on a world object), moved to where an action happened and
  // shown again, so that it puffs there.
  Ref<GameObject> ActionPuff;
  HudButtons buttons;

  // The current HUD: set at creation, replaced by a later one; reads empty once destroyed.
  static inline Ref<UI_Handler> Instance;

  static constexpr float kNotificationSeconds = 3;  // game time; stops while paused

  void Awake() override { Instance = Ref<UI_Handler>(this); }
  // Runs the visual-only motion: the cash count and pop, the banner's slide.
  void Update() override;
  // Binds the panel buttons of `buttons`. The table buttons (Play, Exit) and the settings
  // panel's start are wired by the gameplay scene's flow (HudWiring).
  void Start() override;

  // Shows or hides a context button. Enabling replaces its click with `onClick` (none when
  // empty); disabling drops it. The listener is the binder's: it captures weak handles to
  // what it acts on and does nothing once they are gone; the binder hides the button when
  // the contact that showed it ends.
  void ToggleBuyButton(bool enable, std::function<void()> onClick = nullptr);
  void ToggleDeduzIzo_PickBtn(bool enable, std::function<void()> onClick = nullptr);
  void ToggleDeduzIzo_PlaceBtn(bool enable, std::function<void()> onClick = nullptr);
  void ToggleDeduzIzo_StealBtn(bool enable, std::function<void()> onClick = nullptr);
  void ToggleDeduzIzo_SellBtn(bool enable, std::function<void()> onClick = nullptr);

  // Each call starts its own banner routine and none is cancelled; the banner slides in,
  // shows the latest text and slides out to hide 3 s after the latest notice started (a
  // notice during another keeps the banner up from where it stands).
  void Notify_NotEnoughMoney(const std::string& msg) { StartRoutine(NotificationCorot(msg)); }
  void Notify_NoSpaceLeft(const std::string& msg) { StartRoutine(NotificationCorot(msg)); }
  Routine NotificationCorot(std::string message);
  // How far the banner is slid in, 0 .. 1 (visual only).
  float noticeShownShare() const;

  // Shows the player's cash: the display counts to `balance` over CashCounter::kCountSeconds
  // (at once the first time), written with `format`. The cash itself is the caller's.
  using CashFormat = std::string (*)(float);
  void ShowPlayerCash(int balance, CashFormat format);
  int shownCash() const { return cashCounter_.shown(); }
  // The cash display's size now, 1 at rest; above 1 during a pop.
  float cashPopScale() const;

  // The action's sound, a pop of the cash display when it paid or cost, and the world puff
  // at `where` (world position). Visual and audible only: nothing of the game changes.
  void PlayActionFeedback(HudAction action, Vec3 where);
  // How often each action was answered since the HUD was made.
  int actionFeedbackCount(HudAction action) const {
    return actionCounts_[static_cast<size_t>(action)];
  }

  // The player's base locked, `secondsLeft` of `lockSeconds` still to run.
  void ShowBaseLock(int secondsLeft, int lockSeconds);
  // The player's base open: an empty ring and kOpenLockText.
  void ShowBaseOpen();
  // "0:42" for 42 seconds, "2:00" for 120; never below "0:00".
  static std::string LockCountdownText(int secondsLeft);
  static constexpr const char* kOpenLockText = "OPEN";

  // Button handlers of the panels. Opening stops the game (time scale 0, isPaused);
  // closing resumes it.
  void ToggleBackPackPanel(bool toggle);
  void ToggleSettingsPanel(bool toggle);
  void TogglePausePanel(bool toggle);
  // The index is only looked at: it neither stops the game nor holds the ad break.
  void ToggleIndexPanel(bool toggle);
  // From the pause panel: swaps it for the settings panel; the game stays stopped.
  void GoSettingFromPause();
  // From the pause panel: as closing it through TogglePausePanel(false), without the click.
  void ResumeGame();

  // The rewarded-cash video: 2000 cash.
  void RewardedCashBtn_GamePlay();
  // The rewarded-cash video's reward: raises rewardedCashGranted (the hub credits it).
  void GiveReward();
  Event<> rewardedCashGranted;

  static void Fields(FieldList<UI_Handler>& f);

 private:
  void ToggleContextButton(const Ref<Button>& button, bool enable, std::function<void()> onClick);
  // Adds one click handler that calls `handler` on this HUD while it lives.
  void Bind(const Ref<Button>& button, std::function<void(UI_Handler&)> handler);
  void AdvanceCash(float realSeconds);
  void AdvanceNotice(float gameSeconds);
  void PlaceNotice();
  void ShowLockState(float fill, std::string text);

  CashCounter cashCounter_;
  CashFormat cashFormat_ = nullptr;
  float cashPopAge_ = -1;  // seconds into the pop; below 0 while none runs
  std::array<int, kHudActionCount> actionCounts_{};
  uint64_t noticeCount_ = 0;  // notices started; a routine hides only the latest
  float noticeAge_ = 0;       // game seconds since the latest notice (re)started
  float noticeHeadStart_ = 0;  // seconds of slide-in it found done (see NoticeShownShare)
  bool noticeUp_ = false;
  bool noticeRestKnown_ = false;
  Vec2 noticeRest_;  // the banner's authored place
};

// Plays the ordinary button click through the scene's Sound_Manager; skipped without one.
void PlayClickSound();

}  // namespace dz
