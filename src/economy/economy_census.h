// A count of the economy's state in the running scene: DeduzIzo objects made (in the world
// or pooled), how many roam the road, how many sit in base slots, and the money the bases
// hold uncollected. For session reports and benchmarks.
#pragma once

namespace dz {

class Engine;

struct EconomyCensus {
  int deduzIzos = 0;  // every DeduzIzo object, pooled ones included
  int roaming = 0;    // on the road, buyable
  int placed = 0;     // held by a base slot
  int homePlaced = 0;    // of those, in the player's base
  int homeIncoming = 0;  // on their way to the player's base, their slots reserved
  int bases = 0;
  double uncollectedMoney = 0;  // over every slot of every base
};

EconomyCensus TakeEconomyCensus(const Engine& engine);

}  // namespace dz
