/*
 * Parsing tries PlayPolicyName's own spelling of each policy in its list, so both directions
 * agree; a policy missing from that list would never parse. Matching is case-sensitive.
 */
#include "app/policy.h"

namespace dz {

std::optional<PlayPolicy> ParsePlayPolicy(std::string_view name) {
  for (PlayPolicy policy : {PlayPolicy::Autopilot, PlayPolicy::Newcomer, PlayPolicy::Idle}) {
    if (name == PlayPolicyName(policy)) return policy;
  }
  return std::nullopt;
}

std::string_view PlayPolicyName(PlayPolicy policy) {
  switch (policy) {
    case PlayPolicy::Autopilot:
      return "autopilot";
    case PlayPolicy::Newcomer:
      return "newcomer";
    case PlayPolicy::Idle:
      return "idle";
  }
  return "autopilot";
}

}  // namespace dz
