// Physics layers and layer masks. Every GameObject sits on one of 32 layers (0..31); a
// LayerMask is a bit field of layers that a query or a collision pair accepts. Layer names
// are one table for the whole game (a project setting), read and set from the main thread.
//
// The built-in names: 0 Default, 1 Player, 2 AI, 3 DeduzIzo, 4 Ground, 5 Obstacle,
// 6 CameraOnly; the other layers are unnamed until SetLayerName names them. CameraOnly holds
// scenery that only stops the follow camera: it collides with no layer and raises no trigger
// events, so only a query that asks for it by mask sees it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dz {

struct LayerMask {
  static constexpr int kLayerCount = 32;
  static constexpr int kCameraOnlyLayer = 6;

  uint32_t value = 0;

  static constexpr LayerMask Everything() { return {0xFFFFFFFFu}; }
  static constexpr LayerMask Nothing() { return {0}; }
  // The mask of one layer; empty for a layer outside 0..31.
  static constexpr LayerMask Layer(int layer) {
    return {layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u};
  }
  constexpr bool Contains(int layer) const { return (Layer(layer).value & value) != 0; }

  // The mask of the named layers. An unknown name adds nothing and logs a warning.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  // The layer with this name, or -1 when no layer has it.
  static int NameToLayer(std::string_view name);
  // The name of a layer; empty when the layer is unnamed or outside 0..31.
  static std::string LayerToName(int layer);
  // Names (or, with an empty name, unnames) a layer. False, with a warning, for a layer
  // outside 0..31 or a name another layer already has.
  static bool SetLayerName(int layer, std::string name);
  // Back to the built-in names (tests use it to undo their changes).
  static void ResetLayerNames();

  friend constexpr LayerMask operator|(LayerMask a, LayerMask b) { return {a.value | b.value}; }
  friend constexpr LayerMask operator&(LayerMask a, LayerMask b) { return {a.value & b.value}; }
  friend constexpr LayerMask operator~(LayerMask a) { return {~a.value}; }
  friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

// Scene files write a mask as its integer value or as a list of layer names
// (["Player", "AI"]); an unknown name is a read error.
void to_json(nlohmann::json& j, const LayerMask& mask);
void from_json(const nlohmann::json& j, LayerMask& mask);

}  // namespace dz
