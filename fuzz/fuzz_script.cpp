// The scenario file of scripted play.
#include "app/script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dz::fuzz::Quiet();
  dz::ParsedScript script = dz::ParseScript(dz::fuzz::Text(data, size));
  // The promises of the parsed commands.
  for (const dz::ScriptCommand& command : script.commands) {
    if (const auto* wait = std::get_if<dz::WaitCommand>(&command.action)) {
      // The range is tested as a condition that must hold and then negated, so a NaN, which fails
      // both comparisons, traps too. Written as "below 0 or above the limit", the test would let
      // it pass.
      if (!(wait->seconds >= 0 && wait->seconds <= dz::kMaxRunSeconds)) __builtin_trap();
    } else if (const auto* hold = std::get_if<dz::HoldCommand>(&command.action)) {
      if (!(hold->value >= -1 && hold->value <= 1)) __builtin_trap();
    }
  }
  return 0;
}
