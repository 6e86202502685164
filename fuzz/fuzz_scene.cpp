// A scene file, built into a fresh scene of an engine that holds the shipped templates and
// catalogue, as the game builds its scenes; the objects wake as in the game.
#include "economy/deduzizo_data.h"
#include "fuzz_support.h"
#include "platform/content/content.h"
#include "platform/content/json.h"
#include "platform/core/engine.h"
#include "platform/storage/storage.h"

namespace {

struct World {
  dz::Engine engine;
  dz::ContentLibrary library{engine};
  std::string_view input;

  World() {
    dz::DataFolder::SetPath(dz::fuzz::Scratch());
    dz::DeduzIzoCatalogue::Load(dz::ContentPaths::BuiltIn() / "catalogue.json");
    library.Load(dz::ContentPaths::BuiltIn());
    engine.scenes().SetBuildList({"Fuzz"});
    engine.scenes().SetBuilder([this](dz::Engine&, const std::string&) {
      auto scene = dz::ParseJson(input, "fuzz.json");
      return scene && library.BuildScene(*scene, "fuzz.json");
    });
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dz::fuzz::Quiet();
  static World* world = new World;  // lives for the whole run: loading the templates is slow
  world->input = dz::fuzz::Text(data, size);
  world->engine.scenes().LoadImmediately("Fuzz");  // replaces the previous input's scene
  return 0;
}
