// A game world with a test advert network configured by the test, the mediation controller
// started on it and the ads facade, all statics back at their launch values.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "ads/jorv_admob.h"
#include "ads/native_popups.h"
#include "analytics/jorv_remote_config.h"
#include "platform/ads/ad_network.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/time.h"
#include "support/game_world.h"

namespace dz::test {

class AdsWorld {
 public:
  // formats: the "formats" object of the network's settings; the network starts at once.
  explicit AdsWorld(const nlohmann::json& formats = nlohmann::json::object(),
                    bool autoClose = true) {
    JorvRemoteConfig::ResetToDefaults();
    AdConstants::ResetSwitches();
    AdController::ResetStatics();
    NativePopups::ClearRequests();
    MainThreadQueue::Drain();
    network_ = MakeNetwork(formats, autoClose);
    AdNetwork::SetCurrent(network_.get());
    AudioListener::set_volume(1);
  }
  ~AdsWorld() {
    AdNetwork::SetCurrent(nullptr);
    AdNetwork::SetSecond(nullptr);
    world_.reset();  // the controllers let go of the networks as they go
    network_.reset();
    second_.reset();
    MainThreadQueue::Drain();
    AdController::ResetStatics();
    NativePopups::ClearRequests();
    JorvRemoteConfig::ResetToDefaults();
    AdConstants::ResetSwitches();
  }

  AdController& StartController() {
    AdController& c = engine().CreateObject("AdController").AddComponent<AdController>();
    c.StartAdController();
    return c;
  }
  AdsManager& Facade() { return AdsManager::FindOrCreate(); }
  // The second SDK on a network of its own, initialised.
  JorvAdmob& StartSecondSdk(const nlohmann::json& formats) {
    second_ = MakeNetwork(formats, true);
    AdNetwork::SetSecond(second_.get());
    JorvAdmob& j = JorvAdmob::FindOrCreate();
    j.Init();
    return j;
  }
  AdNetwork& second() { return *second_; }

  Engine& engine() { return world_->engine(); }
  GameWorld& world() { return *world_; }
  AdNetwork& network() { return *network_; }
  void RunFor(double seconds) { world_->RunFor(seconds); }

 private:
  static std::unique_ptr<AdNetwork> MakeNetwork(const nlohmann::json& formats, bool autoClose) {
    AdNetworkSettings settings;
    settings.initialiseSeconds = 0;
    settings.autoClose = autoClose;
    for (auto& f : settings.formats) f.latencySeconds = 0.5;
    const std::string problem = settings.Read({{"formats", formats}});
    if (!problem.empty()) throw std::runtime_error(problem);
    return std::make_unique<AdNetwork>(settings);
  }
  std::unique_ptr<AdNetwork> network_;
  std::unique_ptr<AdNetwork> second_;
  std::unique_ptr<GameWorld> world_ = std::make_unique<GameWorld>();
};

}  // namespace dz::test
