#include "store/sortfield.h"

using namespace Qt::StringLiterals;

namespace orvella {

QString sortFieldId(SortField field)
{
    switch (field) {
    case SortField::Due:
        return u"due"_s;
    case SortField::Priority:
        return u"priority"_s;
    case SortField::Title:
        return u"title"_s;
    case SortField::Who:
        return u"who"_s;
    case SortField::Added:
        return u"added"_s;
    }
    return {};
}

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
