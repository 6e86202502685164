// A template file: built dormant into an engine, then cloned as a spawn clones it.
#include "economy/deduzizo_data.h"
#include "fuzz_support.h"
#include "platform/content/content.h"
#include "platform/content/json.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dz::fuzz::Quiet();
  static const bool catalogue =
      dz::DeduzIzoCatalogue::Load(dz::ContentPaths::BuiltIn() / "catalogue.json");
  (void)catalogue;
  auto description = dz::ParseJson(dz::fuzz::Text(data, size), "fuzz.json");
  if (!description) return 0;
  dz::Engine engine;
  dz::ContentLibrary library(engine);
  if (dz::GameObject* original = library.AddTemplate(*description, "fuzz.json")) {
    engine.CloneDormant(*original);
  }
  return 0;
}
