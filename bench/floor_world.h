// The floor that the libraries alone set for the gameplay scene: the scene's colliders,
// triggers and walking agents copied, at one moment, into a bare Bullet collision world and
// a bare DetourCrowd, and stepped as the game steps them (the crowd every frame, the
// physics every fixed step), with nothing of the engine or the game in between.
//
// What each step does, and nothing more: the crowd moves the agents; each agent's colliders
// follow it (position, and the yaw of its motion); Bullet's broadphase finds the pairs and
// a convex overlap test (GJK) answers them for pairs with a trigger; the sorted overlaps are
// compared with the last step's, as any trigger event needs. An agent that arrives walks
// back to where it was copied from, so the road stays as full as it was.
#pragma once

#include <memory>

namespace dz {

class Engine;

class FloorWorld {
 public:
  // Copies the engine's current scene.
  static std::unique_ptr<FloorWorld> Copy(Engine& engine);
  ~FloorWorld();

  // One simulated second: 60 frames.
  void StepSecond();

  int AgentCount() const;
  int ColliderCount() const;
  int TriggerPairCount() const;  // overlapping after the last step

 private:
  FloorWorld();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dz
