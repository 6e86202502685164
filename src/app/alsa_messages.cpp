#include "app/alsa_messages.h"

#include <alsa/asoundlib.h>
#include <fmt/format.h>

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/main_thread_queue.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

// ALSA says the same few lines for every device SDL tries and again when it lists them:
// each distinct line is logged once, and a run logs no more than this many.
constexpr size_t kMaxDistinctLines = 64;

struct Complaints {
  std::thread::id mainThread;
  std::set<std::string> said;  // main thread only
};

Complaints& State() {
  static Complaints complaints;
  return complaints;
}

// Main thread.
void Say(const std::string& message) {
  std::set<std::string>& said = State().said;
  if (said.size() > kMaxDistinctLines || !said.insert(message).second) return;
  Log::Message(said.size() > kMaxDistinctLines ? "ALSA: further complaints are not logged"
                                               : message);
}

std::string FormatAlsaMessage(std::string_view file, int line, std::string_view function,
                              std::string_view text) {
  return fmt::format("ALSA: {} ({}:{}, {})", text, file, line, function);
}

// ALSA's handler type is a C variadic function.
void ToLog(const char* file, int line, const char* function, int /*err*/, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  std::string message = FormatAlsaMessage(file ? file : "?", line, function ? function : "?", text);
  // The sound device's own thread may complain too; the log is the main thread's.
  if (std::this_thread::get_id() == State().mainThread) {
    Say(message);
  } else {
    MainThreadQueue::Post([message = std::move(message)] { Say(message); });
  }
}

}  // namespace

AlsaMessagesToLog::AlsaMessagesToLog() {
  State() = {std::this_thread::get_id(), {}};
  snd_lib_error_set_handler(&ToLog);
}

AlsaMessagesToLog::~AlsaMessagesToLog() { snd_lib_error_set_handler(nullptr); }

}  // namespace dz
