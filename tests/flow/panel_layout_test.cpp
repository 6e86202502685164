// Every screen a player meets, reached the way a player reaches it, at the screen sizes the
// game is played at: no control, title or price lies under an advert shown with it or under
// another control. The adverts are read from the test networks the game asked to show them,
// so a panel that shows a medium rectangle is checked against the one it shows.
//
// What counts (whatever another template adds later):
//   - controls: active buttons and sliders;
//   - titles and prices: active texts with something to say that are not inside a button
//     (a button's label and icons belong to the button);
//   - an element under a near-opaque image drawn after it (the HUD under a full-screen
//     panel that darkens it to a quarter or less) is not seen, and is left out; under a
//     lighter dimming panel it still shows, and counts.
// An element may overlap what it contains or what contains it (a label on its own button, a
// button on its card), nothing else.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "ads/jorv_admob.h"
#include "ads/rate_us_popup.h"
#include "analytics/jorv_remote_config.h"
#include "economy/game_manager.h"
#include "flow/menu_test_scene.h"
#include "hud/ui_handler.h"
#include "platform/ads/ad_network.h"
#include "platform/camera/camera.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/transform.h"
#include "platform/input/input_service.h"
#include "platform/input/scripted_input_source.h"
#include "platform/ui/advert_areas.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_order.h"
#include "platform/ui/hud_cover.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_scene.h"
#include "platform/ui/world_text.h"
#include "tablegame/board_manager.h"
#include "tablegame/bomb_chip_board.h"
#include "tablegame/chair_trigger.h"
#include "tablegame/plane.h"
#include "tablegame/rewarded_chip_ad.h"
#include "tablegame/table_controller.h"
#include "tablegame/table_hud_texts.h"

namespace dz {
namespace {

// The test networks of a run: the mediation network (medium rectangles) and the second SDK's
// (the banner), with the launch values of the adverts' statics around them. Full-screen
// adverts never fill: they would cover the screens this test looks at.
class TestAdverts {
 public:
  TestAdverts() {
    JorvRemoteConfig::ResetToDefaults();
    AdConstants::ResetSwitches();
    AdController::ResetStatics();
    MainThreadQueue::Drain();
    main_ = Make(1);
    second_ = Make(2);
    AdNetwork::SetCurrent(main_.get());
    AdNetwork::SetSecond(second_.get());
  }
  ~TestAdverts() {
    AdNetwork::SetCurrent(nullptr);
    AdNetwork::SetSecond(nullptr);
    MainThreadQueue::Drain();
    AdController::ResetStatics();
    JorvRemoteConfig::ResetToDefaults();
    AdConstants::ResetSwitches();
  }
  TestAdverts(const TestAdverts&) = delete;
  TestAdverts& operator=(const TestAdverts&) = delete;

  // The facade, the mediation controller and the second SDK, in the current engine, as a run
  // starts them; they survive scene changes.
  static void Start() {
    AdsManager::FindOrCreate();
    AdController::FindOrCreate().StartAdController();
    JorvAdmob::FindOrCreate().Init();
  }

