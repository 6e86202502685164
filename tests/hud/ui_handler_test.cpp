#include "hud/ui_handler.h"
#include "platform/content/content.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "analytics/jorv_remote_config.h"
#include "economy/deduzizo_data.h"
#include "economy/game_manager.h"
#include "flow/settings_panel.h"
#include "flow/hud_test_scene.h"
#include "flow/settings_panel.h"
#include "platform/audio/audio_clip.h"
#include "platform/camera/camera.h"
#include "platform/content/assets.h"
#include "platform/core/time.h"
#include "platform/render/burst_effect.h"
#include "platform/foundation/log.h"
#include "platform/ui/advert_areas.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_area.h"
#include "platform/ui/ui_test_scene.h"
#include "support/audio_recording.h"
#include "support/game_world.h"

namespace dz {
namespace {

using test::HudScene;

class UiHandlerTest : public ::testing::Test {
 protected:
  AudioRecording audio;  // the settings panel pauses the process-wide listener
  Engine engine;
  HudScene scene{engine};
  UI_Handler& hud = scene.hud();
};

// A notice during another shows its text at once and keeps the banner up for its own three
// seconds: the earlier notice's end does not take the later one away.
TEST_F(UiHandlerTest, ALaterNoticeShowsItsTextAndHoldsTheBannerForItsOwnTime) {
  hud.Notify_NotEnoughMoney("NOT ENOUGH MONEY");
  EXPECT_TRUE(scene.IsShown("Notification"));
  engine.RunFor(1.0);
  hud.Notify_NoSpaceLeft("NOT ENOUGH SPACE IN YOUR BASE");
  const Text& text = scene.Get<Text>("Notification/NotificationText");
  EXPECT_EQ(text.text, "NOT ENOUGH SPACE IN YOUR BASE");
  EXPECT_FLOAT_EQ(hud.noticeShownShare(), 1);  // it was in place and stays there
  engine.RunFor(2.1);  // 3.1 s: the first notice's time is over
  EXPECT_TRUE(scene.IsShown("Notification"));
  EXPECT_FLOAT_EQ(hud.noticeShownShare(), 1);
  engine.RunFor(0.8);  // 2.9 s after the second: on its way out
  EXPECT_TRUE(scene.IsShown("Notification"));
  EXPECT_GT(hud.noticeShownShare(), 0);
  EXPECT_LT(hud.noticeShownShare(), 1);
  engine.RunFor(0.2);  // 3.1 s after the second
  EXPECT_FALSE(scene.IsShown("Notification"));
}

// The banner slides down into its place, holds there and slides back up out of sight; once
// hidden it rests at its authored place again.
TEST_F(UiHandlerTest, ANoticeSlidesInHoldsAndSlidesOut) {
  RectTransform& banner = scene.Get<RectTransform>("Notification");
  const Vec2 rest = banner.anchoredPosition;
  hud.Notify_NotEnoughMoney("NOT ENOUGH MONEY");
  engine.Step(1.0 / 60);
  struct Case {
    double at;  // seconds since the notice
    float minShare, maxShare;
  };
  const Case cases[] = {{0.05, 0.05f, 0.9f}, {0.15, 0.5f, 0.999f}, {0.3, 1, 1},
                        {1.5, 1, 1},         {2.8, 0.3f, 0.999f},  {2.95, 0.001f, 0.5f}};
  double now = 1.0 / 60;
  for (const Case& c : cases) {
    engine.RunFor(c.at - now);
    now = c.at;
    const float share = hud.noticeShownShare();
    EXPECT_GE(share, c.minShare) << c.at;
    EXPECT_LE(share, c.maxShare) << c.at;
    EXPECT_TRUE(scene.IsShown("Notification")) << c.at;
    EXPECT_EQ(banner.anchoredPosition.x, rest.x);
    // Out of sight above the screen at share 0: its depth below the top plus its height.
    const float hiddenRise = -rest.y + banner.sizeDelta.y;
    EXPECT_NEAR(banner.anchoredPosition.y, rest.y + (1 - share) * hiddenRise, 0.01f) << c.at;
  }
  engine.RunFor(0.1);
  EXPECT_FALSE(scene.IsShown("Notification"));
  EXPECT_EQ(banner.anchoredPosition.y, rest.y);
}

// A notice coming while the banner slides out brings it back from where it stands.
TEST_F(UiHandlerTest, ANoticeDuringTheSlideOutTurnsTheBannerBackWithoutAJump) {
  hud.Notify_NotEnoughMoney("NOT ENOUGH MONEY");
  engine.RunFor(2.85);
  const float leaving = hud.noticeShownShare();
  ASSERT_GT(leaving, 0);
  ASSERT_LT(leaving, 1);
  hud.Notify_NoSpaceLeft("NOT ENOUGH SPACE IN YOUR BASE");
  EXPECT_NEAR(hud.noticeShownShare(), leaving, 1e-4f);
  engine.RunFor(0.3);
  EXPECT_FLOAT_EQ(hud.noticeShownShare(), 1);
  EXPECT_TRUE(scene.IsShown("Notification"));
}

// The banner's three seconds are game time: whatever stops the game holds it.
TEST_F(UiHandlerTest, ANoticeWaitsOutAStoppedGame) {
  const struct {
    const char* how;
    std::function<void()> stop, resume;
  } stops[] = {
      {"the pause panel", [&] { ASSERT_TRUE(scene.Click("PauseButton")); },
       [&] { ASSERT_TRUE(scene.Click("PausePanel/Window/ResumeButton")); }},
      {"time scale 0", [] { Time::set_timeScale(0); }, [] { Time::set_timeScale(1); }},
  };
  for (const auto& s : stops) {
    SCOPED_TRACE(s.how);
    hud.Notify_NotEnoughMoney(" SOMEONE IS STEALING YOUR DEDUZIZO");
    EXPECT_EQ(scene.Get<Text>("Notification/NotificationText").text,
              " SOMEONE IS STEALING YOUR DEDUZIZO");
    s.stop();
    engine.RunFor(10.0);
    EXPECT_TRUE(scene.IsShown("Notification"));
    s.resume();
    engine.RunFor(2.9);
    EXPECT_TRUE(scene.IsShown("Notification"));
    engine.RunFor(0.2);
    EXPECT_FALSE(scene.IsShown("Notification"));
  }
}

TEST_F(UiHandlerTest, HidingAContextButtonDropsItsHandler) {
  int clicks = 0;
  const auto count = [&clicks] { ++clicks; };
  const struct {
    const char* path;
    void (UI_Handler::*toggle)(bool, std::function<void()>);
  } buttons[] = {
      {"BuyButton", &UI_Handler::ToggleBuyButton},
      {"PickButton", &UI_Handler::ToggleDeduzIzo_PickBtn},
      {"PlaceButton", &UI_Handler::ToggleDeduzIzo_PlaceBtn},
      {"StealButton", &UI_Handler::ToggleDeduzIzo_StealBtn},
      {"SellButton", &UI_Handler::ToggleDeduzIzo_SellBtn},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.path);
    clicks = 0;
    std::invoke(b.toggle, hud, true, count);
    EXPECT_TRUE(scene.Click(b.path));
    EXPECT_EQ(clicks, 1);
    std::invoke(b.toggle, hud, false, nullptr);
    EXPECT_FALSE(scene.IsShown(b.path));
    scene.Object(b.path).SetActive(true);  // even shown again by hand, a click acts on nothing
    scene.Click(b.path);
    EXPECT_EQ(clicks, 1);
    // Enabled without a listener, the button shows and its click does nothing.
    std::invoke(b.toggle, hud, true, nullptr);
    EXPECT_TRUE(scene.IsShown(b.path));
    EXPECT_EQ(scene.Get<Button>(b.path).onClick.Count(), 0);
  }
}

// A context button acts for whoever showed it last: a new offer replaces the one before.
TEST_F(UiHandlerTest, AContextButtonActsForTheLatestOffer) {
  std::vector<std::string> acted;
  hud.ToggleDeduzIzo_PickBtn(true, [&acted] { acted.push_back("first slot"); });
  hud.ToggleDeduzIzo_PickBtn(true, [&acted] { acted.push_back("second slot"); });
  ASSERT_TRUE(scene.Click("PickButton"));
  EXPECT_EQ(acted, (std::vector<std::string>{"second slot"}));
}

// Each way of opening and closing a panel: open stops the game, close resumes it.
TEST_F(UiHandlerTest, PanelsStopTheGameWhileOpenAndResumeItWhenClosed) {
  const struct {
    const char* name;
    std::vector<const char*> open;  // buttons clicked in turn
    const char* shown;              // the panel open at the end
    const char* close;
  } cases[] = {
      {"backpack", {"BackPackButton"}, "BackPackPanel", "BackPackPanel/CloseButton"},
      {"settings", {"SettingsButton"}, "SettingsPanel", "SettingsPanel/Window/CloseButton"},
      {"pause", {"PauseButton"}, "PausePanel", "PausePanel/Window/ResumeButton"},
      {"pause then settings",
       {"PauseButton", "PausePanel/Window/SettingsButton"},
       "SettingsPanel",
       "SettingsPanel/Window/CloseButton"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* button : c.open) ASSERT_TRUE(scene.Click(button)) << button;
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(hud.isPaused);
    for (const char* panel : {"BackPackPanel", "SettingsPanel", "PausePanel"})
      EXPECT_EQ(scene.IsShown(panel), std::string(panel) == c.shown) << panel;
    const float before = Time::time();
    engine.RunFor(0.5);
    EXPECT_EQ(Time::time(), before);

    ASSERT_TRUE(scene.Click(c.close));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(hud.isPaused);
    EXPECT_FALSE(scene.IsShown(c.shown));
    engine.RunFor(0.5);
    EXPECT_GT(Time::time(), before);
  }
}

TEST_F(UiHandlerTest, BackPackCloseHonoursTheRemoteInterstitialSwitchEitherWay) {
  // The interstitial itself belongs to the ads facade; the switch must not change how the
  // panel closes.
  for (bool interstitial : {true, false}) {
    JorvRemoteConfig::Intr_bck_pack_pnl_clos = interstitial;
    hud.ToggleBackPackPanel(true);
    hud.ToggleBackPackPanel(false);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(hud.isPaused);
    EXPECT_FALSE(scene.IsShown("BackPackPanel"));
  }
  JorvRemoteConfig::ResetToDefaults();
}

// The shipped gameplay scene, which places the HUD from its template.
TEST(GameplayHudTemplateTest, TheGameplaySceneBuildsCleanlyAroundIt) {
  namespace fs = std::filesystem;
  const fs::path content = ContentPaths::BuiltIn();
  LogCapture log;
  JorvRemoteConfig::ResetToDefaults();
  ASSERT_TRUE(AudioClips::Load(content / "audio" / "clips.json"));
  ASSERT_TRUE(DeduzIzoCatalogue::Load(content / "catalogue.json"));
  test::GameWorld world;
  Engine& engine = world.engine();
  ContentLibrary library(engine);
  ASSERT_TRUE(library.Load(content));
  ASSERT_NE(library.FindTemplate("GameplayHud"), nullptr);
  Assets::SetLibrary(&library);
  ASSERT_TRUE(engine.scenes().LoadImmediately("GamePlay"));
  engine.Step(1.0 / 60);

  EXPECT_EQ(library.errorCount(), 0);
  for (const LogRecord& r : log.Records()) EXPECT_NE(r.level, LogLevel::Error) << r.text;
  UI_Handler* hud = UI_Handler::Instance.get();
  ASSERT_NE(hud, nullptr);
  GameManager* hub = GameManager::instance.get();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->UI_MANAGER.get(), hud);
  EXPECT_EQ(hud->gameObject().name(), "Canvas");

