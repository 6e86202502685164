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

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/ui/button.h"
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
  Ref<Text> PlayerCash_Text;  // written by GameManager.UpdatePlayerCash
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
  HudButtons buttons;

  // The current HUD: set at creation, replaced by a later one; reads empty once destroyed.
  static inline Ref<UI_Handler> Instance;

  static constexpr float kNotificationSeconds = 3;  // game time; stops while paused

  void Awake() override { Instance = Ref<UI_Handler>(this); }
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

  // Each call starts its own banner routine and none is cancelled: overlapping notices show
  // the latest text, and the banner hides 3 s after the earliest of them started.
  void Notify_NotEnoughMoney(const std::string& msg) { StartRoutine(NotificationCorot(msg)); }
  void Notify_NoSpaceLeft(const std::string& msg) { StartRoutine(NotificationCorot(msg)); }
  Routine NotificationCorot(std::string message);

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
};

// Plays the ordinary button click through the scene's Sound_Manager; skipped without one.
void PlayClickSound();

}  // namespace dz
