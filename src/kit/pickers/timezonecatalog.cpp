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
        // The system's list leaves out some zones a device may be set to
        // (Etc/UTC on a server); the device's own is always offered.
        const QString own = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        if (!own.isEmpty() && QTimeZone(own.toUtf8()).isValid() && !ids.contains(own))
            ids.append(own);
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
    // The rows show an identifier's underscores as spaces: either spelling finds it.
    for (const QString &id : identifiers()) {
        const QString lowered = locale.toLower(id);
        if (lowered.contains(needle) || QString(lowered).replace(u'_', u' ').contains(needle))
            found.append(id);
    }
    return found;
}

} // namespace orvella
