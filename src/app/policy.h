// Who plays a headless run that a simulated player drives: the autopilot (plays well), the
// newcomer (plays as a first-time player does) or nobody at all (the idle player). Each draws
// on its own seeded generator, so a run with the same seed plays the same way.
#pragma once

#include <optional>
#include <string_view>

namespace dz {

enum class PlayPolicy { Autopilot, Newcomer, Idle };

std::optional<PlayPolicy> ParsePlayPolicy(std::string_view name);
std::string_view PlayPolicyName(PlayPolicy policy);

}  // namespace dz
