/*
 * Answers from the chosen source: the two fixed ones return at once, while ThisMachine scans the
 * interface list and keeps the result in function statics that callers share, which is why
 * Reachability belongs to one thread.
 */
#include "platform/device/network_state.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <chrono>

namespace dz {

bool NetworkState::MachineHasNetwork() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* i = list; i && !found; i = i->ifa_next) {
    const unsigned flags = i->ifa_flags;
    found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return found;
}

NetworkReachability NetworkState::Reachability() {
  switch (source()) {
    case Source::AlwaysOnline:
      return NetworkReachability::ReachableViaLocalAreaNetwork;
    case Source::AlwaysOffline:
      return NetworkReachability::NotReachable;
    case Source::ThisMachine:
      break;
  }
  using Clock = std::chrono::steady_clock;
  static Clock::time_point readAt;
  static bool online = false;
  static bool isRead = false;
  const Clock::time_point now = Clock::now();
  // isRead forces the first scan whatever the clock says. After that, a call 0.4 s after a scan
  // gets the kept answer and one at 1.0 s scans again.
  if (!isRead || now - readAt >= std::chrono::seconds(1)) {
    online = MachineHasNetwork();
    readAt = now;
    isRead = true;
  }
  return online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace dz
