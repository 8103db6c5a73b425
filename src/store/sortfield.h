#pragma once

#include <QString>

#include <array>

namespace orvella {

// The sort keys of the flat list.
enum class SortField { Due, Priority, Title, Who, Added };

inline constexpr std::array allSortFields {SortField::Due, SortField::Priority, SortField::Title,
                                           SortField::Who, SortField::Added};

// The word the sort menu shows.
QString sortFieldLabel(SortField field);

} // namespace orvella