  const std::pair<const char*, bool> references[] = {
      {"PlayerCash_Text", bool(hud->PlayerCash_Text)},
      {"BuyButton", bool(hud->BuyButton)},
      {"PickDeduzIzoBtn", bool(hud->PickDeduzIzoBtn)},
      {"PlaceDeduzIzoBtn", bool(hud->PlaceDeduzIzoBtn)},
      {"SellDeduzIzoBtn", bool(hud->SellDeduzIzoBtn)},
      {"StealDeduzIzoBtn", bool(hud->StealDeduzIzoBtn)},
      {"PlayerAttack_Btn", bool(hud->PlayerAttack_Btn)},
      {"PlayButton", bool(hud->PlayButton)},
      {"ExitButton", bool(hud->ExitButton)},
      {"Notification_obj", bool(hud->Notification_obj)},
      {"Notification_Text", bool(hud->Notification_Text)},
      {"BackPack_Panel", bool(hud->BackPack_Panel)},
      {"SettingsPanel", bool(hud->SettingsPanel)},
      {"PausePanel", bool(hud->PausePanel)},
      {"PlayerControls", bool(hud->PlayerControls)},
      {"ChipAdDialogue", bool(hud->ChipAdDialogue)},
      {"AlreadyHaveChipAdDialogue", bool(hud->AlreadyHaveChipAdDialogue)},
      {"RewardGrantedDialog", bool(hud->RewardGrantedDialog)},
      {"TurnPopupUI", bool(hud->TurnPopupUI)},
      {"Health", bool(hud->Health)},
      {"adCountdown", bool(hud->adCountdown)},
      {"tossAnimation", bool(hud->tossAnimation)},
      {"winScreen", bool(hud->winScreen)},
      {"loseScreen", bool(hud->loseScreen)},
      {"AdFillBar", bool(hud->AdFillBar)},
  };
  for (const auto& [name, resolved] : references) EXPECT_TRUE(resolved) << name;
  for (const auto* icons : {&hud->playerHeartIcons, &hud->aiHeartIcons,
                            &hud->AlreadyRewardGrantedPNGs, &hud->RewardGrantedPNGs}) {
    EXPECT_EQ(icons->size(), 3u);
    for (const Ref<GameObject>& icon : *icons) EXPECT_TRUE(icon);
  }
  // The hub's own paths into the canvas, and its start credit shown in the HUD's cash text.
  ASSERT_TRUE(hub->AdTimerText && hub->TimerBar && hub->RespawnButton);
  const Transform* lookPad = hud->PlayerControls->transform().Find("LookPad");
  ASSERT_NE(lookPad, nullptr);
  const auto* settings = hud->SettingsPanel->GetComponent<Settings_Panel>();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->lookPad.get(), lookPad->gameObject().GetComponent<TouchArea>());
  EXPECT_EQ(&hub->AdTimerText->transform().parent()->gameObject(), hub->TimerBar.get());
  EXPECT_EQ(hud->PlayerCash_Text->text, "1k$");
  hud->GiveReward();  // the rewarded-cash video's reward, which the hub credits
  EXPECT_EQ(hub->PlayerCash(), 3000);
  engine.RunFor(CashCounter::kCountSeconds + 0.1);  // the display counts up to it
  EXPECT_EQ(hud->PlayerCash_Text->text, "3k$");
  AudioClips::Clear();
}

