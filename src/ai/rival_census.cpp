/*
 * Takes a snapshot of the live scene by summing the counters its rivals and players keep, and
 * folds the snapshots of ended scenes into a running total. The caller must take the census while
 * the scene's objects still exist, then add it.
 */
#include "ai/rival_census.h"

#include "ai/ai_player.h"
#include "ai/ai_wallet.h"
#include "platform/core/engine.h"
#include "player/third_person_controller.h"

namespace dz {

RivalCensus TakeRivalCensus(const Engine& engine) {
  RivalCensus census;
  for (const AI_Player* rival : engine.FindObjectsOfType<AI_Player>(true)) {
    ++census.rivals;
    census.purchases += rival->tally.purchases;
    census.theftsFromPlayer += rival->tally.theftsFromPlayer;
    census.theftsFromRivals += rival->tally.theftsFromRivals;
    census.lootReturnedByHits += rival->tally.lootReturnedByHits;
    if (const AIWallet* wallet = rival->wallet.get()) {
      census.walletMoney += wallet->money;
      // The comparison adds 1 or 0, so an empty wallet is not counted.
      census.negativeWallets += wallet->money < 0;
    }
  }
  for (const ThirdPersonController* player : engine.FindObjectsOfType<ThirdPersonController>(true)) {
    census.playerHitsTaken += player->hitsTaken;
    if (const CharacterWeapons* weapons = player->CharacterWeapons.get()) {
      census.playerHitsDealt += weapons->hitsDealt;
    }
  }
  return census;
}

void AddEndedSceneTallies(RivalCensus& total, const RivalCensus& ended) {
  total.purchases += ended.purchases;
  total.theftsFromPlayer += ended.theftsFromPlayer;
  total.theftsFromRivals += ended.theftsFromRivals;
  total.lootReturnedByHits += ended.lootReturnedByHits;
  total.playerHitsDealt += ended.playerHitsDealt;
  total.playerHitsTaken += ended.playerHitsTaken;
  // Carried over although walletMoney is not, so a balance that fell below 0 in an earlier scene
  // still shows in the total.
  total.negativeWallets += ended.negativeWallets;
}

}  // namespace dz
