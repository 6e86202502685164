// AdsStartupSignal: the last two steps of the analytics start-up belong to the adverts, a
// module above this one. The chain raises them in turn and the ads side answers; with no
// answer (a run or test without the adverts) the chain still ends.
#pragma once

#include "analytics/ad_switches.h"
#include "platform/core/events.h"

namespace dz {

struct AdsStartupSignal {
  // First: the second ads SDK may start.
  static inline Event<> secondSdkDue;
  // A second of real time later, the device settings applied: the mediation controller takes
  // these switches and starts.
  static inline Event<const AdSwitches&> mediationDue;
};

}  // namespace dz
