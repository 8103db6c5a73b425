/*
 * Maps each sort key to its fixed English menu word, such as Date for Due; a value outside the
 * enumerators gives a null string.
 */
#include "store/sortfield.h"

using namespace Qt::StringLiterals;

namespace orvella {

QString sortFieldLabel(SortField field)
{
    switch (field) {
    case SortField::Due:
        return u"Date"_s;
    case SortField::Priority:
        return u"Priority"_s;
    case SortField::Title:
        return u"Name"_s;
    case SortField::Who:
        return u"Who"_s;
    case SortField::Added:
        return u"Added"_s;
    }
    return {};
}

} // namespace orvella
