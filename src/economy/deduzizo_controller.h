// DeduzIzoController: one DeduzIzo in the world. It walks on the navigation mesh, can be
// bought by the player or a rival, walks to the buyer's base, is placed, picked, carried,
// sold and stolen; its behaviour is the current state (deduzizo_states.h). Objects come
// from and go back to the spawner's pool, so ResetForPool readies one for its next life.
#pragma once

#include <memory>
#include <vector>

#include "economy/deduzizo_data.h"
#include "economy/deduzizo_states.h"
#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/render/outline.h"
#include "platform/ui/world_text.h"

namespace dz {

class BaseManager;
class DeduzIzoSpawner;
class PoolManager;

class DeduzIzoController : public Component {
 public:
  DeduzIzoDataRef deduzIzoStats;
  Ref<Transform> CashSpawnPoint;  // authored on templates; unused
  Ref<Outline> OutlinableMesh;    // shown while the player stands near a roaming DeduzIzo
  Ref<NavMeshAgent> agent;
  Ref<DeduzIzoSpawner> spawner;
  Ref<GameObject> prefabRef;
  Ref<PoolManager> pool;
  Ref<Transform> endPoint;  // the road's end: where the roaming walk goes
  float moveSpeed = 3;      // m/s, for every walk
  Ref<WorldText> DeduzIzoStats_Text;
  std::unique_ptr<DeduzIzoBaseState> currentState;
  Ref<Animator> animator;
  bool IsBeingBought = false;  // the player's purchase went through
  // The base holding a slot for this DeduzIzo while it walks there (BaseManager::ReserveSlot).
  Ref<BaseManager> reservedSlotAt;

  static constexpr const char* kIsMove = "IsMove";
  static constexpr Color kCanAfford{0, 1, 0, 1};
  static constexpr Color kCannotAfford{1, 0, 0, 1};

  void Awake() override;
  void Start() override { UpdateDeduzIzoStatsText(); }
  // Leaving the world (back to the pool) sends no trigger exit: a Buy offer made for this
  // DeduzIzo is withdrawn here, or the button would buy it from afar once it walks again.
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  const DeduzIzoDataRef& GetDeduzIzoData() const { return deduzIzoStats; }
  void Initialize(DeduzIzoSpawner* owner, GameObject* prefab, PoolManager* fromPool,
                  Transform* roadEnd);

  // Exits the current state, then enters the new one. A state may change state from its
  // own Enter (or a trigger hook); the last change wins.
  void ChangeState(std::unique_ptr<DeduzIzoBaseState> newState);
  template <class State, class... Args>
  void ChangeState(Args&&... args) {
    ChangeState(std::make_unique<State>(*this, std::forward<Args>(args)...));
  }
  template <class State>
  bool IsIn() const {
    return dynamic_cast<const State*>(currentState.get()) != nullptr;
  }
  // Still on the road and nobody's: the only DeduzIzo a purchase may take.
  bool IsRoaming() const;

  void MoveTo(Vec3 destination);
  void StopMovement();

  // The player's purchase (the HUD's Buy button): refused, with a notice, for money or
  // space; also refused (silently) once the DeduzIzo is no longer roaming.
  void BuyDeduzIzo(BaseManager* targetbase);
  // A rival's purchase, paid from its wallet; may make room by selling the base's cheapest.
  bool TryBuyForAI(BaseManager* targetbase, int& aiCash);

  void OnBought(Transform* playerBase);
  void OnPickedUp() { ChangeState<DeduzIzoPickedState>(); }
  void ResetForPool();
  void ReturnToPool();
  // A DeduzIzo that will not arrive gives its promised slot back (both of the above do).
  void ReleaseReservedSlot();

  // Writes the offered DeduzIzo's price on the Buy button and dims it while the player's
  // cash is short; called on every offer and every change of cash.
  static void RepaintBuyOffer();
  // The HUD's Buy button is bound to this DeduzIzo / no longer is (only if it was this one).
  void OfferPurchase(BaseManager* base);
  void WithdrawPurchaseOffer();

  void UpdateDeduzIzoStatsText();
  static std::string StatsText(const DeduzIzoData& data);

  static void Fields(FieldList<DeduzIzoController>& f) {
    f("deduzIzoStats", &DeduzIzoController::deduzIzoStats)(
        "CashSpawnPoint", &DeduzIzoController::CashSpawnPoint)(
        "OutlinableMesh", &DeduzIzoController::OutlinableMesh)("agent", &DeduzIzoController::agent)(
        "moveSpeed", &DeduzIzoController::moveSpeed)(
        "DeduzIzoStats_Text", &DeduzIzoController::DeduzIzoStats_Text)(
        "animator", &DeduzIzoController::animator);
  }

 private:
  // Keeps outgoing states alive while a state's own call is still running.
  class StateCallScope {
   public:
    explicit StateCallScope(DeduzIzoController& c) : c_(c) { ++c_.stateCallDepth_; }
    ~StateCallScope() {
      if (--c_.stateCallDepth_ == 0) c_.retiredStates_.clear();
    }

   private:
    DeduzIzoController& c_;
  };

  static inline Ref<DeduzIzoController> buyOffer_;  // the one the Buy button is bound to
  int stateCallDepth_ = 0;
  std::vector<std::unique_ptr<DeduzIzoBaseState>> retiredStates_;
};

}  // namespace dz
