// The build settings file.
#include "fuzz_support.h"
#include "platform/content/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dz::fuzz::Quiet();
  // The loader takes a path, so each input first overwrites one scratch file.
  dz::BuildSettings::Load(dz::fuzz::WriteInput("settings.json", data, size));
  return 0;
}
