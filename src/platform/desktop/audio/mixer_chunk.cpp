#include "platform/desktop/audio/mixer_chunk.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <vector>

namespace dz::desktop {
namespace {

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

// A canonical 16-bit PCM WAV file in memory: the mixer's WAV reader converts it to the
// device's rate, format and channel count, which raw chunks would have to match already.
std::vector<uint8_t> WavBytes(const PcmClip& pcm) {
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * sizeof(int16_t));
  const uint32_t channels = static_cast<uint32_t>(pcm.channels);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  PutLE(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLE(out, 16, 4);  // the size of the format block
  PutLE(out, 1, 2);   // integer PCM
  PutLE(out, channels, 2);
  PutLE(out, kSynthRate, 4);
  PutLE(out, kSynthRate * channels * 2, 4);  // bytes a second
  PutLE(out, channels * 2, 2);               // bytes a frame
  PutLE(out, 16, 2);                         // bits a sample
  PutTag(out, "data");
  PutLE(out, dataBytes, 4);
  for (int16_t sample : pcm.samples) PutLE(out, static_cast<uint16_t>(sample), 2);
  return out;
}

}  // namespace

void MixChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

MixChunkPtr MakeMixChunk(const PcmClip& pcm, std::string& error) {
  const std::vector<uint8_t> wav = WavBytes(pcm);
  SDL_RWops* stream = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  if (!stream) {
    error = SDL_GetError();
    return nullptr;
  }
  MixChunkPtr chunk(Mix_LoadWAV_RW(stream, /*freesrc=*/1));
  if (!chunk) error = Mix_GetError();
  return chunk;
}

}  // namespace dz::desktop
