// AutoFrameRateManager: picks the game's target frame rate once per run, from a device tier
// worked out from the memory and processor count, never above the display's refresh rate.
// It survives scene changes, so it starts (and decides) once. The loading screens and the
// gameplay hub ask for 60 frames per second as their scenes start; so that the device's rate
// holds in every scene, the manager applies its decision again one frame after each scene
// load, once those starts have run.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/core/scene.h"

namespace dz {

class AutoFrameRateManager : public Component {
 public:
  // Tested top to bottom, the first rule that holds decides:
  //   LowEnd    memory <= 2048 MB or fewer than 5 processors        30 fps
  //   MidRange  memory <= 3072 MB or fewer than 7 processors        45 fps
  //   HighEnd   memory <= 6144 MB                                   60 fps
  //   Ultra     otherwise                                           90 fps
  enum class DeviceTier { LowEnd, MidRange, HighEnd, Ultra };

  static constexpr int kLowEndMemoryMB = 2048;
  static constexpr int kLowEndMinProcessors = 5;
  static constexpr int kMidRangeMemoryMB = 3072;
  static constexpr int kMidRangeMinProcessors = 7;
  static constexpr int kHighEndMemoryMB = 6144;

  int manualTargetFrameRate = 0;  // frames per second; 0 or less: decided from the tier

  void Awake() override;  // marks its object to survive scene changes
  void Start() override;  // decides, applies and logs the frame rate
  void OnEnable() override;  // follows the scene loads
  void OnDisable() override;

  // The tier of Device::Current().
  DeviceTier GetDeviceTier() const;
  static DeviceTier TierFor(int systemMemoryMB, int processorCount);
  // 30 / 45 / 60 / 90; 30 for any value outside MidRange..Ultra.
  static int GetFrameRateForTier(DeviceTier tier);
  // The smaller of desiredFps and the display's refresh rate (a refresh rate the device
  // does not know, 0 or less, clamps nothing).
  static int ClampToRefreshRate(int desiredFps);
  // Vertical sync off, then the engine's target frame rate.
  static void ApplyFrameRate(int fps);

  static std::string_view TierName(DeviceTier tier);

  static void Fields(FieldList<AutoFrameRateManager>& f) {
    f("manualTargetFrameRate", &AutoFrameRateManager::manualTargetFrameRate);
  }

 private:
  void OnSceneLoaded(const Scene& scene);
  Routine ReapplyAfterSceneStart();

  int decidedFps_ = 0;  // 0 until Start has decided
};

}  // namespace dz
