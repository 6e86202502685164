/*
 * Turns layer names into layer numbers and masks, and masks into JSON and back. Lookups and
 * renames go through a single table that Names() owns; nothing here locks it. SetLayerName refuses
 * a name another layer holds, so the first match NameToLayer finds is the only one. Both GetMask
 * and from_json build on that lookup, but an unknown name is skipped with a warning in the first
 * and throws in the second.
 */
#include "platform/physics/layer_mask.h"

#include <array>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/foundation/log.h"

namespace dz {
namespace {

using NameTable = std::array<std::string, LayerMask::kLayerCount>;

NameTable BuiltInNames() {
  NameTable names;
  names[0] = "Default";
  names[1] = "Player";
  names[2] = "AI";
  names[3] = "DeduzIzo";
  names[4] = "Ground";
  names[5] = "Obstacle";
  names[LayerMask::kCameraOnlyLayer] = "CameraOnly";
  return names;
}

NameTable& Names() {
  static NameTable names = BuiltInNames();
  return names;
}

}  // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    if (layer < 0) {
      Log::Warning(fmt::format("LayerMask.GetMask: no layer is named '{}'", name));
      continue;
    }
    mask.value |= Layer(layer).value;
  }
  return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this test an empty name would match the first of
  // them, layer 7 in the built-in table.
  if (name.empty()) return -1;
  const NameTable& table = Names();
  for (int i = 0; i < kLayerCount; ++i) {
    if (table[i] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[layer];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Warning(fmt::format("LayerMask.SetLayerName: layer {} is outside 0..31", layer));
    return false;
  }
  // An empty name gives -1 here, so several layers can be unnamed; giving a layer its own name
  // again passes too.
  const int owner = NameToLayer(name);
  if (owner >= 0 && owner != layer) {
    Log::Warning(fmt::format("LayerMask.SetLayerName: '{}' already names layer {}", name, owner));
    return false;
  }
  Names()[layer] = std::move(name);
  return true;
}

void LayerMask::ResetLayerNames() { Names() = BuiltInNames(); }

void to_json(nlohmann::json& j, const LayerMask& mask) { j = mask.value; }

void from_json(const nlohmann::json& j, LayerMask& mask) {
  if (j.is_number_integer()) {
    // Both the signed form (-1 for every layer) and the unsigned one are accepted.
    mask.value = static_cast<uint32_t>(j.get<int64_t>());
    return;
  }
  if (!j.is_array())
    throw std::invalid_argument("a layer mask is an integer or a list of layer names");
  // Collected apart from `mask`, so a bad entry halfway through the list throws with the caller's
  // mask unchanged.
  LayerMask result;
  for (const auto& entry : j) {
    if (!entry.is_string()) throw std::invalid_argument("a layer name must be a string");
    const int layer = LayerMask::NameToLayer(entry.get<std::string>());
    if (layer < 0)
      throw std::invalid_argument("no layer is named '" + entry.get<std::string>() + "'");
    result.value |= LayerMask::Layer(layer).value;
  }
  mask = result;
}

}  // namespace dz
