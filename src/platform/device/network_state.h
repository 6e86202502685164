// NetworkState: whether the game can reach a network, as the engine reports it to game code.
// Read from this machine, it is online when an interface other than loopback is up. Runs
// that must not depend on the machine (headless runs, tests) count as online unless told
// to be offline: the front end chooses the source once, before the first scene.
#pragma once

#include <atomic>

namespace dz {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class NetworkState {
 public:
  enum class Source { AlwaysOnline, AlwaysOffline, ThisMachine };

  static void SetSource(Source source) { source_.store(source); }
  static Source source() { return source_.load(); }
  // Main thread. The machine's interfaces are read at most once a second of real time: game
  // code asks every frame.
  static NetworkReachability Reachability();

  // This machine's interfaces: true when one other than loopback is up and running.
  static bool MachineHasNetwork();

 private:
  static inline std::atomic<Source> source_{Source::AlwaysOnline};
};

}  // namespace dz
