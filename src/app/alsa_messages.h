// ALSA, which SDL opens the sound device through, prints its own complaints on standard
// error ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'", eight lines at every
// start on a machine without a sound card). While this object lives they go into the game's
// log as messages instead, each distinct line once, beside the game's own "No sound: ..."
// line, so the terminal stays quiet and a player whose sound fails still finds the reason:
//
//   ALSA: cannot find card '0' (confmisc.c:855, parse_card)
//
// libasound's own error handler is used rather than steering SDL off ALSA (SDL_AUDIODRIVER):
// the game keeps choosing its sound device as SDL does, and nothing ALSA says is lost.
#pragma once

namespace dz {

class AlsaMessagesToLog {
 public:
  AlsaMessagesToLog();   // main thread
  ~AlsaMessagesToLog();  // ALSA prints on standard error again
  AlsaMessagesToLog(const AlsaMessagesToLog&) = delete;
  AlsaMessagesToLog& operator=(const AlsaMessagesToLog&) = delete;
};

}  // namespace dz
