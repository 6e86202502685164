/*
 * Takes one DeduzIzo from spawning through purchase and back to its pool, handing its trigger
 * events to the current state object. Initialize enters the spawning state; while the DeduzIzo
 * roams, the player's button or a rival's call can buy it. Both purchases reserve a slot in the
 * base before any money is taken, then switch to the bought state. The Buy button serves one offer
 * at a time, remembered in buyOffer_, and going back to the pool gives up a slot that is still
 * reserved.
 */
#include "economy/deduzizo_controller.h"

#include <fmt/format.h>

#include "economy/base_manager.h"
#include "economy/buy_offer_look.h"
#include "economy/deduzizo_spawner.h"
#include "economy/game_manager.h"
#include "economy/money_format.h"
#include "economy/pool_manager.h"
#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/navigation/nav_mesh.h"

namespace dz {

DZ_REGISTER_COMPONENT(DeduzIzoController);

namespace {
constexpr float kOffMeshSearchRadius = 2;  // m around a destination when the agent is off the mesh
constexpr Vec3 kFeedbackRise{0, 0.8f, 0};  // m: the purchase's puff rises from its middle

// The name comes from the enum's JSON mapping; an enum without one would serialize as a number,
// and reading that as a string throws.
template <class E>
std::string MemberName(E value) {
  return nlohmann::json(value).get<std::string>();
}
}  // namespace

void DeduzIzoController::Awake() {
  if (!agent) agent = Ref<NavMeshAgent>(GetComponent<NavMeshAgent>());
  if (!animator) animator = Ref<Animator>(GetComponentInChildren<Animator>(true));
}

// A DeduzIzo switched off while the player stands beside it may get no trigger exit, so its offer
// is taken down here.
void DeduzIzoController::OnDisable() {
  WithdrawPurchaseOffer();
}

void DeduzIzoController::OfferPurchase(BaseManager* base) {
  UI_Handler* hud = UI_Handler::Instance.get();
  if (!hud) return;
  Ref<DeduzIzoController> self(this);
  // Replaces whatever offer was there, so the DeduzIzo touched last owns the button; this must be
  // set before the repaint, which reads the price through it.
  buyOffer_ = self;
  // The offer is for this DeduzIzo and that base: once either is gone, a click does nothing
  // (BuyDeduzIzo refuses a missing base).
  hud->ToggleBuyButton(true, [self, into = Ref<BaseManager>(base)] {
    if (DeduzIzoController* d = self.get()) d->BuyDeduzIzo(into.get());
  });
  RepaintBuyOffer();
}

void DeduzIzoController::RepaintBuyOffer() {
  const DeduzIzoController* offered = buyOffer_.get();
  const UI_Handler* hud = UI_Handler::Instance.get();
  const GameManager* hub = GameManager::instance.get();
  Button* button = hud ? hud->BuyButton.get() : nullptr;
  if (!offered || !offered->deduzIzoStats || !hub || !button) return;
  ApplyBuyOfferLook(*button, BuyOfferLookFor(hub->PlayerCash(), offered->deduzIzoStats->deduzIzoPrice));
}

// Only the DeduzIzo the Buy button is bound to takes it down: the player may stand among
// several, and one walking off leaves the offer of the one touched since.
void DeduzIzoController::WithdrawPurchaseOffer() {
  if (buyOffer_.get() != this) return;
  buyOffer_.reset();
  if (UI_Handler* hud = UI_Handler::Instance.get()) hud->ToggleBuyButton(false);
}

void DeduzIzoController::OnTriggerEnter(Collider& other) {
  if (!currentState) return;
  StateCallScope scope(*this);
  currentState->OnTriggerEnter(other);
}

void DeduzIzoController::OnTriggerExit(Collider& other) {
  if (!currentState) return;
  StateCallScope scope(*this);
  currentState->OnTriggerExit(other);
}

void DeduzIzoController::Initialize(DeduzIzoSpawner* owner, GameObject* prefab,
                                    PoolManager* fromPool, Transform* roadEnd) {
  spawner = Ref<DeduzIzoSpawner>(owner);
  prefabRef = Ref<GameObject>(prefab);
  pool = Ref<PoolManager>(fromPool);
  endPoint = Ref<Transform>(roadEnd);
  ChangeState<DeduzIzoSpawningState>();
}

// Exit runs while the old state is still current, and Enter only once the new one is installed, so
// a state that changes state again from its Enter finds currentState already up to date.
void DeduzIzoController::ChangeState(std::unique_ptr<DeduzIzoBaseState> newState) {
  StateCallScope scope(*this);
  if (currentState) currentState->Exit();
  // Kept rather than destroyed, because the change may have been asked for by one of the old
  // state's own methods, which still has to return.
  retiredStates_.push_back(std::move(currentState));
  currentState = std::move(newState);
  DeduzIzoBaseState* entering = currentState.get();
  if (entering) entering->Enter();
}

// The state alone is not enough: a DeduzIzo that is inactive in the scene, or already being
// bought, does not count as roaming.
bool DeduzIzoController::IsRoaming() const {
  return IsIn<DeduzIzoRoamingState>() && gameObject().activeInHierarchy() && !IsBeingBought;
}

void DeduzIzoController::MoveTo(Vec3 destination) {
  NavMeshAgent* a = agent.get();
  if (!a) return;
  if (!a->isOnNavMesh()) {
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(destination, hit, kOffMeshSearchRadius, NavMesh::kAllAreas)) {
      Log::Error(name() + ": destination is off the navigation mesh");
      return;
    }
    // The search is centred on the destination, so an agent off the mesh lands at most 2 m from
    // its goal instead of walking there.
    a->Warp(hit.position);
  }
  // StopMovement leaves the agent disabled and stopped, so both have to be undone before a new
  // destination is set.
  if (!a->enabled()) a->set_enabled(true);
  a->isStopped = false;
  a->speed = moveSpeed;
  a->SetDestination(destination);
}

