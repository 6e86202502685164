#include "app/newcomer.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "app/autopilot_menu.h"
#include "app/autopilot_table.h"
#include "app/policy_controls.h"
#include "app/steering.h"
#include "economy/base_manager.h"
#include "economy/base_slot.h"
#include "economy/deduzizo_controller.h"
#include "economy/deduzizo_spawner.h"
#include "economy/detection_handler.h"
#include "economy/game_manager.h"
#include "hud/ui_handler.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/foundation/log.h"
#include "platform/input/input_service.h"
#include "platform/input/scripted_input_source.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/ui/button.h"

namespace dz {
namespace {

constexpr float kSightMetres = 25;          // what it notices on the road
constexpr float kBuyReachMetres = 3;        // near enough to trust the BUY it sees
constexpr double kBrowseSeconds = 12;       // one DeduzIzo followed at most this long
constexpr double kLookAroundSeconds = 2;    // following one it cannot afford, it looks again
constexpr double kWalkSeconds = 25;         // a walk not ended by then is given up
constexpr float kStillInsideMetres = 2.5f;  // a slot's trigger may still hold the player
// Home visits: the first soon after the first purchase (to see it arrive), then now and then.
constexpr double kFirstVisitAfterPurchase[] = {15, 30};
constexpr double kVisitEvery[] = {40, 80};
constexpr double kBackAfterUnlock[] = {1, 6};  // a locked door: back when its countdown ends
// Selling to make room is learnt after a while; stealing is rare.
constexpr double kSellsAfterSeconds = 300;
constexpr double kStealEvery = 240;
constexpr double kStealChance = 0.25;
constexpr double kRewardedCashEvery = 300;
constexpr TableGamePace kTablePace{.firstGameAfterSeconds = 180, .gameEverySeconds = 480};

enum class Goal { Browse, Wander, Visit, Sell, Steal, CarryHome };

const char* GoalName(Goal goal) {
  switch (goal) {
    case Goal::Browse:
      return "browse";
    case Goal::Wander:
      return "wander";
    case Goal::Visit:
      return "visit the base";
    case Goal::Sell:
      return "sell";
    case Goal::Steal:
      return "steal";
    case Goal::CarryHome:
      return "carry home";
  }
  return "wander";
}

BaseSlot* SlotOf(Transform& t) { return t.gameObject().GetComponent<BaseSlot>(); }

class NewcomerDriver {
 public:
  NewcomerDriver(Engine& engine, uint64_t seed)
      : engine_(engine),
        rng_(seed ^ 0x6e3c0be5ULL),
        input_(engine.Service<InputService>().EmplaceSource<ScriptedInputSource>()),
        table_(engine, input_, seed, kTablePace),
        menu_(engine) {}

  void Tick(double now) {
    now_ = now;
    if (!playerRef_) playerRef_ = Ref<Transform>(FindPlayer(engine_));
    player_ = playerRef_.get();
    if (menu_.Tick(now_, player_ != nullptr)) return Steer(std::nullopt);
    probe_ = player_ ? player_->gameObject().GetComponentInChildren<DetectionHandler>() : nullptr;
    home_ = probe_ ? probe_->baseManager.get() : nullptr;
    if (!player_ || !probe_ || !home_) return Steer(std::nullopt);
    NoteFirstPurchase();

    Ref<Transform> chair;
    if (table_.Tick(now_, !probe_->HasPicked && goal_ != Goal::Visit, chair)) {
      SetGoal(Goal::Wander, nullptr);
      Transform* seat = chair.get();
      return Steer(seat ? std::optional<Vec3>(seat->position()) : std::nullopt);
    }
    if (now_ > deadline_ || IsGoalDone() || IsLookingAround()) ChooseGoal();
    PressButtons();
    Steer(TargetPosition());
  }

  void Finish() { Steer(std::nullopt); }

 private:
  static int Cash() {
    GameManager* hub = GameManager::instance.get();
    return hub ? hub->PlayerCash() : 0;
  }

  double Between(const double (&range)[2]) {
    return std::uniform_real_distribution<double>(range[0], range[1])(rng_);
  }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  void NoteFirstPurchase() {
    if (hasBought_) return;
    GameManager* hub = GameManager::instance.get();
    if (hub && hub->DeduzIzoBoughtCount > 0) {
      hasBought_ = true;
      nextVisit_ = now_ + Between(kFirstVisitAfterPurchase);
    }
  }

  void SetGoal(Goal goal, Transform* target, double seconds = kWalkSeconds) {
    if (goal != goal_) Log::Message(fmt::format("[newcomer] {}", GoalName(goal)));
    goal_ = goal;
    target_ = Ref<Transform>(target);
    deadline_ = now_ + seconds;
  }

  bool Near(const Transform& target) const {
    return IsBeside(player_->position(), target.position());
  }

