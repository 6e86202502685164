// A test component that records every hook it receives, in one shared journal, so tests
// can check the order of hooks across components and frames.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz::test {

class HookRecorder : public Component {
 public:
  static std::vector<std::string>& Journal();
  static void Clear() { Journal().clear(); }

  std::string label = "r";
  bool recordFrames = true;  // FixedUpdate/Update/LateUpdate lines

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    if (recordFrames) Note("FixedUpdate");
  }
  void Update() override {
    ++updates;
    if (recordFrames) Note("Update");
  }
  void LateUpdate() override {
    if (recordFrames) Note("LateUpdate");
  }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationQuit() override { Note("Quit"); }

  int updates = 0;

  static void Fields(FieldList<HookRecorder>& f) { f("label", &HookRecorder::label); }

 private:
  void Note(const char* hook) { Journal().push_back(label + "." + hook); }
};

}  // namespace dz::test
