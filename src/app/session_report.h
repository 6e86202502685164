// The block printed on standard output when a session ends, and the saved totals it shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/autopilot.h"
#include "app/process_memory.h"
#include "app/run_loop.h"
#include "ai/rival_census.h"
#include "economy/economy_census.h"

namespace dz {

// The player's saved totals, from the preference store.
struct SessionTotals {
  int cash = 0;    // "PlayerCash"
  int bought = 0;  // "DeduzIzoBoughtCount"
  int sold = 0;    // "DeduzIzoSoldCount"
  int stolen = 0;  // "DeduzIzoStolenCount"
};

// Reads the totals through the Prefs facade; missing keys read as 0. Valid while a store is
// attached, after the engine has quit (so the quit hooks' last changes are in).
SessionTotals ReadSessionTotals();

// The adverts of the run, and the time scale it ended with (an advert flow must not leave
// the game stopped).
struct AdvertTotals {
  int fullScreenShown = 0;  // interstitial, rewarded and app-open adverts put on screen
  int adBreaks = 0;         // ad-break panels shown
  int rewardsGranted = 0;
  float endTimeScale = 1;
};

// Read while the engine still runs.
AdvertTotals ReadAdvertTotals();

// What the analytics collector did in the run; none without a collector.
struct CollectorTotals {
  uint64_t sent = 0;          // events posted (each once, however often it was retried)
  uint64_t acknowledged = 0;  // accepted by the collector
  uint64_t retried = 0;       // posted again after a failed post
  uint64_t dropped = 0;       // refused for good, or pushed out of a full queue
  size_t left = 0;            // not delivered: the next run sends them
};

// Gives the collector a moment to post what it still holds, then reads its figures. After
// the run, while the session is open.
std::optional<CollectorTotals> FinishCollectorDelivery();

struct SessionReport {
  std::string scene;     // the scene the run started in
  std::string endScene;  // the one it ended in: the first scene and the menus lead on
  RunResult run;
  int stopSignal = 0;  // behind RunEnd::StopRequested: SIGINT, SIGTERM or SIGHUP; else 0
  SessionTotals totals;
  EconomyCensus economy;  // taken when the run ends, before the scene closes
  RivalCensus rivals;     // likewise
  AdvertTotals adverts;   // likewise
  std::optional<CollectorTotals> collector;
  std::optional<AutopilotReport> autopilot;  // when the autopilot played
  // Resident memory once the first scene is built, and when the run has ended.
  std::optional<ResidentMemory> memoryAtStart, memoryAtEnd;
};

// How the run ended, in a few words: "time up", "the game quit", "interrupted by SIGINT", ...
std::string DescribeRunEnd(const SessionReport& report);

// Several lines, each ending in a line break, starting "DeduzIzo session report".
std::string FormatSessionReport(const SessionReport& report);

}  // namespace dz
