/*
 * Steps an engine frame by frame and checks when coroutines resume, when they end and when their
 * locals are destroyed. Small routines write labels with frame numbers to a journal, or store the
 * frame in which they resumed, and the tests compare these with exact values. Starting a routine
 * runs its body at once up to the first wait, and later parts run inside engine steps or inside
 * the call that ends what it awaits. Tests whose cases must begin at frame 0 build a new scene for
 * each case, and the others share the fixture's scene.
 */
#include "platform/core/routines.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

using Journal = std::vector<std::string>;
constexpr double kFrame = 1.0 / 60.0;

// Joins a label and the current frame, so "begin" noted before the first step reads "begin@0".
std::string At(const char* what) { return fmt::format("{}@{}", what, Time::frameCount()); }

// Lives in a routine's frame and counts its destruction, so a test sees when a stopped
// routine's locals are gone.
struct LocalGuard {
  explicit LocalGuard(int* destroyed) : destroyed(destroyed) {}
  ~LocalGuard() { ++*destroyed; }
  // A copy would add a second destruction to the count, and the tests compare exact numbers.
  LocalGuard(const LocalGuard&) = delete;
  LocalGuard& operator=(const LocalGuard&) = delete;
  int* destroyed;
};

// Journals its per-frame hooks (when given a journal) so tests see where routines resume,
// and runs a test's action from Update.
class Host : public Component {
 public:
  // Null means that the hooks are not journaled, which keeps them out of tests that look at
  // routines alone.
  Journal* journal = nullptr;
  std::function<void(Host&)> onUpdate;
  // Set by the test once StartRoutine has returned, so a routine cannot find its own handle here
  // before its first wait.
  RoutineHandle current;  // for routines that stop themselves by handle

  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }

 private:
  void Note(const char* hook) {
    if (journal) journal->push_back(At(hook));
  }
};

template <class Wait>
Routine NoteAround(Wait wait, Journal* journal) {
  // Written before any suspension, so this entry shows that the body was entered, even when no
  // frame has been stepped.
  journal->push_back(At("begin"));
  co_await std::move(wait);
  journal->push_back(At("resumed"));
}

template <class Wait>
Routine ResumedAt(Wait wait, int* frame) {
  co_await std::move(wait);
  *frame = Time::frameCount();
}

template <class Wait>
Routine LoopNoting(Wait wait, const char* label, Journal* journal) {
  while (true) {
    // Awaits a fresh copy in each round and keeps the original unused for the next one.
    co_await Wait(wait);
    journal->push_back(At(label));
  }
}

Routine TicksForever(int* localsDestroyed, int* ticks) {
  // The loop below has no exit, so the guard is destroyed when the routine is stopped or the
  // engine is torn down, not by a normal end.
  LocalGuard guard(localsDestroyed);
  while (true) {
    co_await NextFrame{};
    ++*ticks;
  }
}

Routine WaitFrames(int frames, const char* label, Journal* journal) {
  // Begun in frame 0 with 3 frames, the label is noted at frame 3. With 0 frames the routine would
  // not suspend at all.
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  journal->push_back(At(label));
}

// A host component on a child object, so that a parent can deactivate it.
struct HostScene {
  // Counters that routine locals may still touch while the engine tears the scene down.
  int& Counter() { return counters.emplace_back(0); }
  // A deque keeps references to its elements valid while it grows at the end, which Counter relies
  // on. It stands before the engine because members are destroyed in reverse order, so the
  // counters still exist while the engine ends its routines.
  std::deque<int> counters;
  // Must stay above the references below, whose initializers call into it in declaration order.
  Engine engine;
  GameObject& parent = engine.CreateObject("parent");
  GameObject& object = engine.CreateObject("host", &parent.transform());
  Host& host = object.AddComponent<Host>();
  RoutineScheduler& scheduler() { return engine.routines(); }
};

// Inheriting the scene lets test bodies use host, object and engine by name, and gives each test
// its own.
class RoutinesTest : public ::testing::Test, protected HostScene {};

