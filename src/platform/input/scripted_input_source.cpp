/*
 * Keeps one InputState that the direct setters edit in place and that Sample copies whole to its
 * caller. A timed gesture makes its first change at once and queues the rest as actions keyed by
 * sample number; Sample runs those that are due before it copies. The count of samples taken is
 * thus the only clock. Queued actions capture this, so the source must not be moved or copied
 * while any are waiting.
 */
#include "platform/input/scripted_input_source.h"

#include <algorithm>
#include <utility>

namespace dz {

void ScriptedInputSource::SetAxis(std::string name, float value) {
  state_.axes[std::move(name)] = value;
}

void ScriptedInputSource::PressButton(std::string name) {
  state_.heldButtons.insert(std::move(name));
}

void ScriptedInputSource::ReleaseButton(std::string_view name) {
  if (auto it = state_.heldButtons.find(name); it != state_.heldButtons.end())
    state_.heldButtons.erase(it);
}

void ScriptedInputSource::PressMouseButton(int button) {
  if (button >= 0 && button < kMouseButtonCount)
    state_.mouseButtons[static_cast<size_t>(button)] = true;
}

void ScriptedInputSource::ReleaseMouseButton(int button) {
  if (button >= 0 && button < kMouseButtonCount)
    state_.mouseButtons[static_cast<size_t>(button)] = false;
}

RawTouch* ScriptedInputSource::FindTouch(int fingerId) {
  for (RawTouch& t : state_.touches) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

int ScriptedInputSource::TouchDown(Vec2 position) {
  // With ids 0 and 2 held this gives 1. A cancelled finger keeps its id until the next sample has
  // reported it.
  int id = 0;
  while (FindTouch(id)) ++id;
  state_.touches.push_back(RawTouch{id, position, false});
  return id;
}

void ScriptedInputSource::TouchMove(int fingerId, Vec2 position) {
  if (RawTouch* t = FindTouch(fingerId)) t->position = position;
}

void ScriptedInputSource::TouchUp(int fingerId) {
  // RawTouch has no lifted flag: a lift shows only as the finger's absence from the next sample.
  std::erase_if(state_.touches, [fingerId](const RawTouch& t) { return t.fingerId == fingerId; });
}

void ScriptedInputSource::TouchCancel(int fingerId) {
  if (RawTouch* t = FindTouch(fingerId)) t->canceled = true;
}

void ScriptedInputSource::At(int64_t sample, std::function<void()> action) {
  scheduled_.push_back(Scheduled{sample, std::move(action)});
}

void ScriptedInputSource::TapButton(std::string name) {
  PressButton(name);
  // With 5 samples taken, sample 6 sees the press and the release runs just before sample 7 is
  // copied.
  At(samples_ + 2, [this, name = std::move(name)] { ReleaseButton(name); });
}

int ScriptedInputSource::Tap(Vec2 point) {
  const int id = TouchDown(point);
  At(samples_ + 2, [this, id] { TouchUp(id); });
  return id;
}

int ScriptedInputSource::Drag(Vec2 from, Vec2 to, int frames) {
  frames = std::max(frames, 1);
  const int id = TouchDown(from);
  // The sample that first shows the finger. With 5 samples taken and frames = 2, it is down in
  // sample 6, halfway in 7, at `to` in 8 and gone in 9.
  const int64_t began = samples_ + 1;
  for (int i = 1; i <= frames; ++i) {
    const Vec2 at = LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(frames));
    At(began + i, [this, id, at] { TouchMove(id, at); });
  }
  At(began + frames + 1, [this, id] { TouchUp(id); });
  return id;
}

void ScriptedInputSource::Sample(InputState& out) {
  ++samples_;
  // Run what is due in the order it was asked for; actions never schedule more.
  std::vector<std::function<void()>> due;
  for (Scheduled& s : scheduled_) {
    if (s.sample <= samples_) due.push_back(std::move(s.action));
  }
  // Only the actions were moved out above, so the sample numbers still tell which entries to drop.
  std::erase_if(scheduled_, [this](const Scheduled& s) { return s.sample <= samples_; });
  for (auto& action : due) action();
  // Copied before the erase below, or a cancelled touch would vanish unreported.
  out = state_;
  // A cancel is reported once; the finger is gone afterwards.
  std::erase_if(state_.touches, [](const RawTouch& t) { return t.canceled; });
}

}  // namespace dz
