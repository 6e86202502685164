/*
 * Runs the analytics start-up chain in a small game world and checks what it raises, logs and
 * starts. The facade first checks the analytics service, then fetches the remote values, and ends
 * by asking the adverts to start; whatever the fetch brings, that end must be reached exactly
 * once. Most tests step the engine until a flag, a counter or a log line shows that a stage is
 * done, because events sent before the service check are lost. The rest cover where advert events
 * go, a duplicate facade, and the hand-over to and from the device settings.
 */
#include "analytics/jorv_analysis_manager.h"

#include <gtest/gtest.h>

#include "analytics/analytics_world.h"
#include "analytics/ads_settings.h"
#include "analytics/ads_startup_signal.h"
#include "analytics/device_settings_manager.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

using namespace std::chrono_literals;

// The log line that marks the end of the chain. RunChain waits for it, and counting it shows
// whether the chain ran twice.
constexpr const char* kChainEnd = "the start-up chain ends here";

struct Facade {
  JorvAnalysisManager* manager = nullptr;
  int serviceRaised = 0;
  int remoteRaised = 0;
};

Facade MakeFacade(Engine& engine) {
  GameObject& go = engine.CreateObject("Analytics");
  auto* manager = &go.AddComponent<JorvAnalysisManager>();
  return {manager, 0, 0};
}

// The handlers keep a reference to f, so f must stay where it is while the engine runs. Call this
// before the first step, or an early event goes uncounted.
void Count(Facade& f) {
  f.manager->OnServiceInitialized.Add([&f] { ++f.serviceRaised; });
  f.manager->OnRemoteConfigInitialized.Add([&f] { ++f.remoteRaised; });
}

// Runs until the chain has ended, then two seconds more, so that a second start would show.
void RunChain(test::AnalyticsWorld& world, LogCapture& log) {
  // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
  ASSERT_TRUE(test::StepUntil(world.engine(), [&log] { return log.Contains(kChainEnd); }));
  world.engine().RunFor(2);
}

TEST(JorvAnalysisManagerTest, EveryFetchOutcomeStartsTheAdvertsExactlyOnce) {
  test::LocalHttpServer server;
  // The answer lists the test device, so applying it does not cut the log down to warnings, and
  // the tests read the chain's progress from the log.
  server.Serve("/good", {{200, R"({"Intr_timer_ad": 30, "deviceIds": ["test-device"]})"}});
  server.Serve("/500", {{500, ""}});
  server.Serve("/garbage", {{200, "<html>"}});
  server.Serve("/slow", {{200, "{}", 2000ms}});
  test::SilentPort silent;
  struct Case {
    std::string url;
    bool isApplied;  // the remote values were applied
  };
  for (const Case& c : {Case{server.Url("/good"), true}, Case{server.Url("/500"), false},
                        Case{server.Url("/garbage"), false}, Case{server.Url("/slow"), false},
                        Case{silent.Url("/config"), false}, Case{"", false}}) {
    RemoteConfigSource source;
    source.url = c.url;
    // Short enough that the answer delayed by 2000 ms and the port that never replies both end as
    // timeouts.
    source.totalTimeoutMs = 300;
    test::AnalyticsWorld world(source);
    LogCapture log;
    Facade f = MakeFacade(world.engine());
    Count(f);
    RunChain(world, log);
    EXPECT_EQ(f.serviceRaised, 1) << c.url;
    EXPECT_EQ(f.remoteRaised, 1) << c.url;
    EXPECT_EQ(f.manager->adsInitialisations(), 1) << c.url;
    EXPECT_EQ(log.Count(kChainEnd), 1) << c.url;
    // 30 is the value served by /good; 60 is the built-in default, which every failed fetch must
    // leave alone.
    EXPECT_EQ(JorvRemoteConfig::timerAdDelay, c.isApplied ? 30 : 60) << c.url;
  }
}

