// SystemCalls: what the game asks of the phone's system beyond the engine: opening an
// address in the browser and vibrating. Until a front end installs its own (the window
// does), both only log: headless runs and tests never start a browser.
#pragma once

#include <functional>
#include <string_view>

namespace dz {

class SystemCalls {
 public:
  static void OpenURL(std::string_view url);
  static void Vibrate();

  // The front end's ways; an empty one goes back to logging.
  using UrlOpener = std::function<void(std::string_view url)>;
  using Vibrator = std::function<bool()>;  // false: nothing could vibrate, log it instead
  static void SetUrlOpener(UrlOpener opener);
  static void SetVibrator(Vibrator vibrator);
};

}  // namespace dz
