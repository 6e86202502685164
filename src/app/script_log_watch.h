// What a script's wait_log commands wait for: the log lines written since the script started
// that contain their texts, each line answering one wait. Only the texts of the script's own
// wait_log commands are watched, and nothing at all when it has none.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"
#include "platform/foundation/log.h"

namespace dz {

class ScriptLogWatch {
 public:
  // Starts watching the log for the texts of `commands`' wait_log commands.
  explicit ScriptLogWatch(std::span<const ScriptCommand> commands);
  ~ScriptLogWatch();
  ScriptLogWatch(const ScriptLogWatch&) = delete;
  ScriptLogWatch& operator=(const ScriptLogWatch&) = delete;

  // Takes one line containing `text` that no earlier call took; false when there is none yet.
  // `text` is one of the watched texts.
  bool Take(std::string_view text);

 private:
  struct Watched {
    std::string text;
    int written = 0;  // lines containing it since the watch began
    int taken = 0;    // of those, the ones a wait has had
  };

  void See(const LogRecord& record);

  std::vector<Watched> watched_;
  std::optional<Log::SinkId> sink_;
};

}  // namespace dz
