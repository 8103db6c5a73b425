#pragma once

// The priorities and sections the item forms offer as segments, in the
// segments' order, and the way between a segment and its value.

#include "model/wireenums.h"

#include <algorithm>
#include <cstddef>

namespace orvella::ItemChoices {

inline constexpr Priority priorities[] = {Priority::Low, Priority::Medium, Priority::High};
inline constexpr Section sections[] = {Section::Action, Section::Waiting, Section::Note};

// The segment that shows `value`.
template<typename E, std::size_t N>
constexpr int segmentOf(const E (&choices)[N], E value)
{
    const auto at = std::find(std::begin(choices), std::end(choices), value);
    return at == std::end(choices) ? 0 : int(at - std::begin(choices));
}

// The value segment `index` shows, held to the segments there are.
template<typename E, std::size_t N>
constexpr E choiceAt(const E (&choices)[N], int index)
{
    return choices[std::clamp(index, 0, int(N) - 1)];
}

} // namespace orvella::ItemChoices
