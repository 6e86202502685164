/*
 * Swaps in a silent backend and answers queries from its event list. The listener's volume and
 * pause are read before the swap so the destructor can put them back.
 */
#include "support/audio_recording.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"

namespace dz {

AudioRecording::AudioRecording()
    : previousVolume_(AudioListener::volume()), previousPause_(AudioListener::pause()) {
  auto backend = std::make_unique<SilentAudioBackend>();
  // Taken before the move, which leaves the unique_ptr empty.
  backend_ = backend.get();
  previous_ = AudioBackend::SetCurrent(std::move(backend));
  backend_->Clear();  // drop the listener settings SetCurrent passed on
}

AudioRecording::~AudioRecording() {
  // The settings go back before the swap, so SetCurrent passes the restored values on to the
  // previous backend.
  AudioListener::set_volume(previousVolume_);
  AudioListener::set_pause(previousPause_);
  AudioBackend::SetCurrent(std::move(previous_));
}

int AudioRecording::Count(AudioEventKind kind) const {
  return static_cast<int>(std::count_if(Events().begin(), Events().end(),
                                        [kind](const AudioEvent& e) { return e.kind == kind; }));
}

std::vector<std::string> AudioRecording::PlayedClips() const {
  std::vector<std::string> clips;
  for (const AudioEvent& e : Events()) {
    if (e.kind == AudioEventKind::Play) clips.push_back(e.clip);
  }
  return clips;
}

}  // namespace dz
