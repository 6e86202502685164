// A small world for game tests: an engine, and a preference store in a temporary folder
// attached to the Prefs facade. Restart() closes the store and the engine and opens them
// again on the same folder, as a new run of the game would.
#pragma once

#include <memory>

#include "platform/core/engine.h"
#include "platform/storage/prefs.h"
#include "support/temp_folder.h"

namespace dz::test {

class GameWorld {
 public:
  GameWorld() { Open(); }
  ~GameWorld() { Close(); }

  Engine& engine() { return *engine_; }
  PrefsStore& prefs() { return *prefs_; }
  const std::filesystem::path& folder() const { return folder_.Path(); }

  void Restart() {
    Close();
    Open();
  }
  void RunFor(double seconds) { engine_->RunFor(seconds); }

 private:
  void Open() {
    prefs_ = PrefsStore::Open(folder_.Path() / "prefs.sqlite");
    Prefs::Attach(prefs_.get());
    engine_ = std::make_unique<Engine>();
  }
  void Close() {
    engine_.reset();
    Prefs::Detach();
    prefs_.reset();  // unsaved changes are lost, as in a crash
  }

  TempFolder folder_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace dz::test
