#pragma once

// The largest lengths of an item's fields, in user-perceived characters
// (grapheme clusters), and the most links one item may carry.
namespace orvella::FieldLimits {

inline constexpr int title = 200;
inline constexpr int note = 2000;
inline constexpr int url = 1000;
inline constexpr int source = 200;
inline constexpr int linkLabel = 80;
inline constexpr int links = 3;

} // namespace orvella::FieldLimits
