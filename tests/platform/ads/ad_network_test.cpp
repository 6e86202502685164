/*
 * Drives a simulated advert network with a clock moved by hand and checks the events it hands to a
 * listener. Settings come from small JSON texts, a network is built from them and initialised, and
 * requests such as Load and Show then alternate with Advance, which delivers what has fallen due.
 * Advance takes the absolute time in seconds, not a step, so repeating a time delivers pending
 * events without moving the clock. The recorder is filled on the network's thread and read by the
 * test after Advance returns.
 */
#include "platform/ads/ad_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

namespace dz {
namespace {

// Records what the network delivers, and on which thread.
struct Recorder {
  // Deliveries arrive on another thread than the test's. The expectations read the events straight
  // after Advance, so they count on the deliveries being finished by then.
  std::mutex mutex;
  std::vector<AdEvent> events;
  // Runs parallel to events: the same index in both describes one delivery.
  std::vector<std::thread::id> threads;
  void Attach(AdNetwork& network) {
    network.SetListener([this](const AdEvent& e) {
      std::lock_guard lock(mutex);
      events.push_back(e);
      threads.push_back(std::this_thread::get_id());
    });
  }
  std::vector<AdEventKind> Kinds() {
    std::vector<AdEventKind> kinds;
    for (const AdEvent& e : events) kinds.push_back(e.kind);
    return kinds;
  }
};

// Settings from JSON, the network starting at once.
AdNetworkSettings Settings(const char* json) {
  AdNetworkSettings s;
  s.initialiseSeconds = 0;
  // Read returns an error text, empty on success. EXPECT is used because ASSERT cannot appear in a
  // function that returns a value.
  EXPECT_EQ(s.Read(nlohmann::json::parse(json)), "");
  return s;
}

// Initialize only asks for the start; the Advance completes it, at time 0 because Settings made
// the start instant. A recorder attached before this call therefore holds Initialised as its first
// event.
void Start(AdNetwork& network) {
  network.Initialize();
  network.Advance(0);
}

TEST(AdNetwork, LoadsAnswerAfterTheirLatencyOnTheWorkerThread) {
  struct Case {
    const char* json;
    AdEventKind answer;
    AdErrorCode error;
  };
  const Case cases[] = {
      {R"({"formats": {"interstitial": {"fill": 1, "latency": 2}}})", AdEventKind::Loaded,
       AdErrorCode::None},
      {R"({"formats": {"interstitial": {"fill": 0, "latency": 2}}})", AdEventKind::LoadFailed,
       AdErrorCode::NoFill},
      {R"({"formats": {"interstitial": {"fill": 0, "latency": 2, "failure": "NetworkError"}}})",
       AdEventKind::LoadFailed, AdErrorCode::NetworkError},
  };
  for (const Case& c : cases) {
    AdNetworkSettings settings = Settings(c.json);
    settings.initialiseSeconds = 1;
    AdNetwork network(settings);
    Recorder recorder;
    recorder.Attach(network);
    network.Initialize();
    network.Advance(0.5);
    EXPECT_FALSE(network.IsInitialised());
    network.Advance(1);
    ASSERT_TRUE(network.IsInitialised());
    // The load is made at time 1 with a latency of 2, so its answer is due at 3. At 2.9 the
    // recorder still holds nothing but the Initialised event.
    network.Load(AdFormat::Interstitial, "unit");
    network.Advance(2.9);
    EXPECT_EQ(recorder.events.size(), 1u) << c.json;
    network.Advance(3);
    ASSERT_EQ(recorder.events.size(), 2u) << c.json;
    EXPECT_EQ(recorder.events[1].kind, c.answer);
    EXPECT_EQ(recorder.events[1].error, c.error);
    EXPECT_EQ(network.IsReady(AdFormat::Interstitial), c.answer == AdEventKind::Loaded);
    EXPECT_NE(recorder.threads[1], std::this_thread::get_id());
  }
}

TEST(AdNetwork, ARewardedAdvertRewardsBeforeItClosesAndPaysOnce) {
  AdNetworkSettings settings =
      Settings(R"({"formats": {"rewarded": {"latency": 0, "duration": 10, "revenue": 0.5}}})");
  AdNetwork network(settings);
  Recorder recorder;
  recorder.Attach(network);
  Start(network);
  network.Load(AdFormat::Rewarded, "unit");
  network.Advance(0);
  network.Show(AdFormat::Rewarded, "unit", "cash_get_btn");
  // Showing is answered at the next Advance, even at the same time, and the advert then occupies
  // the screen until its duration of 10 has passed.
  network.Advance(0);
  EXPECT_EQ(network.FullScreen(), AdFormat::Rewarded);
  network.Advance(10);
  EXPECT_FALSE(network.FullScreen());
  const std::vector<AdEventKind> expected = {AdEventKind::Initialised,    AdEventKind::Loaded,
                                             AdEventKind::Displayed,      AdEventKind::RevenuePaid,
                                             AdEventKind::RewardReceived, AdEventKind::Hidden};
  EXPECT_EQ(recorder.Kinds(), expected);
  // Index 3 is RevenuePaid in the expected order, so the placement given to Show must travel with
  // the payment.
  EXPECT_EQ(recorder.events[3].impression.placement, "cash_get_btn");
  EXPECT_DOUBLE_EQ(recorder.events[3].impression.revenue, 0.5);
  // The advert was used up: showing again fails to display.
  network.Show(AdFormat::Rewarded, "unit", "again");
  // The clock already stands at 10, so this moves no time and only delivers the refusal.
  network.Advance(10);
  EXPECT_EQ(recorder.events.back().kind, AdEventKind::DisplayFailed);
  EXPECT_EQ(recorder.events.back().error, AdErrorCode::AdNotReady);
}

TEST(AdNetwork, AClosedRewardedAdvertEarnsOnlyWhenWatchedToTheEnd) {
  for (const bool watched : {false, true}) {
    AdNetworkSettings settings =
        Settings(R"({"formats": {"rewarded": {"latency": 0, "duration": 10}}})");
    // Without this the advert would close itself at the end of its duration, and CloseFullScreen
    // would have nothing to decide.
    settings.autoClose = false;
    AdNetwork network(settings);
    Recorder recorder;
    recorder.Attach(network);
    Start(network);
    network.Load(AdFormat::Rewarded, "unit");
    network.Advance(0);
    network.Show(AdFormat::Rewarded, "unit", "p");
    network.Advance(watched ? 10 : 4);
    network.CloseFullScreen();
    // Repeats the current time to deliver what the close caused. Closed at 4 of 10 seconds the
    // advert gives Hidden alone; closed at 10 it gives one reward as well.
    network.Advance(watched ? 10 : 4);
    const std::vector<AdEventKind> kinds = recorder.Kinds();
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), AdEventKind::RewardReceived), watched ? 1 : 0);
    EXPECT_EQ(kinds.back(), AdEventKind::Hidden);
  }
}

