// Clips named in content and the process-wide library that holds them.
//
//   AudioClip, AudioClipRef   a clip asset and the cheap handle components hold
//   AudioClips                the clip library read from content/audio/clips.json
//
// Everything here is used from the main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace dz {

struct AudioClip {
  std::string name;         // unique in the library; scene files name clips by it
  std::string kind;         // the synthesiser's recipe ("coin", "music_a", ...)
  float length = 0;         // seconds, > 0
  nlohmann::json settings;  // the entry's other keys, for the synthesiser; an object or null
};

// A shared, read-only handle to a clip; empty means "no clip". Copies are cheap and keep the
// clip alive even if the library is reloaded.
class AudioClipRef {
 public:
  AudioClipRef() = default;
  explicit AudioClipRef(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

  const AudioClip* get() const { return clip_.get(); }
  // Valid only when not empty.
  const AudioClip* operator->() const { return clip_.get(); }
  const AudioClip& operator*() const { return *clip_; }
  explicit operator bool() const { return clip_ != nullptr; }
  // The clip's name, or "" when empty.
  const std::string& name() const;

  // Same clip object (a reloaded library makes new objects).
  friend bool operator==(const AudioClipRef& a, const AudioClipRef& b) {
    return a.clip_ == b.clip_;
  }

 private:
  std::shared_ptr<const AudioClip> clip_;
};

// Scene files write a clip as its library name ("CollectSFX": "coin") or null for none.
// As nlohmann's readers do, from_json throws (std::invalid_argument) on a name the library
// does not hold or a value that is not a string; the field reader turns that into a read
// error. Code that wants no exception uses AudioClips::Find.
void from_json(const nlohmann::json& j, AudioClipRef& clip);
void to_json(nlohmann::json& j, const AudioClipRef& clip);

// The process-wide clip library. The file reads:
//   { "clips": [ { "name": "coin", "kind": "coin", "length": 0.35 }, ... ] }
// with unique non-empty names, a non-empty kind and a length in seconds > 0; other keys of
// an entry are kept in AudioClip::settings, nested at most kMaxSettingsDepth deep.
class AudioClips {
 public:
  // A real clip list is a few kilobytes; anything far larger is not one.
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
  static constexpr int kMaxSettingsDepth = 16;

  // Replaces the library with the file's clips. On a missing, unreadable, oversized or
  // non-regular file, bad JSON or any invalid entry logs one error line naming the file and
  // the entry, keeps the previous library and returns false.
  static bool Load(const std::filesystem::path& file);
  // Adds one clip (tests, generated clips), replacing a clip of the same name. An invalid
  // clip logs an error and returns an empty handle.
  static AudioClipRef Add(AudioClip clip);
  // Empty when the library has no clip of that name.
  static AudioClipRef Find(std::string_view name);
  static int Count();
  static void Clear();
};

}  // namespace dz
