#pragma once

// The four kinds of finding a briefing sorts the list into, in the order the
// briefing shows them. The same texts travel to and from the service.

#include "model/wireenum.h"

namespace orvella {

namespace BriefingAction {

enum class Kind { Critical, Chase, Drop, Observation };

} // namespace BriefingAction

template<>
struct WireEnumTraits<BriefingAction::Kind>
{
    static constexpr std::string_view name = "BriefingAction.Kind";
    static constexpr WireCase<BriefingAction::Kind> cases[] = {
        {BriefingAction::Kind::Critical, "critical"},
        {BriefingAction::Kind::Chase, "chase"},
        {BriefingAction::Kind::Drop, "drop"},
        {BriefingAction::Kind::Observation, "observation"},
    };
};

} // namespace orvella
