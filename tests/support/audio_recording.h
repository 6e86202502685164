// A test helper: records what the sources play while it lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace dz {

// Installs a fresh SilentAudioBackend while it lives and puts the previous backend and the
// listener's settings back afterwards. Tests read what was played through it.
class AudioRecording {
 public:
  AudioRecording();
  ~AudioRecording();
  AudioRecording(const AudioRecording&) = delete;
  AudioRecording& operator=(const AudioRecording&) = delete;

  const std::vector<AudioEvent>& Events() const { return backend_->events(); }
  int Count(AudioEventKind kind) const;
  // The clip names of Play events (main and one-shot) in order.
  std::vector<std::string> PlayedClips() const;
  void Clear() { backend_->Clear(); }

 private:
  // Owned as the current backend while this recording lives; installing another backend
  // meanwhile is not supported.
  SilentAudioBackend* backend_;
  std::unique_ptr<AudioBackend> previous_;
  float previousVolume_;
  bool previousPause_;
};

}  // namespace dz
