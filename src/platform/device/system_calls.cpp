/*
 * Keeps one replaceable handler per action in function-local statics, built on first use, and
 * sends each call to the installed handler or, failing that, to the log.
 */
#include "platform/device/system_calls.h"

#include "platform/foundation/log.h"

namespace dz {
namespace {

SystemCalls::UrlOpener& StoredOpener() {
  static SystemCalls::UrlOpener opener;
  return opener;
}

SystemCalls::Vibrator& StoredVibrator() {
  static SystemCalls::Vibrator vibrator;
  return vibrator;
}

}  // namespace

void SystemCalls::OpenURL(std::string_view url) {
  // This refers to the stored function, not a copy, so an opener must not replace itself through
  // SetUrlOpener while it runs.
  if (const UrlOpener& opener = StoredOpener()) return opener(url);
  Log::Message("OpenURL: no browser in this run");  // the caller names the address
}

void SystemCalls::Vibrate() {
  if (const Vibrator& vibrator = StoredVibrator(); vibrator && vibrator()) return;
  Log::Message("Vibrate: no device to vibrate");
}

void SystemCalls::SetUrlOpener(UrlOpener opener) { StoredOpener() = std::move(opener); }
void SystemCalls::SetVibrator(Vibrator vibrator) { StoredVibrator() = std::move(vibrator); }

}  // namespace dz