// On landscape phone screens every HUD control lies on the screen, apart from the others and
// from the bottom banner, and takes its own taps; the free right half of the screen drives
// the look pad.
TEST_F(UiHandlerTest, LandscapeLayoutKeepsControlsApartAndTappable) {
  const char* const controls[] = {"PlayerControls/AttackButton",
                                  "PlayerControls/JumpButton",
                                  "PlayerControls/SprintButton",
                                  "BuyButton",
                                  "PickButton",
                                  "PlaceButton",
                                  "SellButton",
                                  "StealButton",
                                  "RespawnButton",
                                  "PlayButton",
                                  "ExitButton",
                                  "PauseButton",
                                  "SettingsButton",
                                  "BackPackButton",
                                  "IndexButton",
                                  "RewardedCashButton",
                                  "Cash",
                                  "TimerBar",
                                  "Notification",
                                  "Health",
                                  "AdFillBar",
                                  "PlayerControls/Joystick",
                                  "ControlsHint"};
  for (const char* path : controls) scene.Object(path).SetActive(true);
  test::ScreenSizeGuard screenGuard;
  for (const auto& [width, height] : {std::pair{2400, 1080}, {1920, 1080}, {1280, 720}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    Screen::SetSize(width, height);
    std::vector<Rect> rects{BannerArea(static_cast<float>(width), static_cast<float>(height))};
    for (const char* path : controls) {
      const Rect r = scene.Get<RectTransform>(path).ScreenRect();
      EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= width && r.yMax() <= height)
          << path;
      for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& o = rects[i];
        const bool apart = r.xMax() <= o.xMin() || o.xMax() <= r.xMin() || r.yMax() <= o.yMin() ||
                           o.yMax() <= r.yMin();
        EXPECT_TRUE(apart) << path << " overlaps " << (i == 0 ? "the banner" : controls[i - 1]);
      }
      rects.push_back(r);
      if (Button* button = scene.Object(path).GetComponent<Button>()) {
        EXPECT_EQ(UiRaycast(engine, r.center()), button) << path;
      }
    }
    EXPECT_EQ(UiRaycast(engine, {width * 0.75f, height * 0.5f}),
              &scene.Get<TouchArea>("PlayerControls/LookPad"));
    EXPECT_EQ(UiRaycast(engine, {width * 0.25f, height * 0.5f}), nullptr);
  }
}

