// AutopilotMenuPilot: the autopilot's way from the first scene to play. While the scene
// holds no player it presses the menu's buttons by name, in the order a new player would:
// play, a mode, a second character, the first chair and table, a second chip, start. A button
// counts as up once a player's tap could reach it (app/script_tap.h).
#pragma once

namespace dz {

class Engine;

class AutopilotMenuPilot {
 public:
  explicit AutopilotMenuPilot(Engine& engine) : engine_(engine) {}
  // Presses the next menu button when it is up (at most one every half second); true while
  // the pilot is in the menus (there is no player to steer).
  bool Tick(double now, bool hasPlayer);
  int pressed() const { return pressed_; }

 private:
  Engine& engine_;
  int step_ = 0;
  int pressed_ = 0;
  double nextPressAt_ = 0;
  double seenSince_ = -1;  // when the next button came up; -1 while it is not up
};

}  // namespace dz