TEST_F(RoutinesTest, RunsAtOnceUpToItsFirstWaitThenAfterUpdate) {
  Journal journal;
  host.journal = &journal;
  RoutineHandle handle = host.StartRoutine(NoteAround(NextFrame{}, &journal));
  EXPECT_EQ(journal, (Journal{"begin@0"}));
  EXPECT_TRUE(scheduler().IsRunning(handle));
  engine.Step(kFrame);
  // One frame of 1/60 s is too short for a physics step here, so no FixedUpdate entry appears. The
  // routine resumes between Update and LateUpdate.
  EXPECT_EQ(journal, (Journal{"begin@0", "Update@1", "resumed@1", "LateUpdate@1"}));
  EXPECT_FALSE(scheduler().IsRunning(handle));
  EXPECT_EQ(scheduler().RunningCount(), 0);
}

TEST_F(RoutinesTest, EachWaitResumesAtItsPlaceInTheFrame) {
  Journal journal;
  host.journal = &journal;
  host.StartRoutine(LoopNoting(WaitForFixedUpdate{}, "fixed", &journal));
  host.StartRoutine(LoopNoting(NextFrame{}, "frame", &journal));
  host.StartRoutine(LoopNoting(WaitForEndOfFrame{}, "endOfFrame", &journal));
  engine.Step(0.02);  // one physics step
  engine.Step(0.01);  // none
  // The second frame runs no physics step, so the routine waiting for one stays silent while the
  // other two go on.
  EXPECT_EQ(journal,
            (Journal{"FixedUpdate@1", "fixed@1", "Update@1", "frame@1", "LateUpdate@1",
                     "endOfFrame@1", "Update@2", "frame@2", "LateUpdate@2", "endOfFrame@2"}));
}

TEST_F(RoutinesTest, WaitForSecondsResumesInTheFirstFrameWhereScaledTimeHasAdvancedEnough) {
  struct Case {
    float seconds;
    double frameSeconds;
    int framesBeforeStart;
    int expectedFrame;  // counted from the start
  };
  // At 1/60 s a frame, 0.02 s is not reached after one frame (0.0167) but is after two (0.0333).
  // 0.05 s is exactly three frames and 0.051 s needs a fourth. The float 0.1f lies slightly above
  // 0.1, yet it must take six frames even after 37 earlier ones, so rounding must not cost an
  // extra frame. Zero seconds still takes one frame.
  const Case cases[] = {
      {0.0f, kFrame, 0, 1},    {1.0f / 60, kFrame, 0, 1}, {0.02f, kFrame, 0, 2},
      {0.05f, kFrame, 0, 3},   {0.051f, kFrame, 0, 4},    {1.0f, kFrame, 0, 60},
      {0.5f, 0.1, 0, 5},       {0.25f, 0.1, 0, 3},        {0.1f, kFrame, 37, 6},
      {1.0f, kFrame, 600, 60}, {0.0f, 0.5, 3, 1},         {0.3f, 0.5, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} s at {} s a frame after {} frames", c.seconds, c.frameSeconds,
                             c.framesBeforeStart));
    HostScene fresh;
    fresh.engine.RunFrames(c.framesBeforeStart, c.frameSeconds);
    int resumedAt = -1;
    fresh.host.StartRoutine(ResumedAt(WaitForSeconds{c.seconds}, &resumedAt));
    // Two frames more than expected, so a late resume shows up as a wrong number instead of the
    // initial -1.
    fresh.engine.RunFrames(c.expectedFrame + 2, c.frameSeconds);
    EXPECT_EQ(resumedAt - c.framesBeforeStart, c.expectedFrame);
  }
}

TEST_F(RoutinesTest, NoWaitResumesInTheFrameItBeganEvenWhenAlreadySatisfied) {
  // All started from Update in frame 3; the routine step of that same frame follows.
  const std::vector<std::pair<const char*, std::function<Routine(int*)>>> waits = {
      {"WaitForSeconds 0", [](int* f) { return ResumedAt(WaitForSeconds{0}, f); }},
      {"WaitForSeconds -1", [](int* f) { return ResumedAt(WaitForSeconds{-1}, f); }},
      {"WaitForSecondsRealtime 0", [](int* f) { return ResumedAt(WaitForSecondsRealtime{0}, f); }},
      {"NextFrame", [](int* f) { return ResumedAt(NextFrame{}, f); }},
      {"WaitUntil true", [](int* f) { return ResumedAt(WaitUntil{[] { return true; }}, f); }},
      {"WaitWhile false", [](int* f) { return ResumedAt(WaitWhile{[] { return false; }}, f); }},
  };
  // Sized in full beforehand, because the routines keep pointers to its elements.
  std::vector<int> resumedAt(waits.size(), -1);
  host.onUpdate = [&](Host& h) {
    // Without this check each Update would start the whole set again and later results would
    // overwrite the first.
    if (Time::frameCount() != 3) return;
    for (size_t i = 0; i < waits.size(); ++i) h.StartRoutine(waits[i].second(&resumedAt[i]));
  };
  engine.RunFrames(5);
  for (size_t i = 0; i < waits.size(); ++i) EXPECT_EQ(resumedAt[i], 4) << waits[i].first;
}

