/*
 * Keeps an animator's parameters in a table keyed by name hash, built from the declarations the
 * first time a lookup needs it. Setters go through ForWrite, which finds or creates the entry,
 * checks its type and counts the write; the setter then stores the value. Getters go through Find
 * and fall back to zero or false on a missing entry or another type. Declare changes both the
 * table and the declaration list, while Rebind returns the values to their defaults and leaves the
 * entries in place.
 */
#include "platform/animation/animator.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"

namespace dz {

DZ_REGISTER_COMPONENT(Animator);

namespace {
constexpr uint32_t kFnvOffsetBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

// A parameter created through its hash has no name yet, so the log shows the number, as in #123
// against 'IsMove'.
std::string Describe(const AnimatorParameter& p) {
  return p.name.empty() ? fmt::format("#{}", p.hash) : fmt::format("'{}'", p.name);
}
}  // namespace

const char* AnimatorParameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "Float";
    case AnimatorParameterType::Int:
      return "Int";
    case AnimatorParameterType::Bool:
      return "Bool";
    case AnimatorParameterType::Trigger:
      return "Trigger";
  }
  return "?";
}

int Animator::StringToHash(std::string_view name) {
  uint32_t hash = kFnvOffsetBasis;
  for (char c : name) {
    // The cast keeps a byte above 127 from being sign-extended where char is signed, which would
    // flip the upper 24 bits and change the hash.
    hash ^= static_cast<uint8_t>(c);
    // Unsigned overflow wraps modulo 2^32, which the hash relies on.
    hash *= kFnvPrime;
  }
  return static_cast<int>(hash);  // two's complement: the same bits, read as signed
}

void Animator::EnsureTable() const {
  if (tableBuilt_) return;
  // Set before the loop because Find calls EnsureTable again; set afterwards, the two would
  // recurse without end.
  tableBuilt_ = true;
  for (const AnimatorParameterDeclaration& d : parameterDeclarations) {
    const int hash = StringToHash(d.name);
    if (AnimatorParameter* existing = Find(hash)) {
      Log::Warning(
          fmt::format("Animator on '{}': parameter '{}' is declared twice; the first counts.",
                      gameObject().name(), existing->name));
      continue;
    }
    Add(d.name, hash, d.type, d.defaultValue);
  }
}

// A linear search by hash alone. The pointer goes into table_, so a later Add may leave it
// dangling when the vector grows.
AnimatorParameter* Animator::Find(int hash) const {
  EnsureTable();
  for (AnimatorParameter& p : table_) {
    if (p.hash == hash) return &p;
  }
  return nullptr;
}

// Const, like Find, because the table is mutable and a const read may be what builds it. The
// caller must have ruled out an existing entry with this hash, since Find would only ever return
// the first.
AnimatorParameter& Animator::Add(std::string_view name, int hash, AnimatorParameterType type,
                                 float defaultValue) const {
  AnimatorParameter& p = table_.emplace_back();
  p.name = std::string(name);
  p.hash = hash;
  p.type = type;
  p.defaultValue = defaultValue;
  ResetToDefault(p);
  return p;
}

// Clears the value fields that do not belong to the type. An Int default is rounded with halves
// away from zero: 2.5 gives 3 and -2.5 gives -3. A trigger ends up cleared whatever its default.
void Animator::ResetToDefault(AnimatorParameter& p) {
  p.floatValue = p.type == AnimatorParameterType::Float ? p.defaultValue : 0;
  p.intValue =
      p.type == AnimatorParameterType::Int ? static_cast<int>(std::lround(p.defaultValue)) : 0;
  p.boolValue = p.type == AnimatorParameterType::Bool && p.defaultValue != 0;
}

void Animator::Declare(std::string_view name, AnimatorParameterType type, float defaultValue) {
  const int hash = StringToHash(name);
  // This lookup also builds the table from the existing list, before the new declaration is
  // appended below; the other way round, the new name would be found twice.
  if (AnimatorParameter* p = Find(hash)) {
    if (p->type != type) {
      Log::Warning(
          fmt::format("Animator on '{}': parameter '{}' is a {}; declaring it as a {} is refused.",
                      gameObject().name(), name, AnimatorParameterTypeName(p->type),
                      AnimatorParameterTypeName(type)));
      return;
    }
    if (p->name.empty()) p->name = std::string(name);
    // Only the default changes. With a current value of 7, declaring a default of 3 leaves 7 in
    // place until Rebind.
    p->defaultValue = defaultValue;
  } else {
    Add(name, hash, type, defaultValue);
  }
  // Keep the declaration list (the serialised field) in step, so clones declare it too.
  for (AnimatorParameterDeclaration& d : parameterDeclarations) {
    if (d.name == name) {
      d.defaultValue = defaultValue;
      return;
    }
  }
  // Reached for a new parameter and also for one that a write created, which had no declaration
  // until now.
  parameterDeclarations.push_back({std::string(name), type, defaultValue});
}