bool AreApart(const Rect& a, const Rect& b) {
  return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() ||
         b.yMax() <= a.yMin();
}

// The pause, settings and backpack panels show a medium-rectangle advert near the top: their
// buttons, the slider, the titles and the controls page's texts stand clear of it, so that a
// player sees them and the taps reach them. The pause panel's pages lie whole on the screen,
// their buttons apart from each other.
TEST_F(UiHandlerTest, PanelsWithAnAdvertKeepTheirControlsClearOfIt) {
  test::ScreenSizeGuard screenGuard;
  const struct {
    const char* panel;
    const char* page;  // a page inside the panel, opened over it; nullptr: the panel itself
    bool isWholeOnScreen;  // false for a panel whose list scrolls
  } cases[] = {{"PausePanel", nullptr, true},
               {"PausePanel", "HelpPage", true},
               {"SettingsPanel", nullptr, false},
               {"BackPackPanel", nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page ? c.page : c.panel);
    scene.Object(c.panel).SetActive(true);
    GameObject& shown = c.page ? scene.Object(std::string(c.panel) + "/" + c.page)
                               : scene.Object(c.panel);
    shown.SetActive(true);
    std::vector<Selectable*> controls;
    shown.GetComponentsInChildren<Selectable>(controls);
    ASSERT_GE(controls.size(), c.page ? 1u : 3u);
    std::vector<const RectTransform*> buttons, rects;
    for (const Selectable* control : controls)
      buttons.push_back(control->GetComponent<RectTransform>());
    rects = buttons;
    for (const char* title : {"Window/Title", "Title"}) {
      if (Transform* t = shown.transform().Find(title))
        rects.push_back(t->gameObject().GetComponent<RectTransform>());
    }
    if (c.page) {
      std::vector<Text*> texts;
      shown.GetComponentsInChildren<Text>(texts);
      for (const Text* text : texts) rects.push_back(text->GetComponent<RectTransform>());
    }
    for (const auto& [width, height] : {std::pair{2400, 1080}, {1920, 1080}, {1280, 720}}) {
      Screen::SetSize(width, height);
      const Rect advert = MRecArea(static_cast<float>(width), static_cast<float>(height));
      for (const RectTransform* rect : rects) {
        const Rect r = rect->ScreenRect();
        EXPECT_TRUE(AreApart(r, advert)) << rect->gameObject().name() << " at " << width << "x"
                                         << height;
        if (!c.isWholeOnScreen) continue;
        EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= width && r.yMax() <= height)
            << rect->gameObject().name() << " at " << width << "x" << height;
      }
      for (size_t i = 0; c.isWholeOnScreen && i < buttons.size(); ++i) {
        for (size_t j = i + 1; j < buttons.size(); ++j) {
          EXPECT_TRUE(AreApart(buttons[i]->ScreenRect(), buttons[j]->ScreenRect()))
              << buttons[i]->gameObject().name() << " overlaps " << buttons[j]->gameObject().name()
              << " at " << width << "x" << height;
        }
      }
    }
    if (c.page) shown.SetActive(false);
    scene.Object(c.panel).SetActive(false);
  }
}