TEST(AdNetwork, ALoadThatIsNeverAnsweredStaysLoading) {
  AdNetworkSettings settings =
      Settings(R"({"formats": {"rewarded": {"fill": 0, "failure": "NoAnswer"}}})");
  AdNetwork network(settings);
  Recorder recorder;
  recorder.Attach(network);
  Start(network);
  network.Load(AdFormat::Rewarded, "unit");
  network.Advance(1000);
  // The one event is Initialised: even after 1000 seconds neither Loaded nor LoadFailed may
  // appear.
  EXPECT_EQ(recorder.events.size(), 1u);
}

TEST(AdNetwork, SettingsRefuseWhatTheyCannotUse) {
  // In turn: a root that is not an object, an unknown failure name, and a fill written as text.
  const char* bad[] = {R"([1])", R"({"formats": {"banner": {"failure": "Sometimes"}}})",
                       R"({"formats": {"banner": {"fill": "most"}}})"};
  for (const char* json : bad) {
    AdNetworkSettings s;
    EXPECT_NE(s.Read(nlohmann::json::parse(json)), "") << json;
  }
}

TEST(AdNetwork, TheSameSeedFillsTheSameLoads) {
  // Each call builds a fresh network, so both runs draw from the start of the seed's sequence.
  // Only their agreement is checked, not which loads succeed.
  auto fills = [](uint64_t seed) {
    AdNetworkSettings settings =
        Settings(R"({"formats": {"interstitial": {"fill": 0.5, "latency": 1, "duration": 0}}})");
    settings.seed = seed;
    AdNetwork network(settings);
    Start(network);
    std::vector<bool> out;
    for (int i = 1; i <= 20; ++i) {
      network.Load(AdFormat::Interstitial, "unit");
      network.Advance(i);
      out.push_back(network.IsReady(AdFormat::Interstitial));
      network.Show(AdFormat::Interstitial, "unit", "p");  // uses it up when loaded
      network.Advance(i + 0.5);
    }
    return out;
  };
  EXPECT_EQ(fills(7), fills(7));
}

}  // namespace
}  // namespace dz
