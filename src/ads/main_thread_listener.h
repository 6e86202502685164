// Starts an advert network for one receiver of its answers on the main thread: the network
// calls its listener on its worker thread, each answer is posted to the main-thread queue
// with a weak handle, and one that finds the receiver gone is dropped. Without a network
// (adverts off in this run) it logs `noNetworkLine` and returns false.
#pragma once

#include "platform/ads/ad_network.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/ref.h"
#include "platform/foundation/log.h"

namespace dz {

template <class T>
bool StartNetwork(AdNetwork* network, T& receiver, void (T::*handler)(const AdEvent&),
                  const char* noNetworkLine) {
  if (!network) {
    Log::Message(noNetworkLine);
    return false;
  }
  network->SetListener([self = Ref<T>(&receiver), handler](const AdEvent& e) {
    MainThreadQueue::Post([self, handler, e] {
      if (T* live = self.get()) (live->*handler)(e);
    });
  });
  network->Initialize();
  return true;
}

}  // namespace dz
