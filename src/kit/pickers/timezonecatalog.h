#pragma once

#include <QLocale>
#include <QStringList>

namespace orvella {

struct TimeZoneCatalog
{
    // Every name of the time-zone database the system knows (Europe/Paris)
    // and the device's own zone when it is one, sorted by character code;
    // built on first use. Qt's own names for fixed offsets ("UTC+05:30")
    // are left out: the service knows only the database's names.
    static const QStringList &identifiers();

    // Whether `id` is written as a name of the time-zone database: parts of
    // letters, digits, ".", "_", "-" and "+", joined by "/", the first
    // beginning with a letter.
    static bool isDatabaseName(const QString &id);

    // The identifiers that contain `query` (spaces and tabs around it
    // ignored), compared without regard to case; all of them for an empty
    // query. An identifier matches with its underscores or with spaces for them.
    static QStringList matching(const QString &query, const QLocale &locale = QLocale());
};

} // namespace orvella
