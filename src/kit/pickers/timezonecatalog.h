#pragma once

#include <QLocale>
#include <QStringList>

namespace orvella {

struct TimeZoneCatalog
{
    // Every time-zone identifier the system knows (Europe/Paris) and the
    // device's own zone, sorted by character code; built on first use.
    static const QStringList &identifiers();

    // The identifiers that contain `query` (spaces and tabs around it
    // ignored), compared without regard to case; all of them for an empty
    // query. An identifier matches with its underscores or with spaces for them.
    static QStringList matching(const QString &query, const QLocale &locale = QLocale());
};

} // namespace orvella