// An open panel stops the game: the HUD's own controls under it take no taps.
TEST_F(UiHandlerTest, AnOpenPanelTakesTheTapsMeantForTheHudUnderIt) {
  const char* const controls[] = {"PlayerControls/JumpButton", "PlayerControls/SprintButton",
                                  "BuyButton", "RespawnButton", "PlayButton",
                                  "FreeDeduzIzo/OpenButton", "RewardedCashButton",
                                  "SettingsButton"};
  for (const char* path : controls) scene.Object(path).SetActive(true);
  for (const char* panel : {"PausePanel", "SettingsPanel", "BackPackPanel", "IndexPanel"}) {
    scene.Object(panel).SetActive(true);
    engine.RunFor(0.5);  // the panel has slid or faded in
    for (const char* path : controls) {
      const Rect r = scene.Get<RectTransform>(path).ScreenRect();
      EXPECT_NE(UiRaycast(engine, r.center()), &scene.Get<Button>(path)) << panel << " " << path;
    }
    scene.Object(panel).SetActive(false);
  }
}

// The cash display counts to the true cash and lands exactly on it: up and down, over a
// balance that changes again mid-count, and at once the first time. The count is real time,
// so a stopped game still lands.
TEST(CashCounterTest, CountsTowardsTheTargetAndLandsExactlyOnIt) {
  struct Step {
    int target;      // set before advancing; -1 keeps the last one
    float advance;   // seconds
    int minShown, maxShown;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"the first showing is at once", {{1000, 0, 1000, 1000}}},
      {"a rise counts up and lands",
       {{1000, 0, 1000, 1000}, {3000, 0.1f, 1001, 2999}, {-1, 0.2f, 2001, 2999},
        {-1, 1, 3000, 3000}}},
      {"a drop counts down and lands", {{3000, 0, 3000, 3000}, {100, 0.2f, 101, 2999},
                                        {-1, 1, 100, 100}}},
      {"a change mid-count runs on from what is shown",
       {{0, 0, 0, 0}, {1000, 0.3f, 500, 999}, {200, 0, 500, 999}, {-1, 0.1f, 201, 998},
        {-1, 1, 200, 200}}},
      {"a step of one lands", {{10, 0, 10, 10}, {11, CashCounter::kCountSeconds, 11, 11}}},
      {"the whole range", {{0, 0, 0, 0}, {INT_MAX, 0.3f, 1, INT_MAX - 1}, {-1, 1, INT_MAX, INT_MAX}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CashCounter counter;
    int last = 0;
    for (const Step& step : c.steps) {
      if (step.target >= 0) counter.SetTarget(step.target);
      counter.Advance(step.advance);
      EXPECT_GE(counter.shown(), step.minShown);
      EXPECT_LE(counter.shown(), step.maxShown);
      last = counter.shown();
    }
    EXPECT_EQ(last, counter.target());
    EXPECT_FALSE(counter.IsCounting());
  }
}

// In the HUD: the game's cash is exact at once, the text counts to it and settles on the
// formatted balance; the cash display pops when a purchase or a sale pays.
TEST_F(UiHandlerTest, TheCashTextCountsAndSettlesOnTheBalance) {
  const auto format = [](float amount) { return std::to_string(static_cast<int>(amount)); };
  const Text& cash = scene.Get<Text>("Cash/CashText");
  hud.ShowPlayerCash(1000, format);
  EXPECT_EQ(cash.text, "1000");
  hud.ShowPlayerCash(2000, format);
  EXPECT_EQ(cash.text, "1000");  // the count starts on the next frame
  engine.RunFor(0.2);
  const int midway = std::stoi(cash.text);
  EXPECT_GT(midway, 1000);
  EXPECT_LT(midway, 2000);
  Time::set_timeScale(0);  // a stopped game does not hold the display
  engine.RunFor(1);
  Time::set_timeScale(1);
  EXPECT_EQ(cash.text, "2000");
  EXPECT_EQ(hud.shownCash(), 2000);
}

// Each action plays its own sound once and starts the puff where it happened; the cash
// display pops only for the actions that pay or cost.
TEST(UiHandlerActionTest, EachActionPlaysItsSoundOnceAndPuffsWhereItHappened) {
  AudioRecording audio;
  ASSERT_TRUE(AudioClips::Load(ContentPaths::BuiltIn() / "audio" / "clips.json"));
  Engine engine;
  test::HudScene scene(engine, R"({"name": "Sound", "components": [{"type": "Sound_Manager",
      "playOnStart": false, "Player_Sfx_audioSource": "Sound/Sfx", "PurchaseSfx": "purchase",
      "PlaceSfx": "place", "SellSfx": "sell", "StealSFX": "steal", "StolenSfx": "stolen"}],
      "children": [{"name": "Sfx", "components": [{"type": "AudioSource"}]}]})");
  UI_Handler& hud = scene.hud();
  const struct {
    HudAction action;
    const char* clip;
    bool pops;
  } cases[] = {{HudAction::Purchase, "purchase", true},
               {HudAction::Placement, "place", false},
               {HudAction::Sale, "sell", true},
               {HudAction::Theft, "steal", false},
               {HudAction::TheftFromPlayer, "stolen", false}};
  float x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    engine.RunFor(1);  // the last pop and puff are over
    audio.Clear();
    const Vec3 where{x += 5, 1, -3};
    hud.PlayActionFeedback(c.action, where);
    EXPECT_EQ(audio.PlayedClips(), std::vector<std::string>{c.clip});
    EXPECT_EQ(hud.actionFeedbackCount(c.action), 1);
    engine.RunFor(0.15);
    EXPECT_EQ(hud.cashPopScale() > 1.05f, c.pops);
    EXPECT_EQ(scene.Object("Cash").transform().localScale().x, hud.cashPopScale());
    const GameObject& puff = scene.Object("ActionPuff");
    EXPECT_TRUE(puff.activeSelf());
    EXPECT_TRUE(puff.GetComponent<BurstEffect>()->isPlaying());
    EXPECT_LT(Distance(puff.transform().position(), where), 1e-4f);
    engine.RunFor(1);
    EXPECT_EQ(hud.cashPopScale(), 1);
    EXPECT_EQ(scene.Object("Cash").transform().localScale().x, 1);
  }
  AudioClips::Clear();
}

