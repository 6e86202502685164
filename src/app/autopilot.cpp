#include "app/autopilot.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "app/autopilot_rivals.h"
#include "app/autopilot_menu.h"
#include "app/policy_controls.h"
#include "app/steering.h"
#include "economy/base_lock_trigger.h"
#include "economy/base_manager.h"
#include "economy/base_slot.h"
#include "economy/deduzizo_controller.h"
#include "economy/game_manager.h"
#include "player/character_weapons.h"
#include "hud/ui_handler.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/game_object.h"
#include "platform/input/input_service.h"
#include "platform/input/scripted_input_source.h"
#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "economy/detection_handler.h"

namespace dz {
namespace {

constexpr double kGoalTimeoutSeconds = 30;     // a goal not reached by then is given up
constexpr float kCollectAfterSeconds = 30;     // a slot is worth the walk at this much income
constexpr double kLockEverySeconds = 240;      // locking shuts the player in: rarely
constexpr double kStealEverySeconds = 75;      // at most one theft attempt this often
constexpr double kStealChance = 0.5;           // ... and only sometimes
constexpr double kFirstStealAfterSeconds = 40;
constexpr double kUnreachableSeconds = 90;
constexpr float kStillInsideMetres = 2.5f;  // a slot's trigger may still hold the player
constexpr float kSwingMetres = 2.2f;         // near enough to a thief to swing the bat
constexpr float kKeepAwayMetres = 5;         // a chasing rival nearer than this: step away
constexpr const char* kAttackButton = "AttackBat";
constexpr const char* kSelectedWeaponKey = "CurrentSelectedWeapon";

enum class Goal { None, Buy, Collect, Sell, Lock, Steal, CarryHome, Defend };

const char* GoalName(Goal goal) {
  switch (goal) {
    case Goal::None: return "none";
    case Goal::Buy: return "buy";
    case Goal::Collect: return "collect";
    case Goal::Sell: return "sell";
    case Goal::Lock: return "lock";
    case Goal::Steal: return "steal";
    case Goal::CarryHome: return "carry home";
    case Goal::Defend: return "hit the thief";
  }
  return "none";
}

class AutopilotDriver {
 public:
  AutopilotDriver(Engine& engine, uint64_t seed)
      : engine_(engine),
        rng_(seed),
        input_(engine.Service<InputService>().EmplaceSource<ScriptedInputSource>()),
        table_(engine, input_, seed),
        menu_(engine) {
    // The hub's counters start from 0 with each gameplay scene (a table game's end reloads
    // it): what an ending scene's hub counted is carried over, so the report covers the run.
    carryOver_ = engine.scenes().sceneUnloading.Add([this](const Scene&) { carried_ += RunCounts(); });
  }
  ~AutopilotDriver() { engine_.scenes().sceneUnloading.Remove(carryOver_); }
  AutopilotDriver(const AutopilotDriver&) = delete;
  AutopilotDriver& operator=(const AutopilotDriver&) = delete;

  void Begin() {
    lastCash_ = Cash();
    report_.startCash = lastCash_;
    start_ = RunCounts();
    rivals_.Begin(engine_);
    armed_ = false;
  }

  // One frame's decisions, before the frame runs.
  void Tick(double now) {
    now_ = now;
    const int cash = Cash();
    if (cash > lastCash_) report_.cashEarned += cash - lastCash_;
    lastCash_ = cash;

    // Looked up again only when gone: the search walks every object.
    if (!playerRef_) {
      playerRef_ = Ref<Transform>(FindPlayer(engine_));
      armed_ = false;  // a reloaded scene brings a new, unarmed player
    }
    player_ = playerRef_.get();
    if (menu_.Tick(now_, player_ != nullptr)) return Steer(nullptr);
    probe_ = player_ ? player_->gameObject().GetComponentInChildren<DetectionHandler>() : nullptr;
    home_ = probe_ ? probe_->baseManager.get() : nullptr;
    if (!player_ || !probe_ || !home_) return Steer(nullptr);
    if (!armed_) ArmWithStoredWeapon();

    Ref<Transform> chair;
    if (table_.Tick(now_, !probe_->HasPicked, chair)) {
      SetGoal(Goal::None, nullptr);
      return Steer(chair.get());
    }

    // A rival walking off with one of ours comes before everything but our own carrying.
    if (goal_ != Goal::Defend && !probe_->HasPicked) {
      if (Transform* thief = rivals_.ThiefFrom(*home_, player_->position())) SetGoal(Goal::Defend, thief);
    }

    if (goal_ == Goal::Collect && now_ > deadline_) GiveUpOn(target_.get());
    if (goal_ != Goal::None && (now_ > deadline_ || IsGoalDone())) SetGoal(Goal::None, nullptr);
    if (goal_ == Goal::None) ChooseGoal();
    PressButtons();
    Steer(target_.get());
  }