  bool IsGoalDone() const {
    Transform* target = target_.get();
    switch (goal_) {
      case Goal::Browse: {
        auto* d = target ? target->gameObject().GetComponent<DeduzIzoController>() : nullptr;
        return !d || !d->IsRoaming();
      }
      case Goal::Wander:
        return GroundDistance(player_->position(), wanderTo_) < 1.5f;
      case Goal::Visit:
        return !target || Near(*target);
      case Goal::Sell:
        return !probe_->HasPicked && (!target || !SlotOf(*target)->isOccupied);
      case Goal::Steal:
        return probe_->HasPicked || !target || !SlotOf(*target)->isOccupied;
      case Goal::CarryHome:
        return !probe_->HasPicked;
    }
    return true;
  }

  // Following a DeduzIzo the cash does not pay for, or walking the road: an affordable one
  // that comes into sight (its outline green) draws the eye.
  bool IsLookingAround() {
    if (goal_ != Goal::Wander && goal_ != Goal::Browse) return false;
    if (now_ < nextLookAround_) return false;
    nextLookAround_ = now_ + kLookAroundSeconds;
    if (goal_ == Goal::Browse) {
      Transform* target = target_.get();
      auto* d = target ? target->gameObject().GetComponent<DeduzIzoController>() : nullptr;
      if (d && d->deduzIzoStats && d->deduzIzoStats->deduzIzoPrice <= Cash()) return false;
    }
    return true;
  }

  void ChooseGoal() {
    if (probe_->HasPicked) {
      GameObject* point = home_->CollectionPoint.get();
      if (probe_->IsStealing && point) return SetGoal(Goal::CarryHome, &point->transform());
      return;  // its own DeduzIzo in the hands: the Sell button is pressed below
    }
    // A visit goes on from slot to slot while any holds money.
    if (goal_ != Goal::Visit && now_ >= nextVisit_ && home_->isLocked) {
      nextVisit_ = now_ + home_->_remaining + Between(kBackAfterUnlock);
    } else if (goal_ == Goal::Visit || now_ >= nextVisit_) {
      if (goal_ != Goal::Visit) nextVisit_ = now_ + Between(kVisitEvery);
      if (BaseSlot* slot = NearestSlotWithMoney()) return SetGoal(Goal::Visit, &slot->transform());
    }
    DeduzIzoController* seen = SeenDeduzIzo();
    if (seen && !home_->HasUnreservedSlot()) {
      if (BaseSlot* poorest = PoorerSlotThan(*seen))
        return SetGoal(Goal::Sell, &poorest->transform());
    }
    if (now_ >= nextSteal_) {
      nextSteal_ = now_ + kStealEvery;
      if (home_->HasUnreservedSlot() && Chance(kStealChance)) {
        if (BaseSlot* victim = StealableSlot()) return SetGoal(Goal::Steal, &victim->transform());
      }
    }
    if (seen) return SetGoal(Goal::Browse, &seen->transform(), kBrowseSeconds);
    wanderTo_ = RoadPoint();
    SetGoal(Goal::Wander, nullptr);
  }

  // A roaming DeduzIzo in sight: an affordable one first (its outline shows green), else any;
  // among those, one drawn at random, as the eye falls on one.
  DeduzIzoController* SeenDeduzIzo() {
    const int cash = Cash();
    std::vector<DeduzIzoController*>& affordable = seenAffordable_;
    std::vector<DeduzIzoController*>& others = seenOthers_;
    affordable.clear();
    others.clear();
    for (DeduzIzoController* d : engine_.EnabledOf<DeduzIzoController>()) {
      if (!IsInScene(engine_, *d) || !d->IsRoaming() || !d->deduzIzoStats) continue;
      if (GroundDistance(player_->position(), d->transform().position()) > kSightMetres) continue;
      (d->deduzIzoStats->deduzIzoPrice <= cash ? affordable : others).push_back(d);
    }
    std::vector<DeduzIzoController*>& pool = affordable.empty() ? others : affordable;
    if (pool.empty()) return nullptr;
    return pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(rng_)];
  }

  // Once it has played a while: the occupied slot of the lowest income, when `better` earns
  // more and the cash pays for it.
  BaseSlot* PoorerSlotThan(const DeduzIzoController& better) const {
    if (now_ < kSellsAfterSeconds || home_->isLocked) return nullptr;
    if (better.deduzIzoStats->deduzIzoPrice > Cash()) return nullptr;
    BaseSlot* poorest = nullptr;
    for (const BaseFloor& floor : home_->floors) {
      if (floor.isLocked) continue;
      for (const Ref<BaseSlot>& ref : floor.slots) {
        BaseSlot* s = ref.get();
        if (!s || !s->HoldsDeduzIzo() || !s->AssignedDeduzIzoData) continue;
        if (!poorest || s->AssignedDeduzIzoData->moneyGeneratedPerSecond <
                            poorest->AssignedDeduzIzoData->moneyGeneratedPerSecond) {
          poorest = s;
        }
      }
    }
    if (poorest && poorest->AssignedDeduzIzoData->moneyGeneratedPerSecond <
                       better.deduzIzoStats->moneyGeneratedPerSecond) {
      return poorest;
    }
    return nullptr;
  }