TEST_F(RoutinesTest, TimeScaleZeroFreezesScaledWaitsButNotRealtimeWaits) {
  int scaled = -1, realtime = -1;
  Time::set_timeScale(0);
  host.StartRoutine(ResumedAt(WaitForSeconds{0.5f}, &scaled));
  host.StartRoutine(ResumedAt(WaitForSecondsRealtime{0.5f}, &realtime));
  // Two seconds are 120 frames. The realtime wait ends after 30 of them, while the scaled one
  // gains nothing.
  engine.RunFor(2.0);
  EXPECT_EQ(realtime, 30);
  EXPECT_EQ(scaled, -1);
  Time::set_timeScale(1);
  // The scaled wait needs 30 moving frames: 29 bring it to frame 149, still too early, and the
  // next step resumes it in frame 150.
  engine.RunFrames(29);
  EXPECT_EQ(scaled, -1);
  engine.Step(kFrame);
  EXPECT_EQ(scaled, 150);
}

TEST_F(RoutinesTest, NextFrameResumesOncePerFrame) {
  Journal journal;
  host.StartRoutine(LoopNoting(NextFrame{}, "tick", &journal));
  engine.RunFrames(3);
  // The routine waits again while the scheduler is still in its routine step. If that new wait
  // could end in the same step, a frame would be noted more than once.
  EXPECT_EQ(journal, (Journal{"tick@1", "tick@2", "tick@3"}));
}

TEST_F(RoutinesTest, WaitUntilAndWaitWhileCheckEachFrameFromTheNextOn) {
  bool flag = false;
  int untilChecks = 0, whileChecks = 0;
  int untilAt = -1, whileAt = -1;
  host.StartRoutine(ResumedAt(WaitUntil{[&] {
                                ++untilChecks;
                                return flag;
                              }},
                              &untilAt));
  host.StartRoutine(ResumedAt(WaitWhile{[&] {
                                ++whileChecks;
                                return !flag;
                              }},
                              &whileAt));
  EXPECT_EQ(untilChecks + whileChecks, 0);  // not checked in the frame it began
  engine.RunFrames(4);
  EXPECT_EQ(untilChecks, 4);
  EXPECT_EQ(whileChecks, 4);
  // Changed between frames 4 and 5, so the fifth check of each condition is the first to see it
  // and both routines resume in frame 5.
  flag = true;
  engine.RunFrames(3);
  EXPECT_EQ(untilAt, 5);
  EXPECT_EQ(whileAt, 5);
  EXPECT_EQ(untilChecks, 5);  // not checked once resumed
}

Routine Child(int frames, Journal* journal) {
  journal->push_back(At("child begins"));
  // With 0 frames the child runs from start to end without suspending, which one of the tests
  // below relies on.
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  journal->push_back(At("child ends"));
}

Routine Parent(int childFrames, Journal* journal) {
  journal->push_back(At("parent begins"));
  // Awaiting a routine directly starts it as a child: its first part runs inside this await, and
  // this body goes on when the child ends.
  co_await Child(childFrames, journal);
  journal->push_back(At("parent continues"));
  co_await Child(childFrames, journal);
  journal->push_back(At("parent ends"));
}

Routine Grandparent(Journal* journal) {
  co_await Parent(1, journal);
  journal->push_back(At("grandparent ends"));
}

TEST_F(RoutinesTest, AwaitingAChildContinuesTheParentInTheStepTheChildEnds) {
  Journal journal;
  host.StartRoutine(Parent(2, &journal));
  engine.RunFrames(5);
  // The first child uses frames 1 and 2. The second begins in the routine step of frame 2, but its
  // wait must not end in that same step, so it ends in frame 4 and not 3.
  EXPECT_EQ(journal,
            (Journal{"parent begins@0", "child begins@0", "child ends@2", "parent continues@2",
                     "child begins@2", "child ends@4", "parent ends@4"}));
  EXPECT_EQ(scheduler().RunningCount(), 0);
}

