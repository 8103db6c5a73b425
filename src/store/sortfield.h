#pragma once

#include <QString>

#include <array>

namespace orvella {

// The sort keys of the flat list.
enum class SortField { Due, Priority, Title, Who, Added };

inline constexpr std::array allSortFields {SortField::Due, SortField::Priority, SortField::Title,
                                           SortField::Who, SortField::Added};

// The field's name ("due", "priority", "title", "who", "added"), which identifies it.
QString sortFieldId(SortField field);
// The word the sort menu shows.
QString sortFieldLabel(SortField field);

} // namespace orvella
