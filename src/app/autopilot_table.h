// The autopilot's table games: now and then it walks to a chair, presses Play, hides its
// bombs under random chips of its own board, reveals random chips of the opponent's board
// until the game ends, and presses the end screen's button. Taps go through the main camera
// like a player's.
#pragma once

#include <random>
#include <string>

#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace dz {

class Engine;
class ScriptedInputSource;
class ChairTrigger;

struct TableGameTally {
  int played = 0;  // games that got past sitting down
  int won = 0;
  int lost = 0;
};

// How often a simulated player sits down at a table.
struct TableGamePace {
  double firstGameAfterSeconds = 45;
  double gameEverySeconds = 150;
};

class AutopilotTablePlayer {
 public:
  static constexpr double kGiveUpSeconds = 240;  // a game not ended by then is left
  static constexpr double kTapEverySeconds = 0.6;

  AutopilotTablePlayer(Engine& engine, ScriptedInputSource& input, uint64_t seed,
                       TableGamePace pace = {})
      : engine_(engine),
        input_(input),
        rng_(seed ^ 0x7ab1e5eedULL),
        pace_(pace),
        nextGame_(pace.firstGameAfterSeconds) {}

  // True while a table game has the controls; `steerTo` is then where to walk (or empty).
  // `canStart`: the rest of the autopilot is free to leave what it does.
  bool Tick(double now, bool canStart, Ref<Transform>& steerTo);
  const TableGameTally& tally() const { return tally_; }

 private:
  enum class Step { Idle, Walking, Seating, Playing, Ended };
  void Begin(double now);
  void Stop(double now);
  bool TapRandom(bool ownBoard);

  Engine& engine_;
  ScriptedInputSource& input_;
  std::mt19937_64 rng_;
  TableGamePace pace_;
  TableGameTally tally_;
  Step step_ = Step::Idle;
  Ref<ChairTrigger> chair_;
  double nextGame_;
  double startedAt_ = 0;
  double nextTap_ = 0;
  double endedAt_ = 0;
  bool counted_ = false;
};

std::string FormatTableGameTally(const TableGameTally& tally);

}  // namespace dz
