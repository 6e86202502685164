#include "platform/audio/audio_clip.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

#include "platform/content/json.h"
#include "platform/content/safe_file.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

using ClipMap = std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>;

ClipMap& Library() {
  static ClipMap clips;
  return clips;
}

const std::string kNoName;

// Why the clip cannot be used, or nullopt when it can.
std::optional<std::string> ClipProblem(const AudioClip& clip) {
  if (clip.name.empty()) return "a clip needs a non-empty \"name\"";
  if (clip.kind.empty()) return "a clip needs a non-empty \"kind\"";
  if (!std::isfinite(clip.length) || clip.length <= 0) {
    return "\"length\" must be a number of seconds > 0";
  }
  return std::nullopt;
}

// Whether `value` nests arrays or objects more than `depth` levels deep; looks no deeper, so
// the check itself stays within the stack however deep the value goes.
bool NestsDeeperThan(const nlohmann::json& value, int depth) {
  if (!value.is_structured()) return false;
  if (depth == 0) return true;
  for (const nlohmann::json& item : value) {
    if (NestsDeeperThan(item, depth - 1)) return true;
  }
  return false;
}

// Copies the string at `key` into `text` when the entry has one; false with `problem` set
// when the key holds something else.
bool ReadText(const nlohmann::json& entry, const char* key, std::string& text,
              std::string& problem) {
  const auto it = entry.find(key);
  if (it == entry.end()) return true;  // ClipProblem names what is missing
  if (!it->is_string()) {
    problem = fmt::format("\"{}\" should be a string, found {}", key, it->type_name());
    return false;
  }
  text = it->get<std::string>();
  return true;
}

// Reads one entry of the clips file; on failure `problem` says why.
std::optional<AudioClip> ReadClipEntry(const nlohmann::json& entry, std::string& problem) {
  if (!entry.is_object()) {
    problem = "an entry must be a JSON object";
    return std::nullopt;
  }
  // The settings are copied below and may be printed by the synthesiser: bound the copy.
  if (NestsDeeperThan(entry, AudioClips::kMaxSettingsDepth)) {
    problem = fmt::format("nested more than {} levels deep", AudioClips::kMaxSettingsDepth);
    return std::nullopt;
  }
  AudioClip clip;
  if (!ReadText(entry, "name", clip.name, problem)) return std::nullopt;
  if (!ReadText(entry, "kind", clip.kind, problem)) return std::nullopt;
  if (const auto length = entry.find("length"); length != entry.end()) {
    if (!length->is_number()) {
      problem =
          fmt::format("\"length\" should be a number of seconds, found {}", length->type_name());
      return std::nullopt;
    }
    // Beyond float's range the cast is undefined: such a length counts as infinite.
    const double seconds = length->get<double>();
    clip.length = std::abs(seconds) <= std::numeric_limits<float>::max()
                      ? static_cast<float>(seconds)
                      : std::numeric_limits<float>::infinity();
  }
  if (auto why = ClipProblem(clip)) {
    problem = *why;
    return std::nullopt;
  }
  clip.settings = entry;
  clip.settings.erase("name");
  clip.settings.erase("kind");
  clip.settings.erase("length");
  return clip;
}

// "clip 3" or, when the entry names itself, "clip 3 ('coin')".
std::string EntryLabel(const nlohmann::json& entry, size_t index) {
  if (entry.is_object()) {
    const auto name = entry.find("name");
    if (name != entry.end() && name->is_string()) {
      return fmt::format("clip {} ('{}')", index, name->get_ref<const std::string&>());
    }
  }
  return fmt::format("clip {}", index);
}

}  // namespace

const std::string& AudioClipRef::name() const { return clip_ ? clip_->name : kNoName; }

void from_json(const nlohmann::json& j, AudioClipRef& clip) {
  if (j.is_null()) {
    clip = AudioClipRef();
    return;
  }
  if (!j.is_string()) throw std::invalid_argument("an audio clip is written as its name or null");
  const std::string& name = j.get_ref<const std::string&>();
  AudioClipRef found = AudioClips::Find(name);
  if (!found) throw std::invalid_argument(fmt::format("unknown audio clip '{}'", name));
  clip = std::move(found);
}

void to_json(nlohmann::json& j, const AudioClipRef& clip) {
  if (clip) {
    j = clip.name();
  } else {
    j = nullptr;
  }
}

bool AudioClips::Load(const std::filesystem::path& file) {
  const auto fail = [&file](std::string_view why) {
    Log::Error(fmt::format("Could not load audio clips from {}: {}", file.string(), why));
    return false;
  };
  // Only a regular file of a size a clip list could have is opened: a FIFO would block for
  // ever, a device never ends.
  Checked<nlohmann::json> root = ReadJsonFileLimited(file, kMaxFileBytes);
  if (!root) {
    Log::Error(root.error().message);
    return false;
  }
  if (!root->is_object() || !root->contains("clips") || !(*root)["clips"].is_array()) {
    return fail("expected an object with a \"clips\" array");
  }
  ClipMap loaded;
  const nlohmann::json& entries = (*root)["clips"];
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string problem;
    std::optional<AudioClip> clip = ReadClipEntry(entries[i], problem);
    if (!clip) return fail(fmt::format("{}: {}", EntryLabel(entries[i], i), problem));
    if (loaded.contains(clip->name)) {
      return fail(fmt::format("clip {}: the name '{}' is used twice", i, clip->name));
    }
    std::string name = clip->name;
    loaded.emplace(std::move(name), std::make_shared<const AudioClip>(std::move(*clip)));
  }
  Library() = std::move(loaded);
  return true;
}

AudioClipRef AudioClips::Add(AudioClip clip) {
  if (auto why = ClipProblem(clip)) {
    Log::Error(fmt::format("Could not add audio clip '{}': {}", clip.name, *why));
    return {};
  }
  auto shared = std::make_shared<const AudioClip>(std::move(clip));
  Library()[shared->name] = shared;
  return AudioClipRef(std::move(shared));
}

AudioClipRef AudioClips::Find(std::string_view name) {
  const auto it = Library().find(name);
  return it == Library().end() ? AudioClipRef() : AudioClipRef(it->second);
}

int AudioClips::Count() { return static_cast<int>(Library().size()); }
void AudioClips::Clear() { Library().clear(); }

}  // namespace dz
