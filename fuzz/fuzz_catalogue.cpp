// The catalogue file, read as the game reads it at start-up.
#include "economy/deduzizo_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dz::fuzz::Quiet();
  if (dz::DeduzIzoCatalogue::Load(dz::fuzz::WriteInput("catalogue.json", data, size))) {
    for (const auto& record : dz::DeduzIzoCatalogue::All()) {
      // What the game relies on after loading.
      if (record->deduzIzoPrice < 0 || record->moneyGeneratedPerSecond < 0) __builtin_trap();
      if (dz::DeduzIzoCatalogue::Find(record->displayName) == nullptr) __builtin_trap();
    }
  }
  dz::DeduzIzoCatalogue::Set({});
  return 0;
}
