/*
 * Runs one coroutine per component that steps through a table of session milestones in time order,
 * and for each one switched on sends an analytics event, records the minute and then calls the
 * subscribers. The subscriber lists are static, so they are shared by all instances and outlive a
 * scene. They are immutable snapshots swapped atomically, which lets other threads change them
 * while the main thread raises an event.
 */
#include "analytics/jorv_session_analytics_manager.h"

#include "analytics/jorv_analysis_manager.h"
#include "platform/core/component_registry.h"

namespace dz {

DZ_REGISTER_COMPONENT(JorvSessionAnalyticsManager);

// Tokens start at 1, so 0 is never handed out by the first subscriptions and can mean "none".
AtomicEvent::Token AtomicEvent::Subscribe(Callback callback) {
  const Token token = ++next_;
  std::shared_ptr<const List> seen = list_.load();
  while (true) {
    auto changed = std::make_shared<List>(*seen);
    // Copied, not moved: a failed swap reloads `seen` and goes round again, and the callback is
    // needed then too.
    changed->emplace_back(token, callback);
    if (list_.compare_exchange_weak(seen, std::shared_ptr<const List>(std::move(changed)))) return token;
  }
}

// An unknown token removes nothing and does no harm.
void AtomicEvent::Unsubscribe(Token token) {
  std::shared_ptr<const List> seen = list_.load();
  while (true) {
    auto changed = std::make_shared<List>(*seen);
    std::erase_if(*changed, [token](const auto& entry) { return entry.first == token; });
    if (list_.compare_exchange_weak(seen, std::shared_ptr<const List>(std::move(changed)))) return;
  }
}

void AtomicEvent::Invoke() const {
  // Holding the snapshot keeps the callbacks alive while they run. One removed during the pass may
  // still be called; one added waits for the next.
  const std::shared_ptr<const List> list = list_.load();
  for (const auto& entry : *list) entry.second();
}


namespace {

struct Milestone {
  int count;
  bool JorvSessionAnalyticsManager::*flag;
  JorvSessionAnalyticsManager::SessionThreshold threshold;
  int minutes;
  AtomicEvent* event;
};

using M = JorvSessionAnalyticsManager;
using T = M::SessionThreshold;
// Rows must ascend by `count`, since the loop looks only at the next one, and none may exceed
// kLastCount.
const Milestone kMilestones[] = {
    {60, &M::for1minutes, T::Session_1_Minutes, 1, &M::on1minuteMethod},
    {120, &M::for2minutes, T::Session_2_Minutes, 2, &M::on2minuteMethod},
    {180, &M::for3minutes, T::Session_3_Minutes, 3, &M::on3minuteMethod},
    {240, &M::for4minutes, T::Session_4_Minutes, 4, &M::on4minuteMethod},
    {300, &M::for5minutes, T::Session_5_Minutes, 5, &M::on5minuteMethod},
    {600, &M::for10minutes, T::Session_10_Minutes, 10, &M::on10minuteMethod},
    {900, &M::for15inutes, T::Session_15_Minutes, 15, &M::on15minuteMethod},
    {1200, &M::for20inutes, T::Session_20_Minutes, 20, &M::on20minuteMethod},
    {1500, &M::for25inutes, T::Session_25_Minutes, 25, &M::on25minuteMethod},
    {1800, &M::for30inutes, T::Session_30_Minutes, 30, &M::on30minuteMethod},
    {2100, &M::for35inutes, T::Session_35_Minutes, 35, &M::on35minuteMethod},
    {2400, &M::for40inutes, T::Session_40_Minutes, 40, &M::on40minuteMethod},
    {2700, &M::for45inutes, T::Session_45_Minutes, 45, &M::on45minuteMethod},
    {3000, &M::for50inutes, T::Session_50_Minutes, 50, &M::on50minuteMethod},
};

}  // namespace

// The names follow the enum's order, as its value is the index; there is no range check.
const char* JorvSessionAnalyticsManager::ThresholdName(SessionThreshold threshold) {
  static const char* const kNames[] = {
      "Session_1_Minutes",  "Session_2_Minutes",  "Session_3_Minutes",  "Session_4_Minutes",
      "Session_5_Minutes",  "Session_10_Minutes", "Session_15_Minutes", "Session_20_Minutes",
      "Session_25_Minutes", "Session_30_Minutes", "Session_35_Minutes", "Session_40_Minutes",
      "Session_45_Minutes", "Session_50_Minutes"};
  return kNames[static_cast<int>(threshold)];
}

void JorvSessionAnalyticsManager::Awake() { Instance = Ref<JorvSessionAnalyticsManager>(this); }

void JorvSessionAnalyticsManager::Start() { StartRoutine(CountSession()); }

void JorvSessionAnalyticsManager::SendAnalytics(const std::string& eventName) {
  JorvAnalysisManager* facade = JorvAnalysisManager::Instance.get();
  if (facade && facade->sendAnalytics) facade->CustomEvent(eventName);
}

Routine JorvSessionAnalyticsManager::CountSession() {
  co_await WaitForSecondsRealtime{0.5f};
  currentMinutes = 0;
  if (!JorvAnalysisManager::instance()) co_return;
  const Milestone* next = std::begin(kMilestones);
  for (int i = 0; i <= kLastCount; ++i) {
    co_await WaitForSecondsRealtime{1};
    // `i` starts at 0 and is tested after its wait, so count 60 comes up on the 61st one-second
    // wait.
    if (next == std::end(kMilestones) || next->count != i) continue;
    // Advances before the flag is tested, so a switched-off milestone cannot block later ones.
    const Milestone& milestone = *next++;
    if (!(this->*milestone.flag)) continue;
    SendAnalytics(ThresholdName(milestone.threshold));
    currentMinutes = milestone.minutes;
    milestone.event->Invoke();
  }
}

}  // namespace dz
