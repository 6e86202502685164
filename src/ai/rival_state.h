// A rival's behaviour, one state at a time. The rival (AI_Player) holds one object of each
// state for its whole life, the data the states share, and the name of the current one
// (AI_Player::state); its frame loop asks the current object what to do. What a state
// keeps of its own (the end of an idle pause, a chase's next repath) therefore carries over
// from one visit to the next, as the rival's shared data does.
//
// A state is entered through its own Enter, which names it current and does the entry's
// work; a rival coming back after a chase or a hit to what it was doing (prevState) only
// names that state again (AI_Player::ResumeOrIdle), with no entry work.
#pragma once

namespace dz {

class AI_Player;

enum class RivalStateId {
  Idle,
  Patrol,
  GoingToBuy,
  ChaseAttack,
  InspectDoor,
  HitReact,
  Steal,
  CarryStolen
};

// The state's name as the log lines write it ("Patrol").
const char* StateName(RivalStateId state);

class RivalState {
 public:
  RivalState(AI_Player& rival, RivalStateId id) : rival(rival), id_(id) {}
  virtual ~RivalState() = default;
  RivalState(const RivalState&) = delete;
  RivalState& operator=(const RivalState&) = delete;

  RivalStateId Id() const { return id_; }

  // This frame's work in the state.
  virtual void Tick() {}
  // The player scan runs before Tick, every scanEvery seconds.
  virtual bool ScansBeforeTick() const { return true; }
  // Free to take on a task: the decision step chooses one, and a door check may start.
  virtual bool IsNeutral() const { return false; }
  // The door check's timer is looked at; it only starts a check from a neutral state, and
  // otherwise schedules the next one.
  virtual bool WatchesDoorTimer() const { return IsNeutral(); }
  // A player the scan finds may start a chase now.
  virtual bool HearsPlayerScan() const { return true; }
  // The own base's theft alarm may start a chase now.
  virtual bool HearsAlarm() const { return true; }
  // The rival may come back to this state once `interruption` (a chase or a hit) ends;
  // otherwise it pauses in Idle.
  virtual bool ResumesAfter(RivalStateId /*interruption*/) const { return false; }
  // A hit lands: the state lets go of what it holds and names the state to come back to
  // once the hit reaction ends (itself, unless what it did cannot be picked up again).
  virtual RivalStateId OnHit() { return id_; }

 protected:
  // Names this state the rival's current one.
  void Become();

  // The rival owns its states, so it outlives every call into them.
  AI_Player& rival;

 private:
  RivalStateId id_;
};

}  // namespace dz
