/*
 * Builds a snapshot by walking the scene's DeduzIzos and bases once each and adding up what they
 * report.
 */
#include "economy/economy_census.h"

#include "economy/base_manager.h"
#include "economy/deduzizo_controller.h"
#include "platform/core/engine.h"

namespace dz {

EconomyCensus TakeEconomyCensus(const Engine& engine) {
  EconomyCensus census;
  for (const DeduzIzoController* d : engine.FindObjectsOfType<DeduzIzoController>(true)) {
    ++census.deduzIzos;
    census.roaming += d->IsRoaming();
  }
  for (const BaseManager* base : engine.FindObjectsOfType<BaseManager>(true)) {
    ++census.bases;
    census.placed += base->OccupiedSlotCount();
    // Home figures are part of the totals: a player base with 3 occupied slots adds 3 to placed
    // and 3 to homePlaced.
    if (base->isPlayerBase) {
      census.homePlaced += base->OccupiedSlotCount();
      census.homeIncoming += base->ReservedSlotCount();
    }
    census.uncollectedMoney += base->UncollectedMoney();
  }
  return census;
}

}  // namespace dz