 private:
  static std::unique_ptr<AdNetwork> Make(uint64_t seed) {
    AdNetworkSettings settings;
    settings.initialiseSeconds = 0;
    settings.seed = seed;
    for (auto& f : settings.formats) {
      f.latencySeconds = 0.2;
      f.fillRate = 0;
    }
    for (AdFormat view : {AdFormat::Banner, AdFormat::MRec})
      settings.formats[static_cast<size_t>(view)].fillRate = 1;
    return std::make_unique<AdNetwork>(settings);
  }
  std::unique_ptr<AdNetwork> main_;
  std::unique_ptr<AdNetwork> second_;
};

// A rectangle on the screen with the name a failure gives it.
struct Named {
  std::string name;
  Rect rect;
};

std::string Describe(const Named& n) {
  return fmt::format("'{}' at ({:.0f}, {:.0f}) {:.0f}x{:.0f}", n.name, n.rect.x, n.rect.y,
                     n.rect.width, n.rect.height);
}

// The advert views on screen now, as the window draws them.
std::vector<Named> AdvertsShown(float width, float height) {
  std::vector<Named> out;
  for (const AdNetwork* network : {AdNetwork::Current(), AdNetwork::Second()}) {
    if (!network) continue;
    if (network->IsOnScreen(AdFormat::Banner))
      out.push_back({"banner advert (" + network->placement(AdFormat::Banner) + ")",
                     BannerArea(width, height)});
    if (network->IsOnScreen(AdFormat::MRec))
      out.push_back({"medium rectangle advert (" + network->placement(AdFormat::MRec) + ")",
                     MRecArea(width, height)});
  }
  return out;
}

std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  for (const Transform* t = object.transform().parent(); t; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

bool IsAncestor(const GameObject& ancestor, const GameObject& object) {
  for (const Transform* t = object.transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

bool HasSomethingToSay(const std::string& text) {
  return text.find_first_not_of(" \t\n") != std::string::npos;
}

// What the player sees of the screen's widgets, walked in drawing order.
class ScreenElements {
 public:
  explicit ScreenElements(const Engine& engine) {
    WalkScreenCanvases(engine, CanvasWalk::BottomFirst, [this](const Canvas& canvas) {
      Walk(canvas.gameObject());
      return false;
    });
  }

  // The elements no opaque image drawn after them hides.
  std::vector<const GameObject*> Seen() const {
    std::vector<const GameObject*> seen;
    for (const Drawn& e : elements_) {
      bool hidden = false;
      for (const Drawn& cover : covers_) {
        hidden = cover.order > e.order && !IsAncestor(*e.object, *cover.object) &&
                 Contains(cover.rect, e.rect);
        if (hidden) break;
      }
      if (!hidden) seen.push_back(e.object);
    }
    return seen;
  }

 private:
  struct Drawn {
    const GameObject* object;
    Rect rect;
    int order;
  };
  // From this opacity an image hides what lies beneath it: that shows at a quarter of its
  // light or less.
  static constexpr float kHidingAlpha = 0.75f;

  static bool Contains(const Rect& outer, const Rect& inner) {
    constexpr float kSlack = 0.5f;  // pixels: a button drawn over another of the same size
    return outer.xMin() <= inner.xMin() + kSlack && outer.yMin() <= inner.yMin() + kSlack &&
           outer.xMax() + kSlack >= inner.xMax() && outer.yMax() + kSlack >= inner.yMax();
  }

  static bool IsElement(const GameObject& object, float alpha) {
    if (const Button* b = object.GetComponent<Button>(); b && b->enabled()) return true;
    if (const Slider* s = object.GetComponent<Slider>(); s && s->enabled()) return true;
    const Text* text = object.GetComponent<Text>();
    return text && text->enabled() && !dynamic_cast<const WorldText*>(text) &&
           HasSomethingToSay(text->text) && text->color.a * alpha > 0 &&
           !object.GetComponentInParent<Button>();
  }

  void Walk(const GameObject& object) {
    if (!object.activeInHierarchy()) return;
    const float alpha = GroupAlphaOf(object);
    if (alpha <= 0) return;
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
      const Rect r = rt->ScreenRect();
      const int order = next_++;
      if (IsElement(object, alpha)) elements_.push_back({&object, r, order});
      const Image* image = object.GetComponent<Image>();
      if (image && image->enabled() && image->fillAmount >= 1 &&
          image->color.a * alpha >= kHidingAlpha)
        covers_.push_back({&object, r, order});
    }
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) Walk(t.GetChild(i)->gameObject());
  }

  std::vector<Drawn> elements_;
  std::vector<Drawn> covers_;
  int next_ = 0;
};

// Overlaps by more than rounding: layouts place neighbours edge to edge.
bool Overlap(const Rect& a, const Rect& b) {
  constexpr float kSlack = 0.5f;  // pixels
  return Overlaps({a.x + kSlack, a.y + kSlack, a.width - 2 * kSlack, a.height - 2 * kSlack}, b);
}

// Every overlap on the screen now, one line each; empty when the screen is clear.
std::vector<std::string> OverlapsOnScreen(const Engine& engine, float width, float height) {
  const std::vector<const GameObject*> seen = ScreenElements(engine).Seen();
  std::vector<Named> named;
  for (const GameObject* e : seen)
    named.push_back({PathOf(*e), e->GetComponent<RectTransform>()->ScreenRect()});
  std::vector<std::string> found;
  for (const Named& advert : AdvertsShown(width, height))
    for (const Named& e : named)
      if (Overlap(e.rect, advert.rect))
        found.push_back(Describe(e) + " lies under the " + Describe(advert));
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t j = i + 1; j < seen.size(); ++j)
      if (!IsAncestor(*seen[i], *seen[j]) && !IsAncestor(*seen[j], *seen[i]) &&
          Overlap(named[i].rect, named[j].rect))
        found.push_back(Describe(named[i]) + " overlaps " + Describe(named[j]));
  return found;
}

// One screen of the walk: what happens in the game and what the player presses to reach it
// from the screen before, and how long the game then runs (a timed loading panel, the
// network's answer to a show).
struct Visit {
  const char* screen;
  std::vector<const char*> presses;  // under the scene's Canvas
  double settleSeconds = 1;
  void (*happens)() = nullptr;  // before the presses: what the game does on its own
};

// As the board ends a game: the screen's summary, then the screen.
void WinATableGame() {
  UI_Handler::Instance->winSummary->text = EndSummaryText(true, 2, 3);
  GameManager::instance->PlayerWin();
}
void LoseATableGame() {
  UI_Handler::Instance->loseSummary->text = EndSummaryText(false, 1, 3);
  GameManager::instance->PlayerLose();
}
void AskForARating() { FindObjectOfType<RateUsPopup>()->ShowRateUI(); }
// Where the player would walk to: the player is put there.
void PutThePlayerAt(const Component& place) {
  GameManager::instance->MainPlayer->transform().set_position(place.transform().position());
}
void WalkToATable() { PutThePlayerAt(*FindObjectOfType<ChairTrigger>()); }
// As the player taps them: a bomb under each of the first tiles of the player's board.
void HideTheBombs() {
  Engine& engine = Engine::Current();
  auto& pointer = engine.Service<InputService>().EmplaceSource<ScriptedInputSource>();
  const TableController& table = *BoardManager::Instance->CurrentTable();
  for (int i = 0; i < table.chipBoard->maxBombs; ++i) {
    const Plane& tile = *table.playerBoardTiles.at(static_cast<size_t>(i));
    const Vec3 screen = Camera::main()->WorldToScreenPoint(tile.transform().position());
    pointer.Tap({screen.x, screen.y});
    engine.RunFor(3.0 / 60);
  }
}
void WalkBackToTheStart() { PutThePlayerAt(*GameManager::instance->RespawnPosition); }
// The pad of the first chip, which the player holds from the start, or of the last.
RewardedChipAd& ChipPad(bool isChipHeld) {
  const std::span<RewardedChipAd* const> pads = Engine::Current().EnabledOf<RewardedChipAd>();
  auto byChip = [](const RewardedChipAd* a, const RewardedChipAd* b) {
    return a->rewardedChipId < b->rewardedChipId;
  };
  return isChipHeld ? **std::ranges::min_element(pads, byChip)
                    : **std::ranges::max_element(pads, byChip);
}
void WalkToThePadOfAHeldChip() { PutThePlayerAt(ChipPad(true)); }
void WalkToThePadOfANewChip() { PutThePlayerAt(ChipPad(false)); }

// The walk from launch through the menu's panels into play and back, as a new player goes.
const std::vector<Visit>& Walk() {
  static const std::vector<Visit> walk = {
      {"splash", {}, 1},
      {"main menu", {}, 5},
      {"mode selection", {"Menu/PlayButton"}},
      {"time selection", {"ModeSelection/TimeModeButton"}},
      {"mode selection again", {"TimeSelection/TimeBackButton"}},
      {"timed panel before the characters", {"ModeSelection/ClassicModeButton"}},
      {"character selection", {}, 8},
      {"character selection, last character",
       {"CharacterSelection/NextItemButton", "CharacterSelection/NextItemButton"}},
      {"timed panel before the chairs", {"CharacterSelection/NextButton"}},
      {"chair selection", {}, 8},
      {"chair selection, locked chair", {"ChairSelection/NextItemButton"}},
      {"table selection", {"ChairSelection/PreviousButton", "ChairSelection/NextButton"}},
      {"table selection, locked table", {"TableSelection/NextItemButton"}},
      {"chip selection", {"TableSelection/PreviousButton", "TableSelection/NextButton"}},
      {"chip selection, locked chip",
       {"ChipSelection/NextItemButton", "ChipSelection/NextItemButton"}},
      {"loading into play", {"ChipSelection/PreviousButton", "ChipSelection/NextButton"}, 0.5},
      {"play", {}, 12},
      {"backpack", {"BackPackButton"}},
      {"index, default kinds", {"BackPackPanel/CloseButton", "IndexButton"}},
      {"index, gold kinds", {"IndexPanel/Tabs/GoldTab"}},
      {"index, diamond kinds", {"IndexPanel/Tabs/DiamondTab"}},
      {"index, rainbow kinds", {"IndexPanel/Tabs/RainbowTab"}},
      {"settings", {"IndexPanel/CloseButton", "SettingsButton"}},
      {"free deduzizo", {"SettingsPanel/Window/CloseButton", "FreeDeduzIzo/OpenButton"}},
      {"pause", {"FreeDeduzIzo/Panel/CloseButton", "PauseButton"}},
      {"controls", {"PausePanel/Window/ControlsButton"}},
      {"settings from the pause",
       {"PausePanel/HelpPage/BackButton", "PausePanel/Window/SettingsButton"}},
      {"play again", {"SettingsPanel/Window/CloseButton"}},
      {"at a table", {}, 1, WalkToATable},
      {"seated at a table", {"PlayButton"}, 3},
      {"count-down to a round", {}, 1.5, HideTheBombs},
      {"the toss for the first turn", {}, 4},
      {"a round under way", {}, 9},
      {"paused in a round", {"PauseButton"}},
      {"standing up from the table", {"PausePanel/Window/ResumeButton", "ExitButton"}},
      {"back at the start", {}, 1, WalkBackToTheStart},
      {"on the pad of a chip held", {}, 8, WalkToThePadOfAHeldChip},
      {"on the pad of a new chip",
       {"AlreadyHaveChipAdDialogue/OkButton"},
       8,
       WalkToThePadOfANewChip},
      {"rating prompt", {"ChipAdDialogue/CloseButton"}, 1, AskForARating},
      {"won a table game", {"RateUs/BG/Panel/CloseButton"}, 1, WinATableGame},
      {"loading into the next game", {"WinScreen/Window/NextButton"}, 0.5},
      {"next game", {}, 12},
      {"lost a table game", {}, 1, LoseATableGame},
      {"loading back to the menu", {"LoseScreen/Window/MenuButton"}, 0.5},
      {"main menu again", {}, 6},
  };
  return walk;
}

struct ScreenSize {
  const char* name;
  int width, height;
};

TEST(PanelLayoutTest, NoControlTitleOrPriceLiesUnderAnAdvertOrAnotherControl) {
  const ScreenSize sizes[] = {
      {"wide phone", 2400, 1080},
      {"desktop", 1920, 1080},
      {"small window", 1280, 720},
      {"phone window shrunk to 90 %", 2160, 972},
  };
  test::ScreenSizeGuard screenGuard;
  for (const ScreenSize& size : sizes) {
    SCOPED_TRACE(fmt::format("{} {}x{}", size.name, size.width, size.height));
    Screen::SetSize(size.width, size.height);
    TestAdverts adverts;
    test::ShippedGame game{"Splash"};
    TestAdverts::Start();
    std::set<std::string> advertsSeen;
    for (const Visit& visit : Walk()) {
      SCOPED_TRACE(visit.screen);
      if (visit.happens) visit.happens();
      for (const char* press : visit.presses) {
        ASSERT_TRUE(game.Click(std::string("Canvas/") + press)) << press;
        game.RunFor(0.1);
      }
      game.RunFor(visit.settleSeconds);
      const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
      for (const Named& advert : AdvertsShown(w, h)) advertsSeen.insert(advert.name);
      for (const std::string& overlap : OverlapsOnScreen(game.engine(), w, h))
        ADD_FAILURE() << visit.screen << ": " << overlap;
    }
    // The walk met the banner and each panel's medium rectangle: the checks had them to face.
    for (const char* placement :
         {"Mode_Selection_Open", "Time_Selection_Open", "loading_scrn", "back_pck_pnl",
          "setting_pnl", "pas_scrn", "Win_Screen", "Lose_Screen"}) {
      EXPECT_TRUE(advertsSeen.contains(fmt::format("medium rectangle advert ({})", placement)))
          << placement;
    }
    EXPECT_TRUE(advertsSeen.contains("banner advert (Banner)"));
  }
}

}  // namespace
}  // namespace dz
