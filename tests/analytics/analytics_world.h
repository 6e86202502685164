// A game world with the analytics services of a run: an event log in the world's folder and
// a remote-configuration service (from a URL, or from values the test gives), both made
// current for the facade, and the remote values back at their defaults.
#pragma once

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "analytics/country_checker.h"
#include "analytics/jorv_remote_config.h"
#include "platform/core/main_thread_queue.h"
#include "platform/device/device.h"
#include "platform/services/analytics_service.h"
#include "platform/services/remote_config_service.h"
#include "support/game_world.h"
#include "support/local_http_server.h"

namespace dz::test {

class AnalyticsWorld {
 public:
  explicit AnalyticsWorld(RemoteConfigSource source = {}, bool isLogOpen = true) {
    JorvRemoteConfig::ResetToDefaults();
    CountryCheck::CountryChecker::russiaCountry = false;
    MainThreadQueue::Drain();  // nothing left over from an earlier test
    DeviceInfo device = previousDevice_;
    device.uniqueIdentifier = kDeviceId;  // remote values that list it keep every log line
    Device::SetCurrent(device);
    analytics_ = std::make_unique<AnalyticsService>(AnalyticsServiceOptions{world_.folder(), {}, {}});
    if (isLogOpen) {
      std::string error;
      analytics_->OpenLog(&error);
    }
    AnalyticsService::SetCurrent(analytics_.get());
    remote_ = std::make_unique<RemoteConfigService>(std::move(source), world_.folder());
    RemoteConfigService::SetCurrent(remote_.get());
  }
  static constexpr const char* kDeviceId = "test-device";

  ~AnalyticsWorld() {
    Device::SetCurrent(previousDevice_);
    JorvRemoteConfig::ResetToDefaults();
    Log::SetFilter(LogLevel::Message);
  }

  // Makes `values` the active remote values, as a fetch and activation would.
  void Activate(const nlohmann::json& values) {
    const auto file = world_.folder() / "remote_values.json";
    std::ofstream(file) << values.dump();
    RemoteConfigSource source;
    source.file = file;
    remote_ = std::make_unique<RemoteConfigService>(std::move(source), world_.folder());
    RemoteConfigService::SetCurrent(remote_.get());
    bool done = false;
    remote_->Fetch([&done](const FetchOutcome&) { done = true; });
    MainThreadQueue::Drain();
    remote_->Activate();
  }

  Engine& engine() { return world_.engine(); }
  AnalyticsService& analytics() { return *analytics_; }
  std::vector<AnalyticsEvent> Events() {
    if (EventLog* log = analytics_->eventLog()) log->Flush();
    return EventLog::ReadLast(world_.folder() / EventLog::kFileName, 1000);
  }

 private:
  DeviceInfo previousDevice_ = Device::Current();
  GameWorld world_;  // goes last: the services hold nothing of the engine
  std::unique_ptr<AnalyticsService> analytics_;
  std::unique_ptr<RemoteConfigService> remote_;
};

}  // namespace dz::test
