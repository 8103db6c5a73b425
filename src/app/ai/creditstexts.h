#pragma once

// The wording of the credits ledger: lot titles, the detail line under each,
// run titles and statuses, and the short day every date is shown with.

#include "api/creditrecords.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace orvella::CreditsTexts {

// A line and whether it is a warning (drawn in the overdue colour).
struct Line
{
    QString text;
    bool warning = false;

    friend bool operator==(const Line &, const Line &) = default;
};

// "5 Mar": day of the month and abbreviated month, in the zone given.
QString day(const QDateTime &instant, const QTimeZone &zone = QTimeZone::systemTimeZone(),
            const QLocale &locale = QLocale());

QString title(const CreditLot &lot, const QLocale &locale = QLocale());
// "12 left · until 31 Mar" or "5 left · never expire".
QString remainingLine(const CreditLot &lot, const QTimeZone &zone = QTimeZone::systemTimeZone(),
                      const QLocale &locale = QLocale());
// What lapsed, else "All used", else what is left.
Line detailLine(const CreditLot &lot, const QTimeZone &zone = QTimeZone::systemTimeZone(),
                const QLocale &locale = QLocale());
// "7 of 10 used".
QString usedLine(const CreditLot &lot);

// The capability with each word, split at white space, capitalised.
QString runTitle(const QString &capability);
Line runStatus(const CreditRun &run);

} // namespace orvella::CreditsTexts
