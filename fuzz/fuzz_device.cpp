// A device profile file.
#include "fuzz_support.h"
#include "platform/device/device_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dz::fuzz::Quiet();
  // No result is checked here: an input fails by crashing or hanging the loader.
  dz::LoadDeviceProfile(dz::fuzz::WriteInput("device.json", data, size), dz::DeviceInfo{});
  return 0;
}
