// The DeduzIzo's behaviour as a small state machine: one state object at a time, made fresh
// on every transition. Spawning hands over to Roaming at once; Roaming walks the road and
// offers the purchase; Bought walks to a base's collection point; Placed and Picked stand
// still; Sold returns the object to its pool.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace dz {

class Collider;
class DeduzIzoController;
class Outline;

// Something a bought DeduzIzo reacts to when it walks into it (a base's collection point).
class ITriggerHandler {
 public:
  virtual ~ITriggerHandler() = default;
  virtual void OnTriggered(DeduzIzoController& deduzIzo) = 0;
};

class DeduzIzoBaseState {
 public:
  explicit DeduzIzoBaseState(DeduzIzoController& controller) : deduzIzo(&controller) {}
  virtual ~DeduzIzoBaseState() = default;

  virtual void Enter() {}
  virtual void Exit() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

 protected:
  // The controller owns its state, so it outlives every call into it.
  DeduzIzoController* deduzIzo;
};

class DeduzIzoSpawningState final : public DeduzIzoBaseState {
 public:
  using DeduzIzoBaseState::DeduzIzoBaseState;
  void Enter() override;
};

class DeduzIzoRoamingState final : public DeduzIzoBaseState {
 public:
  explicit DeduzIzoRoamingState(DeduzIzoController& controller);
  void Enter() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  Ref<Outline> outline;
};

class DeduzIzoBoughtState final : public DeduzIzoBaseState {
 public:
  DeduzIzoBoughtState(DeduzIzoController& controller, Transform* target)
      : DeduzIzoBaseState(controller), targetBase(target) {}
  void Enter() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Ref<Transform> targetBase;
};

class DeduzIzoPickedState final : public DeduzIzoBaseState {
 public:
  using DeduzIzoBaseState::DeduzIzoBaseState;
  void Enter() override;
  void Exit() override {}
};

class DeduzIzoPlacedState final : public DeduzIzoBaseState {
 public:
  using DeduzIzoBaseState::DeduzIzoBaseState;
  void Enter() override;
};

}  // namespace dz
