#include "kit/pickers/timezonecatalog.h"

#include "model/whitespace.h"

#include <QTimeZone>

#include <algorithm>

namespace orvella {

const QStringList &TimeZoneCatalog::identifiers()
{
    static const QStringList all = [] {
        QStringList ids;
        for (const QByteArray &id : QTimeZone::availableTimeZoneIds()) {
            const QString name = QString::fromUtf8(id);
            if (isDatabaseName(name))
                ids.append(name);
        }
        // The system's list leaves out some zones a device may be set to
        // (Etc/UTC on a server); the device's own is offered when the
        // service could know it (not a rule the TZ variable spells out).
        const QString own = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        if (isDatabaseName(own) && QTimeZone(own.toUtf8()).isValid() && !ids.contains(own))
            ids.append(own);
        std::sort(ids.begin(), ids.end()); // UTF-16 order: code point order for these names
        return ids;
    }();
    return all;
}

bool TimeZoneCatalog::isDatabaseName(const QString &id)
{
    if (id.isEmpty())
        return false;
    for (const QStringView part : QStringView(id).split(u'/')) {
        if (part.isEmpty())
            return false;
        for (const QChar c : part) {
            const char16_t u = c.unicode();
            const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' || u == u'-' || u == u'+';
            if (!allowed)
                return false;
        }
    }
    const char16_t first = id.front().unicode();
    return (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z');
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
