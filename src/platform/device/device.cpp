/*
 * Keeps one DeviceInfo for the whole process, created on first use and replaced in place by
 * SetCurrent.
 */
#include "platform/device/device.h"

#include <utility>

namespace dz {
namespace {

DeviceInfo& CurrentDevice() {
  static DeviceInfo current;
  return current;
}

}  // namespace

const DeviceInfo& Device::Current() { return CurrentDevice(); }

void Device::SetCurrent(DeviceInfo info) { CurrentDevice() = std::move(info); }

}  // namespace dz