// The HUD's lock: the time left as m:ss and the ring's share of the lock still to run.
TEST_F(UiHandlerTest, TheLockShowsItsTimeAndRing) {
  EXPECT_FALSE(scene.IsShown("BaseLock"));
  const struct {
    int left, of;
    const char* time;
    float fill;
  } cases[] = {{60, 60, "1:00", 1},      {42, 60, "0:42", 0.7f}, {1, 60, "0:01", 1 / 60.0f},
               {0, 120, "0:00", 0},      {120, 120, "2:00", 1},  {61, 120, "1:01", 61 / 120.0f},
               {-3, 60, "0:00", 0},      {605, 600, "10:05", 1}};
  for (const auto& c : cases) {
    hud.ShowBaseLock(c.left, c.of);
    EXPECT_TRUE(scene.IsShown("BaseLock"));
    EXPECT_EQ(scene.Get<Text>("BaseLock/Time").text, c.time) << c.left;
    EXPECT_NEAR(scene.Get<Image>("BaseLock/Fill").fillAmount, c.fill, 1e-5f) << c.left;
  }
  hud.ShowBaseOpen();
  EXPECT_EQ(scene.Get<Text>("BaseLock/Time").text, UI_Handler::kOpenLockText);
  EXPECT_EQ(scene.Get<Image>("BaseLock/Fill").fillAmount, 0);
}

}  // namespace
}  // namespace dz