  AutopilotReport Finish() {
    Steer(nullptr);
    Counts run = carried_;
    run += RunCounts();
    report_.purchases = run.bought - start_.bought;
    report_.sales = run.sold - start_.sold;
    report_.thefts = run.stolen - start_.stolen;
    report_.finalCash = Cash();
    if (home_) report_.placed = home_->OccupiedSlotCount();
    report_.tableGames = table_.tally();
    return report_;
  }

 private:
  struct Counts {
    int bought = 0, sold = 0, stolen = 0;
    Counts& operator+=(const Counts& other) {
      bought += other.bought;
      sold += other.sold;
      stolen += other.stolen;
      return *this;
    }
  };
  // This run's counts: the hub's, which start from 0 each run. The stored counters may hold
  // anything (an older run's count, another build's), so they cannot measure this run.
  static Counts RunCounts() {
    GameManager* hub = GameManager::instance.get();
    if (!hub) return {};
    return {hub->DeduzIzoBoughtCount, hub->DeduzIzoSoldCount, hub->DeduzIzoStolenCount};
  }

  static int Cash() {
    GameManager* hub = GameManager::instance.get();
    return hub ? hub->PlayerCash() : Prefs::GetInt(GameManager::kPlayerCashKey, 0);
  }

  void SetGoal(Goal goal, Transform* target) {
    if (goal != goal_) Log::Message(fmt::format("[autopilot] {}", GoalName(goal)));
    goal_ = goal;
    target_ = Ref<Transform>(target);
    deadline_ = now_ + kGoalTimeoutSeconds;
  }

  bool Near(const Transform& target) const {
    return IsBeside(player_->position(), target.position());
  }

  bool IsGoalDone() const {
    Transform* target = target_.get();
    switch (goal_) {
      case Goal::Buy: {
        auto* d = target ? target->gameObject().GetComponent<DeduzIzoController>() : nullptr;
        return !d || !d->IsRoaming();
      }
      case Goal::Collect: return !target || Near(*target);
      case Goal::Sell: return !probe_->HasPicked && (!target || !SlotOf(*target)->isOccupied);
      case Goal::Lock: return home_->isLocked;
      case Goal::Steal: return probe_->HasPicked || !target || !SlotOf(*target)->isOccupied;
      case Goal::CarryHome: return !probe_->HasPicked;
      case Goal::Defend: return !target || target != rivals_.ThiefFrom(*home_, player_->position());
      case Goal::None: return true;
    }
    return true;
  }

  static BaseSlot* SlotOf(Transform& t) { return t.gameObject().GetComponent<BaseSlot>(); }

  // A slot not reached in time (out of the stick's reach) is left alone for a while.
  void GiveUpOn(Transform* slot) {
    unreachable_ = Ref<Transform>(slot);
    unreachableUntil_ = now_ + kUnreachableSeconds;
  }

