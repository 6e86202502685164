/*
 * Presses the advert overlay at chosen points and checks two things: whether it takes the press
 * from the game, and what the press does to the advert or panel behind it. Showing brings a
 * network to the point where an advert is up, Frame lays the overlay out once without a window,
 * and HandlePress is then called with the same network and panels. Time moves only through
 * Advance, so the tests choose the moment of a press without waiting for it.
 */
#include "platform/desktop/ads_overlay.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ads/ad_network.h"

namespace dz::desktop {
namespace {

constexpr float kWidth = 1280, kHeight = 720;
constexpr float kCloseX = 1238, kCloseY = 42;  // the close button's centre at this size

// An ImGui frame without a window: enough to lay out the overlay and press it.
class AdsOverlayTest : public ::testing::Test {
 protected:
  // The context has to exist before GetIO is called, and ImGui needs a display size and a built
  // font atlas before NewFrame.
  AdsOverlayTest() {
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // writes no settings file into the working folder
    ImGui::GetIO().DisplaySize = ImVec2(kWidth, kHeight);
    ImGui::GetIO().Fonts->Build();
  }
  // Members are destroyed after this body, so overlay_ outlives the ImGui context and its
  // destructor must not call ImGui.
  ~AdsOverlayTest() override { ImGui::DestroyContext(); }

  void Frame(AdNetwork& network, const AdPanels& panels = {}) {
    ImGui::NewFrame();
    overlay_.Draw(*ImGui::GetBackgroundDrawList(), ImGui::GetFont(), {&network}, panels, kWidth,
                  kHeight);
    ImGui::EndFrame();
  }

  // A network with one full-screen advert of `format` on screen since time 0.
  static std::unique_ptr<AdNetwork> Showing(AdFormat format, std::vector<AdEventKind>& events) {
    // Zero start-up and loading times let Advance(0) complete each stage, and with autoClose off
    // an advert stays up until a press closes it.
    AdNetworkSettings settings;
    settings.initialiseSeconds = 0;
    settings.autoClose = false;
    for (auto& f : settings.formats) {
      f.latencySeconds = 0;
      f.showSeconds = 10;
    }
    auto network = std::make_unique<AdNetwork>(settings);
    // The listener keeps a reference to events, so the caller's vector must outlive the network;
    // the tests declare it first.
    network->SetListener([&events](const AdEvent& e) { events.push_back(e.kind); });
    network->Initialize();
    // Initialising, loading and showing are each followed by an Advance, which lets one stage
    // finish before the next relies on it.
    network->Advance(0);
    network->Load(format, "unit");
    network->Advance(0);
    network->Show(format, "unit", "p");
    network->Advance(0);
    return network;
  }

  AdsOverlay overlay_;
};

TEST_F(AdsOverlayTest, AFullScreenAdvertTakesEveryPressAndClosesOnlyWhenItsButtonIsUp) {
  struct Case {
    AdFormat format;
    double pressAt;
    bool closes;
    bool rewards;
  };
  // An interstitial refuses to close at 1 s but closes at 3.5 s. A rewarded advert closes at 1 s
  // without its reward, and pays only once the 10 s set as showSeconds have passed.
  const Case cases[] = {
      {AdFormat::Interstitial, 1, false, false}, {AdFormat::Interstitial, 3.5, true, false},
      {AdFormat::AppOpen, 1, false, false},      {AdFormat::Rewarded, 1, true, false},
      {AdFormat::Rewarded, 10, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << AdFormatName(c.format) << " at " << c.pressAt);
    std::vector<AdEventKind> events;
    std::unique_ptr<AdNetwork> network = Showing(c.format, events);
    network->Advance(c.pressAt);
    Frame(*network);
    // The press is taken even in the rows where the button does not close anything yet, so it
    // cannot fall through to the game.
    EXPECT_TRUE(overlay_.HandlePress(kCloseX, kCloseY, {network.get()}, {}));
    EXPECT_TRUE(
        overlay_.HandlePress(kWidth / 2, kHeight / 2, {network.get()}, {}));  // the advert itself
    network->Advance(c.pressAt);
    EXPECT_EQ(!network->FullScreen(), c.closes);
    const bool rewarded =
        std::find(events.begin(), events.end(), AdEventKind::RewardReceived) != events.end();
    EXPECT_EQ(rewarded, c.rewards);
  }
}

TEST_F(AdsOverlayTest, TheBreakPanelContinuesFromItsButtonAndHoldsOtherPresses) {
  // This network is never started, so only the panel can take the presses.
  AdNetwork network(AdNetworkSettings{});
  int continued = 0;
  AdPanels panels;
  panels.isBreakPanelShown = true;
  panels.onContinue = [&continued] { ++continued; };
  Frame(network, panels);
  EXPECT_TRUE(overlay_.HandlePress(10, 10, {&network}, panels));
  EXPECT_EQ(continued, 0);
  EXPECT_TRUE(overlay_.HandlePress(kWidth / 2, kHeight * 0.62f + 70, {&network}, panels));
  EXPECT_EQ(continued, 1);
  Frame(network, {});
  EXPECT_FALSE(
      overlay_.HandlePress(kWidth / 2, kHeight / 2, {&network}, {}));  // nothing up: the game's
}

// The banner and the medium rectangle take the presses on them, and only those, as the
// game's scripts expect (ui/advert_areas.h).
TEST_F(AdsOverlayTest, TheBannerAndTheMediumRectangleTakeThePressesOnThem) {
  // The points bracket the edges: at 1280x720 the banner's top lies between y 660 and 695 and its
  // right edge between x 640 and 810, while the medium rectangle's top lies between y 60 and 195.
  const struct {
    AdFormat format;
    float x, y;  // ImGui's y grows downwards
    bool isTaken;
  } cases[] = {
      {AdFormat::Banner, kWidth / 2, kHeight - 25, true},
      {AdFormat::Banner, kWidth / 2 + 170, kHeight - 25, false},  // beside it
      {AdFormat::Banner, kWidth / 2, kHeight - 60, false},        // above it
      {AdFormat::MRec, kWidth / 2, 70 + 125, true},
      {AdFormat::MRec, kWidth / 2, 60, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    std::vector<AdEventKind> events;
    const std::unique_ptr<AdNetwork> network = Showing(c.format, events);
    // Without this, the rows that expect an untaken press would also pass with no advert up.
    ASSERT_TRUE(network->IsOnScreen(c.format));
    Frame(*network, {});
    EXPECT_EQ(overlay_.HandlePress(c.x, c.y, {network.get()}, {}), c.isTaken);
  }
}

}  // namespace
}  // namespace dz::desktop
