#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace orvella {

// A day written with its abbreviated weekday, abbreviated month and day of the
// month, arranged as the locale arranges that combination ("Sat, Mar 14" in US
// English, "Sat, 14 Mar" in British English). Building one looks the
// arrangement up in the locale data, which is slow; keep one per locale and
// format many days with it.
class ShortDateFormat
{
public:
    explicit ShortDateFormat(const QLocale &locale = QLocale());

    QString format(QDate day) const;

    const QLocale &locale() const { return m_locale; }
    // The arrangement in QLocale's date format syntax.
    const QString &pattern() const { return m_pattern; }

private:
    QLocale m_locale;
    QString m_pattern;
};

} // namespace orvella
