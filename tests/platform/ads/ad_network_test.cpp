/*
 * Drives a network whose adverts follow settings and a clock held by the test, and checks the
 * events delivered while it initialises, loads, shows and closes them. Advance takes the moment to
 * move to, not a step: Advance(1) then Advance(3) ends at 3, and repeating the current moment
 * still delivers what is due. Tests make a request, call Advance, then look in a Recorder, which
 * the network's listener fills from the worker thread. Other tests check how settings are read
 * from JSON.
 */
#include "platform/ads/ad_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/content/content.h"

namespace dz {
namespace {

// Records what the network delivers, and on which thread.
struct Recorder {
  // Held while the listener appends. The tests read the vectors without it, straight after
  // Advance, so they count on due events having been delivered when Advance returns.
  std::mutex mutex;
  std::vector<AdEvent> events;
  // Runs parallel to events: threads[i] delivered events[i], because both are appended under one
  // lock.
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
  // Read answers with an empty string when it accepts the JSON and with the problem otherwise.
  // This is an EXPECT because gtest's ASSERT macros need a function that returns void.
  EXPECT_EQ(s.Read(nlohmann::json::parse(json)), "");
  return s;
}

// Completes an initialisation that takes zero seconds, leaving the clock at 0. A Recorder attached
// beforehand already holds the Initialised event, so event counts start from one.
void Start(AdNetwork& network) {
  network.Initialize();
  network.Advance(0);
}

// Initialisation falls due at 1; the load is asked for at 1 and, with a latency of 2, answered at
// 3. A fill of 1 loads and a fill of 0 fails, with NoFill unless the settings name another
// failure.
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
  network.Advance(0);
  EXPECT_EQ(network.FullScreen(), AdFormat::Rewarded);
  // autoClose keeps its default here, so the advert shown at 0 ends by itself at 10 with no close
  // call.
  network.Advance(10);
  EXPECT_FALSE(network.FullScreen());
  const std::vector<AdEventKind> expected = {AdEventKind::Initialised,    AdEventKind::Loaded,
                                             AdEventKind::Displayed,      AdEventKind::RevenuePaid,
                                             AdEventKind::RewardReceived, AdEventKind::Hidden};
  EXPECT_EQ(recorder.Kinds(), expected);
  EXPECT_EQ(recorder.events[3].impression.placement, "cash_get_btn");
  EXPECT_DOUBLE_EQ(recorder.events[3].impression.revenue, 0.5);
  // The advert was used up: showing again fails to display.
  network.Show(AdFormat::Rewarded, "unit", "again");
  network.Advance(10);
  EXPECT_EQ(recorder.events.back().kind, AdEventKind::DisplayFailed);
  EXPECT_EQ(recorder.events.back().error, AdErrorCode::AdNotReady);
}

TEST(AdNetwork, AClosedRewardedAdvertEarnsOnlyWhenWatchedToTheEnd) {
  for (const bool watched : {false, true}) {
    AdNetworkSettings settings =
        Settings(R"({"formats": {"rewarded": {"latency": 0, "duration": 10}}})");
    // With this off, the test closes the advert itself in both runs: closed at 4 of its 10 seconds
    // it earns nothing, closed at 10 it earns one reward.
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
    // The clock does not move; this call lets the events caused by the close arrive before they
    // are counted.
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
  // Well past 600 seconds, the largest latency the settings test below accepts, so a merely late
  // answer would have shown up. The one event is Initialised.
  network.Advance(1000);
  EXPECT_EQ(recorder.events.size(), 1u);
}

// Each bad JSON is read into fresh default settings and must yield a message containing its named
// text, often the dotted path to the key. Misspelt keys are refused too, so a typo cannot pass for
// an option left unset.
TEST(AdNetwork, SettingsRefuseWhatTheyCannotUse) {
  const struct {
    const char* json;
    const char* named;  // the message names what is wrong
  } bad[] = {
      {R"([1])", "not a JSON object"},
      {R"({"formats": {"banner": {"failure": "Sometimes"}}})", "Sometimes"},
      {R"({"formats": {"banner": {"failure": 3}}})", "failure mode"},
      {R"({"formats": {"banner": {"fill": "most"}}})", "formats.banner.fill"},
      {R"({"formats": [1, 2]})", "formats must be a JSON object"},
      {R"({"formats": {"interstitial": 6}})", "formats.interstitial must be"},
      {R"({"formats": {"interstitals": {"fill": 1}}})", "formats.interstitals"},
      {R"({"formats": {"rewarded": {"duraton": 5}}})", "formats.rewarded.duraton"},
      {R"({"formats": {"interstitial": {"duration": 1e308}}})", "formats.interstitial.duration"},
      {R"({"formats": {"interstitial": {"duration": -1}}})", "formats.interstitial.duration"},
      {R"({"formats": {"appOpen": {"latency": 1e9}}})", "formats.appOpen.latency"},
      {R"({"formats": {"mrec": {"fill": 1.5}}})", "formats.mrec.fill"},
      {R"({"formats": {"banner": {"revenue": -0.1}}})", "formats.banner.revenue"},
      {R"({"formats": {"banner": {"revenue": 1e300}}})", "formats.banner.revenue"},
      {R"({"initialiseSeconds": 1e308})", "initialiseSeconds"},
      {R"({"initialiseSeconds": -2})", "initialiseSeconds"},
      {R"({"seed": -1})", "seed"},
      {R"({"seed": 1.5})", "seed"},
      {R"({"sead": 1})", "sead"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.json);
    AdNetworkSettings s;
    const AdNetworkSettings before = s;
    const std::string problem = s.Read(nlohmann::json::parse(c.json));
    EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    // Nothing was taken from a file that was refused.
    EXPECT_EQ(s.initialiseSeconds, before.initialiseSeconds);
    EXPECT_EQ(s.seed, before.seed);
    for (int i = 0; i < kAdFormatCount; ++i) {
      EXPECT_EQ(s.formats[i].showSeconds, before.formats[i].showSeconds);
      EXPECT_EQ(s.formats[i].latencySeconds, before.formats[i].latencySeconds);
    }
  }
  // The edges of each range are settings.
  AdNetworkSettings s;
  EXPECT_EQ(s.Read(nlohmann::json::parse(R"({"initialiseSeconds": 0, "seed": 0, "formats": {
      "interstitial": {"fill": 0, "latency": 600, "duration": 600, "revenue": 0},
      "rewarded": {"fill": 1, "latency": 0, "duration": 0, "revenue": 100}}})")),
            "");
  // An empty answer alone would not show that values were stored, so one is read back: the JSON's
  // duration arrives as showSeconds, in the slot indexed by AdFormat.
  EXPECT_EQ(s.formats[static_cast<int>(AdFormat::Interstitial)].showSeconds, 600);
}

// The shipped settings are read as they are.
TEST(AdNetwork, TheShippedSettingsAreAccepted) {
  AdNetworkSettings s;
  EXPECT_EQ(s.ReadFile(ContentPaths::BuiltIn() / "ads" / "test_network.json"), "");
}

// A load asked for while an advert is ready is answered: a caller waiting for an answer
// (one that clears its loading flag) is never left waiting.
TEST(AdNetwork, ALoadWhileAnAdvertIsReadyIsAnsweredAtOnce) {
  AdNetworkSettings settings = Settings(R"({"formats": {"interstitial": {"latency": 2}}})");
  AdNetwork network(settings);
  Recorder recorder;
  recorder.Attach(network);
  Start(network);
  network.Load(AdFormat::Interstitial, "unit");
  network.Load(AdFormat::Interstitial, "unit");  // while loading: the one answer serves both
  network.Advance(2);
  ASSERT_TRUE(network.IsReady(AdFormat::Interstitial));
  network.Load(AdFormat::Interstitial, "unit");
  // The clock stays at 2, so the second Loaded is there only if a ready advert is answered without
  // the latency; a fresh load would not answer before 4.
  network.Advance(2);
  const std::vector<AdEventKind> expected = {AdEventKind::Initialised, AdEventKind::Loaded,
                                             AdEventKind::Loaded};
  EXPECT_EQ(recorder.Kinds(), expected);
  EXPECT_TRUE(network.IsReady(AdFormat::Interstitial));
}

// Plays the same twenty rounds on two separate networks and compares in which rounds an advert was
// ready. A fill of 0.5 leaves the outcome to the seeded draw; 0 or 1 would hide it.
TEST(AdNetwork, TheSameSeedFillsTheSameLoads) {
  auto fills = [](uint64_t seed) {
    AdNetworkSettings settings =
        Settings(R"({"formats": {"interstitial": {"fill": 0.5, "latency": 1, "duration": 0}}})");
    settings.seed = seed;
    AdNetwork network(settings);
    Start(network);
    std::vector<bool> out;
    for (int i = 1; i <= 20; ++i) {
      network.Load(AdFormat::Interstitial, "unit");
      // Round i uses the moments i and i + 0.5, so the clock runs 1, 1.5, 2, 2.5 and never goes
      // back.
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
