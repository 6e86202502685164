// The saved base: whatever reads as a list must save and read back as the same list.
#include "economy/deduzizo_base_inventory.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dz::fuzz::Quiet();
  std::string error;
  auto save = dz::DeduzIzoBaseInventory::FromFileText(dz::fuzz::Text(data, size), error);
  if (!save) return 0;
  auto again =
      dz::DeduzIzoBaseInventory::FromFileText(dz::DeduzIzoBaseInventory::ToFileText(*save), error);
  if (!again || again->ids != save->ids) __builtin_trap();
  return 0;
}
