#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

namespace orvella {

// A time of day as the locale writes hours and minutes, never with seconds:
// some locales' short form carries them (C and POSIX: "07:39:10").
QString shortTime(const QLocale &locale, QTime time);

// The locale's short time pattern with its seconds (and anything finer) left out.
QString shortTimePattern(const QLocale &locale);

} // namespace orvella