void Animator::DeclareBool(std::string_view name, bool defaultValue) {
  Declare(name, AnimatorParameterType::Bool, defaultValue ? 1.0f : 0.0f);
}
void Animator::DeclareFloat(std::string_view name, float defaultValue) {
  Declare(name, AnimatorParameterType::Float, defaultValue);
}
// The default travels as a float, which holds every whole number exactly up to 16777216 in
// magnitude.
void Animator::DeclareInteger(std::string_view name, int defaultValue) {
  Declare(name, AnimatorParameterType::Int, static_cast<float>(defaultValue));
}
void Animator::DeclareTrigger(std::string_view name) {
  Declare(name, AnimatorParameterType::Trigger, 0);
}

AnimatorParameter* Animator::ForWrite(std::string_view name, int hash, AnimatorParameterType type) {
  AnimatorParameter* p = Find(hash);
  // The first write fixes the type: after SetFloat on an unknown hash, SetInteger on that hash is
  // refused.
  if (!p) p = &Add(name, hash, type, 0);
  if (p->type != type) {
    if (!p->mismatchWarned) {
      p->mismatchWarned = true;
      Log::Warning(
          fmt::format("Animator on '{}': parameter {} is a {}, not a {}; the write is ignored.",
                      gameObject().name(), Describe(*p), AnimatorParameterTypeName(p->type),
                      AnimatorParameterTypeName(type)));
    }
    // Returns ahead of the counters, so a refused write changes neither the value nor the counts.
    return nullptr;
  }
  // A parameter first written through its hash takes its name from the first accepted write that
  // gives one.
  if (p->name.empty() && !name.empty()) p->name = std::string(name);
  ++p->writeCount;
  ++totalWrites_;
  return p;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (AnimatorParameter* p = ForWrite(name, StringToHash(name), AnimatorParameterType::Bool))
    p->boolValue = value;
}
void Animator::SetBool(int hash, bool value) {
  if (AnimatorParameter* p = ForWrite({}, hash, AnimatorParameterType::Bool)) p->boolValue = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (AnimatorParameter* p = ForWrite(name, StringToHash(name), AnimatorParameterType::Float))
    p->floatValue = value;
}
void Animator::SetFloat(int hash, float value) {
  if (AnimatorParameter* p = ForWrite({}, hash, AnimatorParameterType::Float))
    p->floatValue = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (AnimatorParameter* p = ForWrite(name, StringToHash(name), AnimatorParameterType::Int))
    p->intValue = value;
}
void Animator::SetInteger(int hash, int value) {
  if (AnimatorParameter* p = ForWrite({}, hash, AnimatorParameterType::Int)) p->intValue = value;
}
// Triggers share boolValue with bools, so setting one twice before it is consumed still yields a
// single consumption, though both calls count as writes.
void Animator::SetTrigger(std::string_view name) {
  if (AnimatorParameter* p = ForWrite(name, StringToHash(name), AnimatorParameterType::Trigger))
    p->boolValue = true;
}
void Animator::SetTrigger(int hash) {
  if (AnimatorParameter* p = ForWrite({}, hash, AnimatorParameterType::Trigger))
    p->boolValue = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (AnimatorParameter* p = ForWrite(name, StringToHash(name), AnimatorParameterType::Trigger))
    p->boolValue = false;
}
// Goes through ForWrite like the setters, so resetting an unknown trigger creates it and counts as
// a write.
void Animator::ResetTrigger(int hash) {
  if (AnimatorParameter* p = ForWrite({}, hash, AnimatorParameterType::Trigger))
    p->boolValue = false;
}

// The type must match exactly, with no conversion: a set trigger reads as false here, and
// GetInteger on a float holding 2 returns 0.
bool Animator::GetBool(int hash) const {
  const AnimatorParameter* p = Find(hash);
  return p && p->type == AnimatorParameterType::Bool && p->boolValue;
}
float Animator::GetFloat(int hash) const {
  const AnimatorParameter* p = Find(hash);
  return p && p->type == AnimatorParameterType::Float ? p->floatValue : 0.0f;
}
int Animator::GetInteger(int hash) const {
  const AnimatorParameter* p = Find(hash);
  return p && p->type == AnimatorParameterType::Int ? p->intValue : 0;
}
bool Animator::IsTriggerSet(int hash) const {
  const AnimatorParameter* p = Find(hash);
  return p && p->type == AnimatorParameterType::Trigger && p->boolValue;
}

bool Animator::ConsumeTrigger(int hash) {
  AnimatorParameter* p = Find(hash);
  if (!p || p->type != AnimatorParameterType::Trigger || !p->boolValue) return false;
  // Cleared on a successful read, so a second call returns false until the trigger is set again.
  p->boolValue = false;
  return true;
}

void Animator::Rebind() {
  // The loop uses table_ directly rather than through Find, so the table has to be built first.
  // Write counts and the mismatch flags survive the reset.
  EnsureTable();
  for (AnimatorParameter& p : table_) ResetToDefault(p);
  ++rebinds_;
}

const std::vector<AnimatorParameter>& Animator::parameters() const {
  EnsureTable();
  return table_;
}

int Animator::WriteCount(int hash) const {
  const AnimatorParameter* p = Find(hash);
  return p ? p->writeCount : 0;
}

}  // namespace dz
