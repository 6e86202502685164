// Animator: the named parameters that drive a character's or prop's animation states. Game
// code writes bools, floats, integers and triggers; the renderer reads them (and consumes
// triggers) when it picks the states to draw. A parameter is found by its name or by the
// hash of its name (StringToHash), which is what game code keeps in its fields.
//
//   const int isMove = Animator::StringToHash("IsMove");   // once, at creation
//   animator->SetBool(isMove, moving);                      // every frame
//
// Parameters are declared with their defaults (in the scene file's "parameters", or with
// Declare...). A parameter that was never declared is created by its first write, with the
// type of that write and a default of zero/false; reads of an unknown parameter return
// zero/false and create nothing. A write of the wrong type (SetFloat on a bool) is refused
// with one warning per parameter. Writes work whether or not the animator is enabled: the
// parameters are state, the enabled flag only tells the renderer whether to play.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/content/json_enum.h"

namespace dz {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

DZ_JSON_ENUM(AnimatorParameterType, {{AnimatorParameterType::Float, "Float"},
                                     {AnimatorParameterType::Int, "Int"},
                                     {AnimatorParameterType::Bool, "Bool"},
                                     {AnimatorParameterType::Trigger, "Trigger"}})

const char* AnimatorParameterTypeName(AnimatorParameterType type);

// One declared parameter as a scene file writes it:
//   {"name": "IsMove", "type": "Bool", "default": 0}
// The default is read as a number for every type: bools and triggers are set when it is
// non-zero, integers take it rounded.
struct AnimatorParameterDeclaration {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0;

  static void Fields(FieldList<AnimatorParameterDeclaration>& f) {
    f("name", &AnimatorParameterDeclaration::name)("type", &AnimatorParameterDeclaration::type)(
        "default", &AnimatorParameterDeclaration::defaultValue);
  }
};

// A parameter's current state, as the renderer and tests read it.
struct AnimatorParameter {
  std::string name;  // empty when it was created by a write through its hash only
  int hash = 0;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float floatValue = 0;    // Float
  int intValue = 0;        // Int
  bool boolValue = false;  // Bool, and Trigger (set until consumed or reset)
  float defaultValue = 0;  // restored by Rebind
  int writeCount = 0;      // accepted Set/Reset calls since creation (Rebind is not a write)
  bool mismatchWarned = false;
};

class Animator : public Component {
 public:
  float speed = 1;  // playback rate for the renderer: 1 normal, 0 frozen [Limit: >= 0]
  std::vector<AnimatorParameterDeclaration> parameterDeclarations;  // "parameters" in files

  // FNV-1a, 32 bits, over the name's bytes (offset basis 2166136261, prime 16777619), read
  // as a signed int. The same in every run and build; "" hashes to -2128831035.
  static int StringToHash(std::string_view name);

  // Adds a parameter with its default (or changes the default of an existing one of the
  // same type). Declaring the same name with another type is refused with a warning.
  void DeclareBool(std::string_view name, bool defaultValue = false);
  void DeclareFloat(std::string_view name, float defaultValue = 0);
  void DeclareInteger(std::string_view name, int defaultValue = 0);
  void DeclareTrigger(std::string_view name);

  void SetBool(std::string_view name, bool value);
  void SetBool(int hash, bool value);
  void SetFloat(std::string_view name, float value);
  void SetFloat(int hash, float value);
  void SetInteger(std::string_view name, int value);
  void SetInteger(int hash, int value);
  // A trigger stays set until the renderer (or a test) consumes it, or ResetTrigger.
  void SetTrigger(std::string_view name);
  void SetTrigger(int hash);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int hash);

  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int hash) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int hash) const;
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  int GetInteger(int hash) const;
  bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(StringToHash(name)); }
  bool IsTriggerSet(int hash) const;
  // True when the trigger was set; it is cleared. The renderer calls this when a transition
  // takes the trigger. Consuming is not a write.
  bool ConsumeTrigger(std::string_view name) { return ConsumeTrigger(StringToHash(name)); }
  bool ConsumeTrigger(int hash);

  // Every parameter back to its default and every trigger cleared; the parameters created
  // by writes stay, at zero/false. Counted in rebindCount().
  void Rebind();

  bool HasParameter(std::string_view name) const { return HasParameter(StringToHash(name)); }
  bool HasParameter(int hash) const { return Find(hash) != nullptr; }
  // nullptr when there is no such parameter. Valid until the next declaration or write.
  const AnimatorParameter* FindParameter(int hash) const { return Find(hash); }
  const AnimatorParameter* FindParameter(std::string_view name) const {
    return Find(StringToHash(name));
  }
  // In declaration order, then creation order. Valid until the next declaration or write.
  const std::vector<AnimatorParameter>& parameters() const;

  // Accepted writes to one parameter (0 for an unknown one), and to all of them.
  int WriteCount(std::string_view name) const { return WriteCount(StringToHash(name)); }
  int WriteCount(int hash) const;
  int totalWriteCount() const { return totalWrites_; }
  int rebindCount() const { return rebinds_; }

  static void Fields(FieldList<Animator>& f) {
    f("speed", &Animator::speed)("parameters", &Animator::parameterDeclarations);
  }

 private:
  // The table is built from the declarations on first use, so that the declarations a
  // file or a clone copies in after construction are the ones that count.
  void EnsureTable() const;
  AnimatorParameter* Find(int hash) const;
  AnimatorParameter& Add(std::string_view name, int hash, AnimatorParameterType type,
                         float defaultValue) const;
  void Declare(std::string_view name, AnimatorParameterType type, float defaultValue);
  // The parameter to write, created when missing; nullptr when the types disagree.
  AnimatorParameter* ForWrite(std::string_view name, int hash, AnimatorParameterType type);
  static void ResetToDefault(AnimatorParameter& p);

  mutable std::vector<AnimatorParameter> table_;
  mutable bool tableBuilt_ = false;
  int totalWrites_ = 0;
  int rebinds_ = 0;
};

}  // namespace dz
