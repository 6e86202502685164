// Labels and looks of the DeduzIzos: stats labels that turn to the camera, and a material
// slot that changes at random. They act after all movement of the frame (LateUpdate).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/render/renderer.h"

namespace dz {

// Turns the label's readable face to the main camera while it stays upright.
class BillboardText_YAxisOnly : public Component {
 public:
  Ref<Camera> mainCam;

  void Start() override { mainCam = Ref<Camera>(Camera::main()); }
  void LateUpdate() override;

 private:
  // What the label last turned for: its own pose version after the turn, and the offset.
  uint64_t turnedForVersion_ = ~uint64_t{0};  // none yet
  Vec3 turnedForOffset_;
};

// Looks along the horizontal offset to MainCamera, or away from it with invert.
class FacePlayer : public Component {
 public:
  Ref<Transform> MainCamera;
  bool invert = false;

  void LateUpdate() override;

  static void Fields(FieldList<FacePlayer>& f) {
    f("MainCamera", &FacePlayer::MainCamera)("invert", &FacePlayer::invert);
  }
};

// Puts a random one of `materials` into the fourth material slot of targetRenderer.
class RandomMaterialChanger : public Component {
 public:
  static constexpr int kChangedSlot = 3;

  Ref<MeshRenderer> targetRenderer;  // the renderer on the same object when unset
  std::vector<Material> materials;
  std::vector<std::string> _textures;  // authored; not used
  bool changeOnStart = true;
  bool useInterval = false;
  float interval = 2;  // seconds of game time
  float timer = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void ChangeMaterial();

  static void Fields(FieldList<RandomMaterialChanger>& f) {
    f("targetRenderer", &RandomMaterialChanger::targetRenderer)("materials",
                                                                &RandomMaterialChanger::materials)(
        "_textures", &RandomMaterialChanger::_textures)("changeOnStart",
                                                        &RandomMaterialChanger::changeOnStart)(
        "useInterval", &RandomMaterialChanger::useInterval)("interval",
                                                            &RandomMaterialChanger::interval);
  }
};

}  // namespace dz