TEST(JorvAnalysisManagerTest, APendingFetchStartsTheAdvertsButRaisesNothing) {
  test::LocalHttpServer server;
  // The 500 ms delay keeps the first fetch in flight long enough for a second one to meet it.
  server.Serve("/slow", {{200, R"({"Intr_timer_ad": 30, "deviceIds": ["test-device"]})", 500ms}});
  RemoteConfigSource source;
  source.url = server.Url("/slow");
  test::AnalyticsWorld world(source);
  LogCapture log;
  Facade f = MakeFacade(world.engine());
  Count(f);
  ASSERT_TRUE(test::StepUntil(world.engine(), [&f] { return f.serviceRaised == 1; }));
  f.manager->FetchRemoteConfig();  // a second fetch while the first is in flight
  ASSERT_TRUE(test::StepUntil(world.engine(), [&log] { return log.Contains("Latest Fetch call still pending."); }));
  // The pending outcome belongs to the second call, which has no values to announce. The event
  // comes once, when the first fetch completes, and the value 30 arrives with it.
  EXPECT_EQ(f.remoteRaised, 0);
  ASSERT_TRUE(test::StepUntil(world.engine(), [&f] { return f.remoteRaised == 1; }));
  RunChain(world, log);
  // Two fetches were asked for and both outcomes can lead to the adverts, yet they start only
  // once.
  EXPECT_EQ(f.manager->adsInitialisations(), 1);
  EXPECT_EQ(log.Count(kChainEnd), 1);
  EXPECT_EQ(JorvRemoteConfig::timerAdDelay, 30);
}

TEST(JorvAnalysisManagerTest, WithoutTheServiceEventsAreDroppedAndTheChainStillRuns) {
  test::AnalyticsWorld world({}, /*isLogOpen=*/false);
  // The service is missing altogether here, not merely without an open log.
  AnalyticsService::SetCurrent(nullptr);
  LogCapture log;
  Facade f = MakeFacade(world.engine());
  Count(f);
  f.manager->CustomEvent("Gameplay_start");  // before the check: dropped, not queued
  RunChain(world, log);
  EXPECT_FALSE(f.manager->sendAnalytics);
  // The event is raised even though the check failed: it means that the check is over, and
  // sendAnalytics tells how it went.
  EXPECT_EQ(f.serviceRaised, 1);
  f.manager->CustomEvent("Lock_1_Mint");
  EXPECT_FALSE(log.Contains(JorvAnalysisManager::kEventLogPrefix));
  EXPECT_TRUE(log.Contains("Analytics initialisation failed"));
}

TEST(JorvAnalysisManagerTest, EventsBeforeTheCheckAreDroppedAndLaterOnesLogged) {
  test::AnalyticsWorld world;
  Facade f = MakeFacade(world.engine());
  f.manager->CustomEvent("Gameplay_start");
  ASSERT_TRUE(test::StepUntil(world.engine(), [&f] { return f.manager->sendAnalytics; }));
  f.manager->CustomEvent("Lock_1_Mint");
  SendAnalyticsEvent("Deduzizo_3_Sold");
  const auto events = world.Events();
  // Two events and not three: the one sent before the check is not kept for later. The free
  // function SendAnalyticsEvent reaches the same log as the method.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "Lock_1_Mint");
  EXPECT_EQ(events[1].name, "Deduzizo_3_Sold");
  EXPECT_EQ(events[1].session, world.analytics().sessionId());
}

TEST(JorvAnalysisManagerTest, AdvertEventsGoOnlyWhereTheAnalyticsTypeSays) {
  using Type = JorvAnalysisManager::AnalyticsType;
  const AdInfo info{"network", "unit-7", "BANNER", 0.0125};
  struct Case {
    Type type;
    std::vector<std::string> events;  // after AdAnalysis(INTERSTITIAL) and PaidAdAnalytics
  };
  // Each type lets at most one of the calls through: ENGINE_ANALYTICS records the interstitial,
  // ANALYTICS_SERVICE the paid advert, and the other two nothing.
  for (const Case& c : {Case{Type::ENGINE_ANALYTICS, {"Ads_Analysis"}},
                        Case{Type::ANALYTICS_SERVICE, {"ad_impression"}}, Case{Type::NONE, {}},
                        Case{Type::SOCIAL_ANALYTICS, {}}}) {
    test::AnalyticsWorld world;
    Facade f = MakeFacade(world.engine());
    f.manager->analyticsType = c.type;
    // Without this wait all the events would be dropped, and the cases that expect none would pass
    // for the wrong reason.
    ASSERT_TRUE(test::StepUntil(world.engine(), [&f] { return f.manager->sendAnalytics; }));
    f.manager->AdAnalysis(AdType::INTERSTITIAL);
    f.manager->AdAnalysis(BannerAdTypes::IDLE_NATIVE);  // sends nothing with any type
    f.manager->PaidAdAnalytics("Banner", info);
    std::vector<std::string> names;
    const auto events = world.Events();
    for (const AnalyticsEvent& e : events) names.push_back(e.name);
    EXPECT_EQ(names, c.events);
    if (c.type == Type::ENGINE_ANALYTICS) {
      EXPECT_EQ(events[0].params, R"({"1.0":"ad_interstitial"})");
    }
    if (c.type == Type::ANALYTICS_SERVICE) {
      // The text is compared exactly, so the order of the keys and the form of the number count
      // too. The format comes from the AdInfo ("BANNER"), not from the "Banner" argument.
      EXPECT_EQ(events[0].params,
                R"({"ad_platform":"Mediation","ad_source":"network","ad_unit_name":"unit-7",)"
                R"("ad_format":"BANNER","value":0.0125,"currency":"USD"})");
    }
  }
}

