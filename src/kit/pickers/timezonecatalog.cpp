#include "kit/pickers/timezonecatalog.h"

#include "model/whitespace.h"

#include <QTimeZone>

#include <algorithm>

namespace orvella {

const QStringList &TimeZoneCatalog::identifiers()
{
    static const QStringList all = [] {
        QStringList ids;
        for (const QByteArray &id : QTimeZone::availableTimeZoneIds())
            ids.append(QString::fromUtf8(id));
        std::sort(ids.begin(), ids.end()); // UTF-16 order: code point order for these names
        return ids;
    }();
    return all;
}

QStringList TimeZoneCatalog::matching(const QString &query, const QLocale &locale)
{
    const QString needle = locale.toLower(Whitespace::trimmedHorizontally(query));
    if (needle.isEmpty())
        return identifiers();
    QStringList found;
    for (const QString &id : identifiers()) {
        if (locale.toLower(id).contains(needle))
            found.append(id);
    }
    return found;
}

} // namespace orvella
