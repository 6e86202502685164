// What the rivals did in the running scene, and the player's fights with them: for session
// reports and benchmarks. Summed over every rival's own tally when taken.
#pragma once

namespace dz {

class Engine;

struct RivalCensus {
  int rivals = 0;
  int purchases = 0;
  int theftsFromPlayer = 0;
  int theftsFromRivals = 0;
  int lootReturnedByHits = 0;
  int playerHitsDealt = 0;  // by the player's weapons, on anyone
  int playerHitsTaken = 0;
  long long walletMoney = 0;  // over every rival's wallet
  int negativeWallets = 0;    // never expected: a wallet below 0
};

RivalCensus TakeRivalCensus(const Engine& engine);
// Adds what an ended scene's rivals and player counted (not the rivals or their wallets,
// which belong to the scene that is live at the end).
void AddEndedSceneTallies(RivalCensus& total, const RivalCensus& ended);

}  // namespace dz