TEST(JorvAnalysisManagerTest, ASecondFacadeDestroysItselfAndTheFirstStays) {
  test::AnalyticsWorld world;
  Facade first = MakeFacade(world.engine());
  Facade second = MakeFacade(world.engine());
  // The duplicate is gone only after a step. From then on second.manager must not be dereferenced.
  world.engine().Step(1.0 / 60.0);
  EXPECT_EQ(JorvAnalysisManager::Instance.get(), first.manager);
  EXPECT_EQ(world.engine().FindObjectOfType<JorvAnalysisManager>(), first.manager);
  (void)second;
}

// The chain ends by asking the adverts to start: the second SDK first, the mediation
// controller a second of real time later, with the switches the device settings left.
TEST(JorvAnalysisManagerTest, TheChainAsksTheAdvertsToStartOnceWithTheDeviceSwitches) {
  test::AnalyticsWorld world;
  GameObject& go = world.engine().CreateObject("Analytics");
  auto& authored = go.AddComponent<AdsSettings>();
  // Both values are set apart from the usual ones, so that finding them in the handed switches
  // shows they came from this authored record.
  authored.deviceSettings.allDevicesSettings.interstitialAd = false;
  authored.deviceSettings.allDevicesSettings.AdDelay = 9;
  auto& settings = go.AddComponent<DeviceSettingsManager>();
  settings._adsSettings = Ref<AdsSettings>(&authored);
  go.AddComponent<JorvAnalysisManager>();
  std::vector<double> secondSdkAt, mediationAt;
  AdSwitches handed;
  const auto second = AdsStartupSignal::secondSdkDue.Add(
      [&] { secondSdkAt.push_back(Time::S().realtimeSinceStartup); });
  const auto mediation = AdsStartupSignal::mediationDue.Add([&](const AdSwitches& s) {
    mediationAt.push_back(Time::S().realtimeSinceStartup);
    handed = s;
  });
  LogCapture log;
  RunChain(world, log);
  // The signals are static and outlive the test, while the handlers refer to its local variables;
  // left in place, they would write to dead variables at the next start-up.
  AdsStartupSignal::secondSdkDue.Remove(second);
  AdsStartupSignal::mediationDue.Remove(mediation);

  ASSERT_EQ(secondSdkAt.size(), 1u);
  ASSERT_EQ(mediationAt.size(), 1u);
  // Only a lower bound, since the second of real time is noticed at the next engine step.
  EXPECT_GE(mediationAt[0] - secondSdkAt[0], 1.0);
  EXPECT_EQ(handed, settings.switches());
  EXPECT_FALSE(handed.showInterstitialAd);
  EXPECT_EQ(handed.adDelay, 9);
}

// The remote "LowEndDevices" entry, when fetched, becomes the device settings' list in force.
TEST(JorvAnalysisManagerTest, AFetchedLowEndListReachesTheDeviceSettings) {
  test::AnalyticsWorld world;
  GameObject& go = world.engine().CreateObject("Analytics");
  auto& settings = go.AddComponent<DeviceSettingsManager>();
  auto& authored = go.AddComponent<AdsSettings>();
  authored.lowEndDevices.Devices = {"Authored"};
  settings._adsSettings = Ref<AdsSettings>(&authored);
  auto& analytics = go.AddComponent<JorvAnalysisManager>();
  // Gives the facade time to create its remote entry, which the test then uses.
  world.engine().RunFor(0.1);
  ASSERT_TRUE(analytics.remote_LowEndDevices);
  RemoteConfigData& entry = *analytics.remote_LowEndDevices;
  // The test plays the part of the fetch: it puts the text into the entry and raises onFetched
  // itself, so no server is needed.
  entry.DefaultValue_Json = R"({"Devices": ["Pebblefone Go 2"]})";
  entry.onFetched.Invoke(entry);
  EXPECT_EQ(settings.lowendDevices.Devices, std::vector<std::string>{"Pebblefone Go 2"});
  settings.ApplyDeviceSettings();  // the authored list does not undo the fetched one
  EXPECT_EQ(settings.lowendDevices.Devices, std::vector<std::string>{"Pebblefone Go 2"});
}

}  // namespace
}  // namespace dz