TEST_F(RoutinesTest, ChildThatNeverSuspendsDoesNotSuspendTheParent) {
  Journal journal;
  RoutineHandle handle = host.StartRoutine(Parent(0, &journal));
  EXPECT_EQ(journal,
            (Journal{"parent begins@0", "child begins@0", "child ends@0", "parent continues@0",
                     "child begins@0", "child ends@0", "parent ends@0"}));
  // A refused start gives an empty handle too, so the handle alone does not tell whether the body
  // ran. The journal above does.
  EXPECT_TRUE(handle.IsNone());  // it finished inside StartRoutine
  EXPECT_EQ(scheduler().RunningCount(), 0);
}

TEST_F(RoutinesTest, NestedChildrenEndingTogetherUnwindInOneStep) {
  Journal journal;
  host.StartRoutine(Grandparent(&journal));
  engine.RunFrames(3);
  // In frame 2 the second child's end finishes the parent, whose end in turn finishes the
  // grandparent. A frame of delay per level would give later numbers.
  EXPECT_EQ(journal,
            (Journal{"parent begins@0", "child begins@0", "child ends@1", "parent continues@1",
                     "child begins@1", "child ends@2", "parent ends@2", "grandparent ends@2"}));
}

Routine WaitFor(RoutineHandle target, Journal* journal) {
  // Waits for a routine that was started separately, unlike a direct await of a child, so several
  // routines can wait for the same one.
  co_await RoutineWait{target};
  journal->push_back(At("waiter continues"));
}

TEST_F(RoutinesTest, AwaitingAHandleWaitsUntilThatRoutineEnds) {
  Journal journal;
  RoutineHandle target = host.StartRoutine(WaitFrames(3, "target ends", &journal));
  host.StartRoutine(WaitFor(target, &journal));
  engine.RunFrames(5);
  EXPECT_EQ(journal, (Journal{"target ends@3", "waiter continues@3"}));

  journal.clear();
  // Five frames have run and none follows before the check, so both waiters must pass their wait
  // inside StartRoutine.
  host.StartRoutine(WaitFor(target, &journal));  // already ended
  host.StartRoutine(WaitFor(RoutineHandle{}, &journal));
  EXPECT_EQ(journal, (Journal{"waiter continues@5", "waiter continues@5"}));

  // A target stopped from outside has ended too.
  journal.clear();
  Host& other = object.AddComponent<Host>();
  RoutineHandle stopped = other.StartRoutine(WaitFrames(100, "never", &journal));
  host.StartRoutine(WaitFor(stopped, &journal));
  engine.Step(kFrame);
  // The waiter continues inside this call: the journal is compared without another step, and the
  // entry carries frame 6.
  other.StopRoutine(stopped);
  EXPECT_EQ(journal, (Journal{"waiter continues@6"}));
}

TEST_F(RoutinesTest, EveryWaiterContinuesWhenTheAwaitedRoutineEnds) {
  Journal journal;
  RoutineHandle target = host.StartRoutine(WaitFrames(2, "target ends", &journal));
  host.StartRoutine(WaitFor(target, &journal));
  host.StartRoutine(WaitFor(target, &journal));
  host.StartRoutine(WaitFor(target, &journal));
  engine.RunFrames(3);
  EXPECT_EQ(journal, (Journal{"target ends@2", "waiter continues@2", "waiter continues@2",
                              "waiter continues@2"}));
}

Routine EndOfFrameChild(Journal* journal) {
  co_await WaitForEndOfFrame{};
  journal->push_back(At("child"));
}

Routine EndOfFrameParent(Journal* journal) {
  co_await EndOfFrameChild(journal);
  while (true) {
    // The child continues the parent within the end-of-frame step, so the wait begun right after
    // this note must not be ended by that same step. Otherwise "parent@1" would appear twice.
    journal->push_back(At("parent"));
    co_await WaitForEndOfFrame{};
  }
}

TEST_F(RoutinesTest, EndOfFrameWaitBegunAtTheEndOfAFrameWaitsForTheNextFrame) {
  // Free two slots so that the parent takes the higher one and its child the lower: the
  // end-of-frame step reaches the parent after its child has continued it.
  int destroyed = 0, ticks = 0;
  RoutineHandle low = host.StartRoutine(TicksForever(&destroyed, &ticks));
  RoutineHandle high = host.StartRoutine(TicksForever(&destroyed, &ticks));
  host.StopRoutine(low);
  host.StopRoutine(high);
  Journal journal;
  host.StartRoutine(EndOfFrameParent(&journal));
  engine.RunFrames(3);
  EXPECT_EQ(journal, (Journal{"child@1", "parent@1", "parent@2", "parent@3"}));
}