  void ChooseGoal() {
    if (probe_->HasPicked) {
      GameObject* point = home_->CollectionPoint.get();
      if (probe_->IsStealing && point) return SetGoal(Goal::CarryHome, &point->transform());
      return;  // a DeduzIzo of our own in the hands: the Sell button is pressed below
    }
    // A locked door keeps the player on its side of it: inside, the slots; outside, the road.
    const bool inside = IsInsideHome();
    const bool reachHome = !home_->isLocked || inside;
    const bool reachRoad = !home_->isLocked || !inside;
    if (reachHome) {
      if (BaseSlot* richest = RichestSlot()) return SetGoal(Goal::Collect, &richest->transform());
    }
    if (!reachRoad) return;
    DeduzIzoController* best = BestAffordable();
    if (best && home_->HasUnreservedSlot()) return SetGoal(Goal::Buy, &best->transform());
    if (best && !home_->isLocked) {
      BaseSlot* cheapest = home_->Random_GetAvailableOccupiedSlot();
      if (cheapest && cheapest->AssignedDeduzIzoData && best->deduzIzoStats &&
          best->deduzIzoStats->moneyGeneratedPerSecond >
              cheapest->AssignedDeduzIzoData->moneyGeneratedPerSecond) {
        return SetGoal(Goal::Sell, &cheapest->transform());
      }
    }
    if (!home_->isLocked && now_ >= nextLock_) {
      nextLock_ = now_ + kLockEverySeconds;
      BaseLockTrigger* stand = home_->_BaseLockTrigger.get();
      if (stand && stand->gameObject().activeInHierarchy()) {
        return SetGoal(Goal::Lock, &stand->transform());
      }
    }
    if (now_ >= nextSteal_ && home_->HasUnreservedSlot()) {
      nextSteal_ = now_ + kStealEverySeconds;
      if (Chance(kStealChance)) {
        if (BaseSlot* victim = StealableSlot()) return SetGoal(Goal::Steal, &victim->transform());
      }
    }
  }

  // Nearer to the lock stand at the back than the collection point out front is.
  bool IsInsideHome() const {
    const BaseLockTrigger* stand = home_->_BaseLockTrigger.get();
    const GameObject* front = home_->CollectionPoint.get();
    if (!stand || !front) return false;
    const Vec3 back = stand->transform().position();
    return GroundDistance(player_->position(), back) <
           GroundDistance(front->transform().position(), back);
  }

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  BaseSlot* RichestSlot() const {
    BaseSlot* best = nullptr;
    for (const BaseFloor& floor : home_->floors) {
      if (floor.isLocked) continue;
      for (const Ref<BaseSlot>& slot : floor.slots) {
        BaseSlot* s = slot.get();
        if (!s || s->generatedMoney <= 0) continue;
        // Standing in or beside it already: its money comes only with a fresh step into its
        // trigger (a rival may have emptied the slot under us), so another goal first.
        if (GroundDistance(player_->position(), s->transform().position()) < kStillInsideMetres) {
          continue;
        }
        if (&s->transform() == unreachable_.get() && now_ < unreachableUntil_) continue;
        const float income = s->AssignedDeduzIzoData
                                 ? static_cast<float>(s->AssignedDeduzIzoData->moneyGeneratedPerSecond)
                                 : 0.0f;  // an emptied slot's money waits for nothing
        if (s->generatedMoney >= kCollectAfterSeconds * income &&
            (!best || s->generatedMoney > best->generatedMoney)) {
          best = s;
        }
      }
    }
    return best;
  }

  // The roaming DeduzIzo with the best income that the cash pays for; the nearest of equals.
  DeduzIzoController* BestAffordable() const {
    const int cash = Cash();
    DeduzIzoController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (DeduzIzoController* d : engine_.EnabledOf<DeduzIzoController>()) {
      if (!IsInScene(engine_, *d) || !d->IsRoaming() || !d->deduzIzoStats ||
          d->deduzIzoStats->deduzIzoPrice > cash)
        continue;
      const float distance = GroundDistance(player_->position(), d->transform().position());
      const int income = d->deduzIzoStats->moneyGeneratedPerSecond;
      const int bestIncome = best ? best->deduzIzoStats->moneyGeneratedPerSecond : -1;
      if (income > bestIncome || (income == bestIncome && distance < bestDistance)) {
        best = d;
        bestDistance = distance;
      }
    }
    return best;
  }

  // An occupied slot of a rival base whose door is open; drawn at random among them.
  BaseSlot* StealableSlot() { return RandomStealableSlot(engine_, home_, rng_, stealCandidates_); }

  // The weapon the backpack would show at scene start: the stored choice.
  void ArmWithStoredWeapon() {
    armed_ = true;
    auto* weapons = player_->gameObject().GetComponent<CharacterWeapons>();
    if (weapons && !weapons->CurrentWeapon) {
      weapons->EnableSelectedWeapon(Prefs::GetInt(kSelectedWeaponKey, 0));
    }
  }

