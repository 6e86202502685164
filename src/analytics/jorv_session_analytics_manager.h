// JorvSessionAnalyticsManager: counts real-time seconds from its scene's start and, at the
// milestones from 1 to 50 minutes that the scene switches on, sends one event each and raises
// the matching static event. A milestone missed because analytics was not ready stays missed;
// the count goes on.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"

namespace dz {

// A static, argument-less event whose subscribers may be added and removed from any thread:
// each change publishes a new list with a compare-and-swap, retrying when another thread
// changed it in between. Raised on the main thread.
class AtomicEvent {
 public:
  using Callback = std::function<void()>;
  using Token = uint64_t;
  Token Subscribe(Callback callback);
  void Unsubscribe(Token token);
  void Invoke() const;

 private:
  using List = std::vector<std::pair<Token, Callback>>;
  std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
  std::atomic<Token> next_{0};
};

class JorvSessionAnalyticsManager : public Component {
 public:
  enum class SessionThreshold {
    Session_1_Minutes, Session_2_Minutes, Session_3_Minutes, Session_4_Minutes,
    Session_5_Minutes, Session_10_Minutes, Session_15_Minutes, Session_20_Minutes,
    Session_25_Minutes, Session_30_Minutes, Session_35_Minutes, Session_40_Minutes,
    Session_45_Minutes, Session_50_Minutes,
  };

  bool for1minutes = false, for2minutes = false, for3minutes = false, for4minutes = false,
       for5minutes = false, for10minutes = false, for15inutes = false, for20inutes = false,
       for25inutes = false, for30inutes = false, for35inutes = false, for40inutes = false,
       for45inutes = false, for50inutes = false;

  static inline AtomicEvent on1minuteMethod, on2minuteMethod, on3minuteMethod, on4minuteMethod,
      on5minuteMethod, on10minuteMethod, on15minuteMethod, on20minuteMethod, on25minuteMethod,
      on30minuteMethod, on35minuteMethod, on40minuteMethod, on45minuteMethod, on50minuteMethod;

  int currentMinutes = 0;
  static inline Ref<JorvSessionAnalyticsManager> Instance;

  static constexpr int kLastCount = 3000;

  void Awake() override;
  void Start() override;

  void SendAnalytics(const std::string& eventName);
  static const char* ThresholdName(SessionThreshold threshold);

  static void Fields(FieldList<JorvSessionAnalyticsManager>& f) {
    using M = JorvSessionAnalyticsManager;
    f("for1minutes", &M::for1minutes)("for2minutes", &M::for2minutes)("for3minutes", &M::for3minutes)(
        "for4minutes", &M::for4minutes)("for5minutes", &M::for5minutes)("for10minutes", &M::for10minutes)(
        "for15inutes", &M::for15inutes)("for20inutes", &M::for20inutes)("for25inutes", &M::for25inutes)(
        "for30inutes", &M::for30inutes)("for35inutes", &M::for35inutes)("for40inutes", &M::for40inutes)(
        "for45inutes", &M::for45inutes)("for50inutes", &M::for50inutes);
  }

 private:
  Routine CountSession();
};

}  // namespace dz