TEST_F(RoutinesTest, StopRoutineStopsOnlyThatRoutineAndStaleHandlesStopNothing) {
  // Taken from the scene and not from local variables because b and c are still running when the
  // test returns. Their guards write to the counters during teardown.
  int &destroyedA = Counter(), &ticksA = Counter(), &destroyedB = Counter(), &ticksB = Counter();
  RoutineHandle a = host.StartRoutine(TicksForever(&destroyedA, &ticksA));
  RoutineHandle b = host.StartRoutine(TicksForever(&destroyedB, &ticksB));
  engine.RunFrames(2);
  host.StopRoutine(a);
  // Checked before any further step: the stop itself destroys the locals.
  EXPECT_EQ(destroyedA, 1);
  EXPECT_FALSE(scheduler().IsRunning(a));
  engine.RunFrames(2);
  EXPECT_EQ(ticksA, 2);
  EXPECT_EQ(ticksB, 4);

  // The next routine takes a's slot; a's handle must not reach it.
  int &destroyedC = Counter(), &ticksC = Counter();
  RoutineHandle c = host.StartRoutine(TicksForever(&destroyedC, &ticksC));
  // Both handles name the same slot, so the slot alone cannot tell them apart and a handle must
  // carry something more.
  EXPECT_EQ(c.slot1, a.slot1);
  host.StopRoutine(a);
  host.StopRoutine(RoutineHandle{});
  EXPECT_TRUE(scheduler().IsRunning(c));
  EXPECT_TRUE(scheduler().IsRunning(b));
  EXPECT_EQ(destroyedC, 0);
}

TEST_F(RoutinesTest, StopAllRoutinesStopsOnlyThisComponentsRoutines) {
  Host& other = object.AddComponent<Host>();
  int &destroyed = Counter(), &ticks = Counter();
  int &otherDestroyed = Counter(), &otherTicks = Counter();
  Journal journal;
  host.StartRoutine(TicksForever(&destroyed, &ticks));
  host.StartRoutine(Parent(5, &journal));  // a parent with its child
  other.StartRoutine(TicksForever(&otherDestroyed, &otherTicks));
  engine.Step(kFrame);
  host.StopAllRoutines();
  EXPECT_EQ(destroyed, 1);
  // Only the other component's routine is left. The host's ticking routine, its parent and the
  // waiting child are all gone.
  EXPECT_EQ(scheduler().RunningCount(), 1);
  engine.RunFrames(10);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(otherTicks, 11);
  // Stopping the child must not count as its end for the parent, or "parent continues" would
  // follow.
  EXPECT_EQ(journal, (Journal{"parent begins@0", "child begins@0"}));  // the parent stays stopped
}

// How a routine ends itself from inside its own body.
enum class SelfStop { StopRoutine, StopAllRoutines, DisableComponent, DeactivateObject };

Routine StopsItself(Host* host, SelfStop how, bool beforeFirstWait, int* destroyed,
                    Journal* journal) {
  // Created before the stop, so the count shows whether the frame is destroyed, and that it is
  // destroyed once.
  LocalGuard guard(destroyed);
  if (!beforeFirstWait) co_await NextFrame{};
  // The stop is called from the running body, whose locals and parameters are still needed below,
  // so the frame cannot be destroyed until the body suspends.
  switch (how) {
    case SelfStop::StopRoutine:
      host->StopRoutine(host->current);
      break;
    case SelfStop::StopAllRoutines:
      host->StopAllRoutines();
      break;
    case SelfStop::DisableComponent:
      host->set_enabled(false);
      break;
    case SelfStop::DeactivateObject:
      host->gameObject().SetActive(false);
      break;
  }
  journal->push_back("after the stop");  // the body runs on to its next wait
  // A stopped routine ends at this wait: the guard is destroyed and the line below must not run.
  co_await NextFrame{};
  journal->push_back("resumed after being stopped");
}

