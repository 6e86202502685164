// Synthesised PCM as SDL_mixer chunks, converted to whatever format the device opened with.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop/audio/clip_synth.h"

struct Mix_Chunk;

namespace dz::desktop {

struct MixChunkDeleter {
  void operator()(Mix_Chunk* chunk) const;
};
using MixChunkPtr = std::unique_ptr<Mix_Chunk, MixChunkDeleter>;

// A chunk holding its own copy of the samples; nullptr, with the mixer's reason in `error`,
// when it cannot be made. Valid only while the mixer is open: free it before closing.
MixChunkPtr MakeMixChunk(const PcmClip& pcm, std::string& error);

}  // namespace dz::desktop
