/*
 * Picks a target frame rate in Start, from a manual value or else from the device's memory and
 * processor count, and caps it at the display's refresh rate. The result stays in decidedFps_,
 * which the sceneLoaded handler uses to apply the same rate again after a scene change. For that
 * the object outlives scene loads, and it listens only while enabled.
 */
#include "flow/auto_frame_rate_manager.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/device/device.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/core/time.h"

namespace dz {

void AutoFrameRateManager::Awake() { DontDestroyOnLoad(gameObject()); }

void AutoFrameRateManager::OnEnable() {
  gameObject().engine().scenes().sceneLoaded.Add(this, &AutoFrameRateManager::OnSceneLoaded);
}

void AutoFrameRateManager::OnDisable() {
  gameObject().engine().scenes().sceneLoaded.Remove(this, &AutoFrameRateManager::OnSceneLoaded);
}

void AutoFrameRateManager::OnSceneLoaded(const Scene& /*scene*/) {
  // A scene that loads before Start has decided on a rate leaves nothing to reapply.
  if (decidedFps_ > 0) StartRoutine(ReapplyAfterSceneStart());
}

Routine AutoFrameRateManager::ReapplyAfterSceneStart() {
  co_await NextFrame{};  // the new scene's Start hooks run first
  ApplyFrameRate(decidedFps_);
}

void AutoFrameRateManager::Start() {
  const int refreshRate = Device::Current().refreshRateHz;
  // Zero or a negative value selects the automatic choice by device tier.
  if (manualTargetFrameRate > 0) {
    decidedFps_ = ClampToRefreshRate(manualTargetFrameRate);
    ApplyFrameRate(decidedFps_);
    Log::Message(
        fmt::format("[AutoFrameRate] Manual override: {0} FPS (clamped to display refresh)",
                    manualTargetFrameRate));
    return;
  }
  const DeviceTier tier = GetDeviceTier();
  const int recommended = GetFrameRateForTier(tier);
  const int finalFps = ClampToRefreshRate(recommended);
  decidedFps_ = finalFps;
  ApplyFrameRate(finalFps);
  Log::Message(fmt::format(
      "[AutoFrameRate] Device Tier: {0}, Recommended: {1}, Final: {2}, Screen Refresh: {3}Hz",
      TierName(tier), recommended, finalFps, refreshRate));
}

AutoFrameRateManager::DeviceTier AutoFrameRateManager::GetDeviceTier() const {
  const DeviceInfo& device = Device::Current();
  return TierFor(device.systemMemoryMB, device.processorCount);
}

// Tests run from the weakest tier up, and the first that holds wins, so little memory or too few
// processors is enough to hold a device down. Memory limits are inclusive: exactly kLowEndMemoryMB
// is still LowEnd. HighEnd and Ultra differ by memory alone.
AutoFrameRateManager::DeviceTier AutoFrameRateManager::TierFor(int systemMemoryMB,
                                                               int processorCount) {
  if (systemMemoryMB <= kLowEndMemoryMB || processorCount < kLowEndMinProcessors)
    return DeviceTier::LowEnd;
  if (systemMemoryMB <= kMidRangeMemoryMB || processorCount < kMidRangeMinProcessors)
    return DeviceTier::MidRange;
  if (systemMemoryMB <= kHighEndMemoryMB) return DeviceTier::HighEnd;
  return DeviceTier::Ultra;
}

int AutoFrameRateManager::GetFrameRateForTier(DeviceTier tier) {
  switch (tier) {
    case DeviceTier::MidRange:
      return 45;
    case DeviceTier::HighEnd:
      return 60;
    case DeviceTier::Ultra:
      return 90;
    case DeviceTier::LowEnd:
      break;
  }
  return 30;  // LowEnd, and any value outside the tiers
}

// A refresh rate of 0 or less counts as unknown and leaves the wish as it is. On a 60 Hz display
// the Ultra tier's 90 becomes 60, while the MidRange 45 stays 45.
int AutoFrameRateManager::ClampToRefreshRate(int desiredFps) {
  const int refreshRate = Device::Current().refreshRateHz;
  return refreshRate > 0 ? std::min(desiredFps, refreshRate) : desiredFps;
}

// Vertical sync is switched off together with each new target, so that the pace comes from the
// target rate and not from sync intervals.
void AutoFrameRateManager::ApplyFrameRate(int fps) {
  QualitySettings::set_vSyncCount(0);
  Application::set_targetFrameRate(fps);
}

std::string_view AutoFrameRateManager::TierName(DeviceTier tier) {
  switch (tier) {
    case DeviceTier::LowEnd:
      return "LowEnd";
    case DeviceTier::MidRange:
      return "MidRange";
    case DeviceTier::HighEnd:
      return "HighEnd";
    case DeviceTier::Ultra:
      return "Ultra";
  }
  return "Unknown";
}

DZ_REGISTER_COMPONENT(AutoFrameRateManager);

}  // namespace dz