// The child of a routine stops the routines of their component while its parent waits.
Routine ChildStopsAll(Host* host, bool beforeFirstWait, int* destroyed, Journal* journal) {
  LocalGuard guard(destroyed);
  if (!beforeFirstWait) co_await NextFrame{};
  // Ends both this child and the parent that is suspended waiting for it, while the child's own
  // body is still running.
  host->set_enabled(false);
  co_await NextFrame{};
  journal->push_back("child resumed after being stopped");
}

Routine ParentOfSelfStopper(Host* host, bool beforeFirstWait, int* destroyed, Journal* journal) {
  // Shares its counter with the child's guard, so one stop must bring the count to 2.
  LocalGuard guard(destroyed);
  co_await ChildStopsAll(host, beforeFirstWait, destroyed, journal);
  journal->push_back("parent continued after being stopped");
  co_await NextFrame{};
  journal->push_back("parent resumed after being stopped");
}

TEST_F(RoutinesTest, RoutineThatStopsItselfFromItsBodyEndsCleanly) {
  struct Case {
    const char* name;
    SelfStop how;
    bool beforeFirstWait;
  };
  // StopRoutine has no "at once" case because host.current is filled in only after StartRoutine
  // returns.
  const Case cases[] = {
      {"StopRoutine", SelfStop::StopRoutine, false},
      {"StopAllRoutines", SelfStop::StopAllRoutines, false},
      {"StopAllRoutines at once", SelfStop::StopAllRoutines, true},
      {"disable", SelfStop::DisableComponent, false},
      {"disable at once", SelfStop::DisableComponent, true},
      {"deactivate", SelfStop::DeactivateObject, false},
      {"deactivate at once", SelfStop::DeactivateObject, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one scene, and an earlier one may have left the host disabled or its object
    // inactive, which would refuse the next start.
    host.set_enabled(true);
    object.SetActive(true);
    int destroyed = 0;
    Journal journal;
    host.current =
        host.StartRoutine(StopsItself(&host, c.how, c.beforeFirstWait, &destroyed, &journal));
    // A routine stopped before its first wait is over when StartRoutine returns, so there is
    // nothing for a handle to name.
    EXPECT_EQ(host.current.IsNone(), c.beforeFirstWait);
    // The first frame reaches the stop in the cases that wait first. The other two would reveal a
    // routine that resumes afterwards.
    engine.RunFrames(3);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(journal, (Journal{"after the stop"}));
    EXPECT_EQ(scheduler().RunningCount(), 0);
  }
}

TEST_F(RoutinesTest, ChildThatStopsItsComponentEndsItsParentToo) {
  for (bool beforeFirstWait : {false, true}) {
    SCOPED_TRACE(beforeFirstWait ? "before its first wait" : "after a frame");
    host.set_enabled(true);
    int destroyed = 0;
    Journal journal;
    host.StartRoutine(ParentOfSelfStopper(&host, beforeFirstWait, &destroyed, &journal));
    engine.RunFrames(3);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(journal, Journal{});
    EXPECT_EQ(scheduler().RunningCount(), 0);
  }
}

Routine DisablesThenAwaitsAChild(Host* host, Journal* journal) {
  co_await NextFrame{};
  host->set_enabled(false);
  // Child notes its beginning as soon as it runs, so an empty journal shows that this await did
  // not start it.
  co_await Child(1, journal);
  journal->push_back("continued");
}

TEST_F(RoutinesTest, StoppedRoutineStartsNoChildOnItsWayOut) {
  Journal journal;
  host.StartRoutine(DisablesThenAwaitsAChild(&host, &journal));
  engine.RunFrames(4);
  EXPECT_EQ(journal, Journal{});
  EXPECT_EQ(scheduler().RunningCount(), 0);
}

// The condition captures a string by value, so it lives on the heap where ASan watches it.
// It is named before the co_await: see WaitUntil in routines.h.
Routine StoppedByItsCondition(Host* host, std::string text, int* destroyed, int* resumedAt) {
  LocalGuard guard(destroyed);
  auto condition = [host, text] {
    // Stops the routine that owns this condition while the condition is being evaluated, so the
    // callable must outlive its own call.
    host->set_enabled(false);
    return !text.empty();  // reads the captures after the stop
  };
  co_await WaitUntil{condition};
  *resumedAt = Time::frameCount();
}

TEST_F(RoutinesTest, ConditionThatStopsItsOwnRoutineEndsIt) {
  int destroyed = 0, resumed = -1;
  // Sixty-four characters are more than common string implementations keep inside the object,
  // which puts the text on the heap.
  host.StartRoutine(StoppedByItsCondition(&host, std::string(64, 'x'), &destroyed, &resumed));
  engine.RunFrames(2);
  EXPECT_EQ(destroyed, 1);
  // The condition returned true, yet the routine must not resume, because it was stopped during
  // the check.
  EXPECT_EQ(resumed, -1);
  EXPECT_EQ(scheduler().RunningCount(), 0);
}

Routine CountsAfterAFrame(int* count) {
  co_await NextFrame{};
  ++*count;
}

Routine WaitsOnAConditionThatStartsRoutines(Host* host, int* started, int* resumedAt) {
  // Small enough to be stored inside the scheduler's entry, which the new routines move.
  auto condition = [host, started] {
    for (int i = 0; i < 64; ++i) host->StartRoutine(CountsAfterAFrame(started));
    // The new routines wait a frame before counting, so the count is still 0 and the first check
    // already succeeds.
    return *started == 0;  // reads a capture after the move
  };
  co_await WaitUntil{condition};
  *resumedAt = Time::frameCount();
}

TEST_F(RoutinesTest, ConditionMayStartRoutines) {
  int started = 0, resumed = -1;
  host.StartRoutine(WaitsOnAConditionThatStartsRoutines(&host, &started, &resumed));
  // Frame 1 checks the condition, starts 64 routines and resumes the waiting one. Frame 2 lets
  // those 64 count. A second check of the condition in frame 1 would have made it 128.
  engine.RunFrames(2);
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(started, 64);
}

TEST_F(RoutinesTest, RoutineStopsWithItsComponentAndItsLocalsAreDestroyed) {
  struct Case {
    const char* name;
    std::function<void(HostScene&)> stop;
  };
  const Case cases[] = {
      {"component disabled", [](HostScene& t) { t.host.set_enabled(false); }},
      {"object deactivated", [](HostScene& t) { t.object.SetActive(false); }},
      {"parent deactivated", [](HostScene& t) { t.parent.SetActive(false); }},
      {"component destroyed", [](HostScene& t) { Destroy(t.host); }},
      {"object destroyed", [](HostScene& t) { Destroy(t.object); }},
      {"parent destroyed", [](HostScene& t) { Destroy(t.parent); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostScene t;  // a fresh scene for each case
    // Declared after the scene, these are gone before its engine is, so each case must have ended
    // the routine by then.
    int destroyed = 0, ticks = 0;
    t.host.StartRoutine(TicksForever(&destroyed, &ticks));
    t.engine.RunFrames(2);
    // The plain references must not be used once their targets are destroyed. A Ref can be tested
    // first, so the steps below reactivate what still exists and skip the rest.
    Ref<Host> hostRef(t.host);
    Ref<GameObject> objectRef(t.object), parentRef(t.parent);
    c.stop(t);
    t.engine.Step(kFrame);  // deferred destruction happens at the frame's end
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(t.scheduler().RunningCount(), 0);
    // Read after the step, so a tick during the frame of the stop does not disturb the comparison.
    const int ticksWhenStopped = ticks;
    // Coming back does not bring the routine back.
    if (hostRef) hostRef->set_enabled(true);
    if (objectRef) objectRef->SetActive(true);
    if (parentRef) parentRef->SetActive(true);
    t.engine.RunFrames(3);
    EXPECT_EQ(ticks, ticksWhenStopped);
  }
}

TEST_F(RoutinesTest, StartingOnAnInactiveComponentWarnsAndRunsNothing) {
  struct Case {
    const char* name;
    std::function<void(HostScene&)> makeInactive;
  };
  // The last case is refused between the Destroy call and the end of the frame, since no step runs
  // in between.
  const Case cases[] = {
      {"disabled", [](HostScene& t) { t.host.set_enabled(false); }},
      {"object inactive", [](HostScene& t) { t.object.SetActive(false); }},
      {"parent inactive", [](HostScene& t) { t.parent.SetActive(false); }},
      {"being destroyed", [](HostScene& t) { Destroy(t.host); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostScene t;
    c.makeInactive(t);
    // Created after the host was made inactive, so it records what the attempted start logs.
    LogCapture log;
    Journal journal;
    RoutineHandle handle = t.host.StartRoutine(NoteAround(NextFrame{}, &journal));
    EXPECT_TRUE(handle.IsNone());
    // An accepted routine would have written "begin" at once, so an empty journal shows that the
    // body was not entered.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(t.scheduler().RunningCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Routine couldn't be started"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'host'"));
  }
}

TEST_F(RoutinesTest, InvokeCallsOnceAfterTheDelayOnScaledTime) {
  int calls = 0, calledAt = -1;
  host.Invoke("Open", 0.5f, [&] {
    ++calls;
    calledAt = Time::frameCount();
  });
  EXPECT_TRUE(host.IsInvoking("Open"));
  EXPECT_FALSE(host.IsInvoking("Close"));
  engine.RunFrames(10);
  Time::set_timeScale(0);
  engine.RunFrames(100);  // frozen
  EXPECT_EQ(calls, 0);
  Time::set_timeScale(1);
  engine.RunFrames(30);
  EXPECT_EQ(calls, 1);
  // The delay of 0.5 s is 30 moving frames. Ten pass before the freeze, 100 frozen ones add
  // nothing, and 20 more complete it: 10 + 100 + 20 = 130.
  EXPECT_EQ(calledAt, 130);
  EXPECT_FALSE(host.IsInvoking("Open"));
}

TEST_F(RoutinesTest, InvokeRepeatingCallsEveryIntervalUntilCancelled) {
  std::vector<int> frames;
  host.InvokeRepeating("Tick", 0.1f, 0.2f, [&] { frames.push_back(Time::frameCount()); });
  engine.RunFor(1.0);
  // The first call comes after 0.1 s, in frame 6, and the others 0.2 s or 12 frames apart. The
  // next would be frame 66, beyond the 60 frames run.
  EXPECT_EQ(frames, (std::vector<int>{6, 18, 30, 42, 54}));
  EXPECT_TRUE(host.IsInvoking("Tick"));
  host.CancelInvoke("Tick");
  EXPECT_FALSE(host.IsInvoking("Tick"));
  engine.RunFor(1.0);
  EXPECT_EQ(frames.size(), 5u);
}

TEST_F(RoutinesTest, CancelInvokeByNameLeavesTheOthers) {
  Host& other = object.AddComponent<Host>();
  int a = 0, b = 0, theirs = 0, selfCancelling = 0;
  host.InvokeRepeating("A", 0, 0.1f, [&] { ++a; });
  host.InvokeRepeating("B", 0, 0.1f, [&] { ++b; });
  other.InvokeRepeating("A", 0, 0.1f, [&] { ++theirs; });
  other.InvokeRepeating("Self", 0, 0.1f, [&] {
    // Cancels the repetition from inside its own call: the second call must finish normally and no
    // third may follow.
    if (++selfCancelling == 2) other.CancelInvoke("Self");
  });
  engine.RunFor(0.25);  // calls at 0, 0.1 and 0.2
  // Names belong to a component, so this leaves the other host's "A" running. During the next 0.2
  // s, calls at 0.3 and 0.4 bring b and theirs from 3 to 5, while a stays at 3.
  host.CancelInvoke("A");
  engine.RunFor(0.2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(theirs, 5);
  EXPECT_EQ(selfCancelling, 2);
  EXPECT_FALSE(other.IsInvoking("Self"));
  // Without a name it cancels all that remains on this component, and again not on the other.
  host.CancelInvoke();
  EXPECT_FALSE(host.IsInvoking("B"));
  EXPECT_TRUE(other.IsInvoking("A"));
}

TEST_F(RoutinesTest, InvokeSurvivesDisablingButNotDestruction) {
  Host& doomed = object.AddComponent<Host>();
  int disabledCalls = 0, destroyedCalls = 0;
  host.Invoke("Later", 0.1f, [&] { ++disabledCalls; });
  doomed.Invoke("Later", 0.1f, [&] { ++destroyedCalls; });
  // Pending calls differ from routines here: a disabled component on an inactive object still gets
  // its call, whereas a routine would be stopped.
  host.set_enabled(false);
  object.SetActive(false);
  engine.Step(kFrame);
  // One frame has passed, well short of the 0.1 s delay, so the call is still pending when its
  // component is destroyed.
  Destroy(doomed);
  engine.RunFor(0.5);
  EXPECT_EQ(disabledCalls, 1);
  EXPECT_EQ(destroyedCalls, 0);
}

}  // namespace
}  // namespace dz