void DeduzIzoController::StopMovement() {
  NavMeshAgent* a = agent.get();
  if (!a) return;
  if (a->isOnNavMesh()) {
    a->isStopped = true;
    if (Animator* anim = animator.get()) anim->SetBool(kIsMove, false);
  }
  a->set_enabled(false);
}

// The checks run from cheapest to most binding: state, cash, slot, payment. Nothing on the
// DeduzIzo is marked as bought until the payment has succeeded, so each early return leaves it
// roaming and for sale.
void DeduzIzoController::BuyDeduzIzo(BaseManager* targetbase) {
  // A DeduzIzo a rival has already paid for is no longer roaming; nor is one in the pool.
  if (IsBeingBought || !IsRoaming() || !targetbase || !deduzIzoStats) return;
  GameManager* hub = GameManager::instance.get();
  if (!hub) return;
  UI_Handler* hud = UI_Handler::Instance.get();
  if (hub->PlayerCash() < deduzIzoStats->deduzIzoPrice) {
    if (hud) hud->Notify_NotEnoughMoney("NOT ENOUGH MONEY");
    return;
  }
  // The slot is promised before the money is taken: DeduzIzos on their way count as there.
  if (!targetbase->ReserveSlot(*this, deduzIzoStats->deduzIzoPrice)) {
    if (hud) hud->Notify_NoSpaceLeft("NOT ENOUGH SPACE IN YOUR BASE");
    return;
  }
  // Cash and base change together, or neither does.
  if (!targetbase->PayForPurchase(*this, deduzIzoStats->deduzIzoPrice)) {
    // Without this the unpaid DeduzIzo would go on holding a place in the base.
    targetbase->ReleaseSlot(*this);
    return;
  }
  IsBeingBought = true;
  GameObject* point = targetbase->CollectionPoint.get();
  OnBought(point ? &point->transform() : nullptr);
  WithdrawPurchaseOffer();
  hub->AddBought();
  if (hud) hud->PlayActionFeedback(HudAction::Purchase, transform().position() + kFeedbackRise);
}

// Returns true only when the DeduzIzo is bought and aiCash, the caller's own variable, has been
// reduced: 500 with a price of 120 leaves 380. IsBeingBought is not set here; leaving the roaming
// state is what turns away a second buyer.
bool DeduzIzoController::TryBuyForAI(BaseManager* targetbase, int& aiCash) {
  if (IsBeingBought || !IsRoaming() || !targetbase || !deduzIzoStats) return false;
  if (aiCash < deduzIzoStats->deduzIzoPrice) return false;
  // Comes after the cash check, so a rival that cannot pay does not give up a DeduzIzo for
  // nothing.
  targetbase->MakeRoomIfFull("SELL EXISTING TO MAKE SPACE in base ");
  if (!targetbase->ReserveSlot(*this)) return false;
  GameObject* point = targetbase->CollectionPoint.get();
  OnBought(point ? &point->transform() : nullptr);
  aiCash -= deduzIzoStats->deduzIzoPrice;
  return true;
}

void DeduzIzoController::OnBought(Transform* playerBase) {
  if (Outline* outline = OutlinableMesh.get()) outline->set_enabled(false);
  ChangeState<DeduzIzoBoughtState>(playerBase);
}

// May be called repeatedly: the reference is cleared, so a second call, as when ReturnToPool is
// followed by ResetForPool, releases nothing.
void DeduzIzoController::ReleaseReservedSlot() {
  if (BaseManager* base = reservedSlotAt.get()) base->ReleaseSlot(*this);
  reservedSlotAt.reset();
}

// Clears what the last life left behind, so the next one starts unsold, outlined again and
// detached from any slot it stood in; the detach keeps its world position.
void DeduzIzoController::ResetForPool() {
  ReleaseReservedSlot();
  IsBeingBought = false;
  if (Outline* outline = OutlinableMesh.get()) outline->set_enabled(true);
  transform().SetParent(nullptr, true);
  if (Animator* anim = animator.get()) {
    anim->SetBool(kIsMove, false);
    anim->Rebind();
  }
  ChangeState<DeduzIzoSpawningState>();
}

void DeduzIzoController::ReturnToPool() {
  ReleaseReservedSlot();
  if (PoolManager* home = pool.get()) {
    home->Return(&gameObject());
  } else {
    gameObject().SetActive(false);  // no pool to go back to: out of the world all the same
  }
}

// Five rich-text lines: tier, name, category, income per second and price, the last without a line
// break. The display name goes in unescaped, so markup inside it would be interpreted too.
std::string DeduzIzoController::StatsText(const DeduzIzoData& data) {
  return fmt::format("<color=purple>{}</color>\n", MemberName(data.tier)) + "<color=white>" +
         data.displayName + "</color>\n" +
         fmt::format("<color=blue>{}</color>\n", MemberName(data.category)) + "<color=yellow>" +
         FormatMoney(static_cast<float>(data.moneyGeneratedPerSecond)) +
         "/s</color>\n<color=green>" + FormatMoney(static_cast<float>(data.deduzIzoPrice)) +
         "</color>";
}

void DeduzIzoController::UpdateDeduzIzoStatsText() {
  WorldText* label = DeduzIzoStats_Text.get();
  if (label && deduzIzoStats) label->text = StatsText(*deduzIzoStats);
}

}  // namespace dz