  void PressButtons() {
    const Transform* target = target_.get();
    if (goal_ == Goal::Defend && target &&
        GroundDistance(player_->position(), target->position()) <= kSwingMetres) {
      input_.PressButton(kAttackButton);
    } else {
      input_.ReleaseButton(kAttackButton);
    }
    UI_Handler* hud = UI_Handler::Instance.get();
    if (!hud) return;
    switch (goal_) {
      case Goal::Buy: ClickIfShown(hud->BuyButton); break;
      case Goal::Sell:
        if (!probe_->HasPicked) ClickIfShown(hud->PickDeduzIzoBtn);
        break;
      case Goal::Steal: ClickIfShown(hud->StealDeduzIzoBtn); break;
      default: break;
    }
    if (probe_->HasPicked && !probe_->IsStealing) ClickIfShown(hud->SellDeduzIzoBtn);
    if (now_ >= nextRewardedPress_) {
      nextRewardedPress_ = now_ + kRewardedPressSeconds;
      if (ClickIfShown(hud->buttons.rewardedCash)) ++report_.rewardedPresses;
    }
  }

  void Steer(const Transform* target) {
    Vec2 stick = Vec2::zero();
    const Transform* chaser =
        player_ && goal_ == Goal::CarryHome ? rivals_.ChaserOf(*player_, kKeepAwayMetres) : nullptr;
    if (chaser) {
      // Loot in the hands and a rival close behind: step away from it first.
      const Vec3 from = player_->position();
      stick = StickToward(from, from + (from - chaser->position()), MainCameraYawDegrees());
    } else if (target && player_) {
      const Vec3 from = player_->position(), to = target->position();
      stick = StickToward(from, NextWaypoint(from, to, path_), MainCameraYawDegrees());
    }
    input_.SetAxis("Horizontal", stick.x);
    input_.SetAxis("Vertical", stick.y);
  }

  Engine& engine_;
  std::mt19937_64 rng_;
  ScriptedInputSource& input_;  // owned by the input service, which outlives the run
  AutopilotTablePlayer table_;
  AutopilotMenuPilot menu_;  // from the first scene to play
  NavMeshPath path_;
  std::vector<BaseSlot*> stealCandidates_;  // reused by StealableSlot
  AutopilotReport report_;
  Ref<Transform> playerRef_;
  Transform* player_ = nullptr;  // this frame's
  DetectionHandler* probe_ = nullptr;
  BaseManager* home_ = nullptr;
  static constexpr double kRewardedPressSeconds = 90;  // how often it asks for a rewarded video
  double nextRewardedPress_ = kRewardedPressSeconds;
  Goal goal_ = Goal::None;
  Ref<Transform> target_;
  double now_ = 0;
  double deadline_ = 0;
  double nextLock_ = 0;
  double nextSteal_ = kFirstStealAfterSeconds;
  int lastCash_ = 0;
  Counts start_;
  Counts carried_;  // what the hubs of ended scenes counted
  Event<const Scene&>::Token carryOver_;
  RivalWatch rivals_;
  bool armed_ = false;
  Ref<Transform> unreachable_;
  double unreachableUntil_ = 0;
};

}  // namespace

AutopilotRunResult RunAutopilot(Engine& engine, uint64_t seed, int64_t maxFrames,
                                const std::function<bool()>& isStopRequested,
                                const std::function<void()>& afterFrame) {
  AutopilotRunResult result;
  AutopilotDriver driver(engine, seed);
  result.run = RunFrameByFrame(
      engine, maxFrames, isStopRequested, [&] { driver.Begin(); },
      [&](double now) { driver.Tick(now); }, afterFrame);
  result.report = driver.Finish();
  return result;
}

std::string FormatAutopilotReport(const AutopilotReport& report) {
  std::string text;
  text += fmt::format("  autopilot        {} purchases, {} sales, {} thefts\n", report.purchases,
                      report.sales, report.thefts);
  text += fmt::format("  cash earned      {}\n", report.cashEarned);
  text += fmt::format("  cash start / end {} / {}\n", report.startCash, report.finalCash);
  text += fmt::format("  base holds       {}\n", report.placed);
  text += FormatTableGameTally(report.tableGames);
  text += fmt::format("  rewarded presses {}\n", report.rewardedPresses);
  return text;
}

}  // namespace dz
