/*
 * Checks how an event adds, removes and calls its handlers, above all when a handler changes the
 * event during a raise. Handlers write to a journal or a counter, and comparing it after a raise
 * tests which calls were made and in what order. Subscriptions are undone by object and method or
 * by the token that Add returned. The component test also needs an engine, because destruction is
 * carried out while a frame is stepped.
 */
#include "platform/core/events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace dz {
namespace {

// A plain listener: no engine object, so only its subscriptions decide what is called.
struct Listener {
  // Not owned. Both listeners of a case write to the same journal, so the order of calls across
  // objects can be compared.
  std::vector<std::string>* journal;
  std::string name;
  void OnScore(int points) { journal->push_back(name + ".OnScore " + std::to_string(points)); }
  void OnBonus(int points) { journal->push_back(name + ".OnBonus " + std::to_string(points)); }
};

using Journal = std::vector<std::string>;
using Method = void (Listener::*)(int);

TEST(EventTest, MemberHandlersAreAddedAndRemovedByObjectAndMethod) {
  enum class Op { Add, Remove };
  struct Step {
    Op op;
    int listener;  // 0 or 1
    Method method;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // Its size is also the expected Count, since each handler still subscribed writes one entry.
    Journal expected;  // what one raise with 7 calls
  };
  const Method score = &Listener::OnScore, bonus = &Listener::OnBonus;
  // Order tells which duplicate was removed: adding a, b, a and removing a must leave a, b. Taking
  // the first match instead would leave b, a.
  const std::vector<Case> cases = {
      {"added once", {{Op::Add, 0, score}}, {"a.OnScore 7"}},
      {"added twice is called twice",
       {{Op::Add, 0, score}, {Op::Add, 0, score}},
       {"a.OnScore 7", "a.OnScore 7"}},
      {"remove takes one of two",
       {{Op::Add, 0, score}, {Op::Add, 0, score}, {Op::Remove, 0, score}},
       {"a.OnScore 7"}},
      {"remove then add subscribes exactly once",
       {{Op::Remove, 0, score},
        {Op::Add, 0, score},
        {Op::Remove, 0, score},
        {Op::Add, 0, score},
        {Op::Remove, 0, score},
        {Op::Add, 0, score}},
       {"a.OnScore 7"}},
      {"removing what was never added does nothing", {{Op::Remove, 0, score}}, {}},
      {"another object's remove leaves this one",
       {{Op::Add, 0, score}, {Op::Remove, 1, score}},
       {"a.OnScore 7"}},
      {"another method's remove leaves this one",
       {{Op::Add, 0, score}, {Op::Remove, 0, bonus}},
       {"a.OnScore 7"}},
      {"calls come in the order of adding",
       {{Op::Add, 1, bonus}, {Op::Add, 0, score}, {Op::Add, 1, score}},
       {"b.OnBonus 7", "a.OnScore 7", "b.OnScore 7"}},
      {"remove takes the latest match, keeping the order of the rest",
       {{Op::Add, 0, score}, {Op::Add, 1, score}, {Op::Add, 0, score}, {Op::Remove, 0, score}},
       {"a.OnScore 7", "b.OnScore 7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Journal journal;
    // A step's listener number indexes this array, so 0 writes as "a" and 1 as "b".
    Listener listeners[] = {{&journal, "a"}, {&journal, "b"}};
    Event<int> scored;
    for (const Step& s : c.steps) {
      if (s.op == Op::Add) {
        scored.Add(&listeners[s.listener], s.method);
      } else {
        scored.Remove(&listeners[s.listener], s.method);
      }
    }
    scored.Invoke(7);
    EXPECT_EQ(journal, c.expected);
    EXPECT_EQ(scored.Count(), static_cast<int>(c.expected.size()));
  }
}

// Lambdas cannot be compared with each other, so a token is what identifies the subscription to
// remove.
TEST(EventTest, TokensRemoveTheirOwnHandlerOnly) {
  Event<> raised;
  int first = 0, second = 0;
  auto a = raised.Add([&] { ++first; });
  auto b = raised.Add([&] { ++second; });
  raised.Remove(a);
  raised.Remove(a);                 // a second time: nothing left to remove
  raised.Remove(Event<>::Token{});  // none
  raised();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  raised.Remove(b);
  raised();
  EXPECT_EQ(second, 1);
  EXPECT_TRUE(raised.IsEmpty());
}

TEST(EventTest, HandlersRemovedDuringARaiseAreNotCalledAfterRemoval) {
  Event<> raised;
  Journal journal;
  // Declared before the handlers, which capture them by reference. They are filled in as Add
  // returns, before the first raise reads them.
  Event<>::Token self, later, earlier;
  earlier = raised.Add([&] { journal.push_back("earlier"); });
  self = raised.Add([&] {
    journal.push_back("self");
    // The handler removes itself while it runs, yet the next two lines still read its captures, so
    // the event must keep the callable alive until it returns.
    raised.Remove(self);
    raised.Remove(later);
    raised.Remove(earlier);  // already called in this raise
  });
  later = raised.Add([&] { journal.push_back("later"); });
  raised();
  EXPECT_EQ(journal, (Journal{"earlier", "self"}));
  // All three handlers are gone by now, so a second raise must leave the journal as it was.
  raised();
  EXPECT_EQ(journal, (Journal{"earlier", "self"}));
  EXPECT_TRUE(raised.IsEmpty());
}

TEST(EventTest, HandlersAddedDuringARaiseAreCalledFromTheNextRaise) {
  Event<int> raised;
  Journal journal;
  bool added = false;
  raised.Add([&](int n) {
    journal.push_back("adder " + std::to_string(n));
    // Keeps the second raise from adding another hundred handlers.
    if (added) return;
    added = true;
    // Enough additions to outgrow any storage block while the raise walks it.
    for (int i = 0; i < 100; ++i)
      raised.Add([&, i](int m) {
        // One of the hundred writes, which is enough to show that the new handlers were reached
        // and keeps the expected journal short.
        if (i == 0) journal.push_back("added " + std::to_string(m));
      });
  });
  raised(1);
  EXPECT_EQ(journal, (Journal{"adder 1"}));
  raised(2);
  EXPECT_EQ(journal, (Journal{"adder 1", "adder 2", "added 2"}));
}

TEST(EventTest, NestedRaiseWithRemovalsKeepsTheOuterRaiseSound) {
  Event<int> raised;
  Journal journal;
  Event<int>::Token inner;
  raised.Add([&](int depth) {
    journal.push_back("outer " + std::to_string(depth));
    // Limits the nesting to one level. Raise 0 writes "outer 0", removes inner and starts raise 1,
    // which writes "outer 1" and "last 1". Raise 0 then skips inner and writes "last 0".
    if (depth == 0) {
      raised.Remove(inner);
      raised(1);  // the inner raise ends while the outer one still walks the list
    }
  });
  inner = raised.Add([&](int depth) { journal.push_back("inner " + std::to_string(depth)); });
  raised.Add([&](int depth) { journal.push_back("last " + std::to_string(depth)); });
  raised(0);
  EXPECT_EQ(journal, (Journal{"outer 0", "outer 1", "last 1", "last 0"}));
  EXPECT_EQ(raised.Count(), 2);
}

class Scorekeeper : public Component {
 public:
  int received = 0;
  void OnScore(int points) { received += points; }
};

TEST(EventTest, HandlerOfADestroyedComponentIsSkippedAndDropped) {
  Engine engine;
  GameObject& go = engine.CreateObject("keeper");
  auto& doomed = go.AddComponent<Scorekeeper>();
  auto& kept = go.AddComponent<Scorekeeper>();
  Event<int> scored;
  scored.Add(&doomed, &Scorekeeper::OnScore);
  scored.Add(&kept, &Scorekeeper::OnScore);
  scored(1);
  Destroy(doomed);
  engine.Step(1.0 / 60);
  // The dead component's handler has already left the count, before another raise could come
  // across it.
  EXPECT_EQ(scored.Count(), 1);
  scored(2);  // would write into freed memory if the handler were called
  // The sum of the raises with 1 and 2, so the neighbour's destruction cost this handler no call.
  EXPECT_EQ(kept.received, 3);

  // The same for a whole object, and with a new component possibly at the old address.
  Destroy(go);
  engine.Step(1.0 / 60);
  auto& successor = engine.CreateObject("next").AddComponent<Scorekeeper>();
  // If handlers were matched by address alone, the successor could receive these 4 points.
  scored(4);
  EXPECT_EQ(successor.received, 0);
  EXPECT_TRUE(scored.IsEmpty());
}

// Any instance may raise a static event; listeners subscribe on the type.
struct TrapBoard {
  static inline Event<int> trapCompleted;
};

TEST(EventTest, StaticEventsWork) {
  int bombs = 0;
  auto token = TrapBoard::trapCompleted.Add([&](int placed) { bombs += placed; });
  TrapBoard::trapCompleted(3);
  // The event outlives this test while the handler refers to a local variable, so the handler must
  // be removed before the test returns.
  TrapBoard::trapCompleted.Remove(token);
  TrapBoard::trapCompleted(5);
  EXPECT_EQ(bombs, 3);
  EXPECT_TRUE(TrapBoard::trapCompleted.IsEmpty());
}

}  // namespace
}  // namespace dz