  BaseSlot* NearestSlotWithMoney() const {
    if (home_->isLocked) return nullptr;  // the door keeps it out (or in) for now
    BaseSlot* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const BaseFloor& floor : home_->floors) {
      if (floor.isLocked) continue;
      for (const Ref<BaseSlot>& ref : floor.slots) {
        BaseSlot* s = ref.get();
        if (!s || s->generatedMoney < 1) continue;
        const float distance = GroundDistance(player_->position(), s->transform().position());
        // Standing in it already: its money comes only with a fresh step into its trigger.
        if (distance < kStillInsideMetres && &s->transform() == lastVisited_.get()) continue;
        if (distance < bestDistance) {
          best = s;
          bestDistance = distance;
        }
      }
    }
    return best;
  }

  BaseSlot* StealableSlot() { return RandomStealableSlot(engine_, home_, rng_, stealCandidates_); }

  // A point along the road, where DeduzIzos walk; the player's own spot without a road.
  Vec3 RoadPoint() {
    GameManager* hub = GameManager::instance.get();
    DeduzIzoSpawner* spawner = hub ? hub->roadSpawner.get() : nullptr;
    Transform* start = spawner ? spawner->spawnPoint.get() : nullptr;
    Transform* end = spawner ? spawner->endPoint.get() : nullptr;
    if (!start || !end) return player_->position();
    const float along = std::uniform_real_distribution<float>(0.1f, 0.9f)(rng_);
    const Vec3 a = start->position(), b = end->position();
    return a + (b - a) * along;
  }

  void PressButtons() {
    UI_Handler* hud = UI_Handler::Instance.get();
    if (!hud) return;
    Transform* target = target_.get();
    switch (goal_) {
      case Goal::Browse:
        // BUY shows for the DeduzIzo the probe touches: pressed only when it is in reach and
        // the cash pays for it.
        if (target && GroundDistance(player_->position(), target->position()) <= kBuyReachMetres) {
          auto* d = target->gameObject().GetComponent<DeduzIzoController>();
          if (d && d->deduzIzoStats && d->deduzIzoStats->deduzIzoPrice <= Cash()) {
            ClickIfShown(hud->BuyButton);
          }
        }
        break;
      case Goal::Visit:
        if (target && Near(*target)) lastVisited_ = Ref<Transform>(target);
        break;
      case Goal::Sell:
        if (!probe_->HasPicked) ClickIfShown(hud->PickDeduzIzoBtn);
        break;
      case Goal::Steal:
        ClickIfShown(hud->StealDeduzIzoBtn);
        break;
      default:
        break;
    }
    if (probe_->HasPicked && !probe_->IsStealing) ClickIfShown(hud->SellDeduzIzoBtn);
    if (now_ >= nextRewardedCash_) {
      nextRewardedCash_ = now_ + kRewardedCashEvery;
      ClickIfShown(hud->buttons.rewardedCash);
    }
  }

  std::optional<Vec3> TargetPosition() const {
    if (goal_ == Goal::Wander) return wanderTo_;
    if (Transform* target = target_.get()) return target->position();
    return std::nullopt;
  }

  void Steer(std::optional<Vec3> to) {
    Vec2 stick = Vec2::zero();
    if (to && player_) {
      const Vec3 from = player_->position();
      stick = StickToward(from, NextWaypoint(from, *to, path_), MainCameraYawDegrees());
    }
    input_.SetAxis("Horizontal", stick.x);
    input_.SetAxis("Vertical", stick.y);
  }

  Engine& engine_;
  std::mt19937_64 rng_;
  ScriptedInputSource& input_;  // owned by the input service, which outlives the run
  AutopilotTablePlayer table_;
  AutopilotMenuPilot menu_;
  NavMeshPath path_;
  std::vector<DeduzIzoController*> seenAffordable_, seenOthers_;  // reused by SeenDeduzIzo
  std::vector<BaseSlot*> stealCandidates_;                        // reused by StealableSlot
  Ref<Transform> playerRef_;
  Transform* player_ = nullptr;  // this frame's
  DetectionHandler* probe_ = nullptr;
  BaseManager* home_ = nullptr;
  Goal goal_ = Goal::Wander;
  Ref<Transform> target_;
  Ref<Transform> lastVisited_;
  Vec3 wanderTo_;
  double now_ = 0;
  double deadline_ = 0;
  bool hasBought_ = false;
  double nextVisit_ = std::numeric_limits<double>::infinity();  // set by the first purchase
  double nextSteal_ = kStealEvery;
  double nextLookAround_ = 0;
  double nextRewardedCash_ = kRewardedCashEvery;
};

}  // namespace

RunResult RunNewcomer(Engine& engine, uint64_t seed, int64_t maxFrames,
                      const std::function<bool()>& isStopRequested,
                      const std::function<void()>& afterFrame) {
  NewcomerDriver driver(engine, seed);
  const RunResult result = RunFrameByFrame(
      engine, maxFrames, isStopRequested, [] {}, [&](double now) { driver.Tick(now); }, afterFrame);
  driver.Finish();
  return result;
}

}  // namespace dz
