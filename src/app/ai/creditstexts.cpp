/*
 * Turns credit records into the short texts of the ledger and the balance. The functions keep no
 * state. Zone and locale are passed down from the line functions to day(), so one line does not
 * mix two settings.
 */
#include "app/ai/creditstexts.h"

#include "model/creditmonth.h"

using namespace Qt::StringLiterals;

namespace orvella::CreditsTexts {

QString day(const QDateTime &instant, const QTimeZone &zone, const QLocale &locale)
{
    // The zone is applied before the date is taken, since it can change the day: 23:30 UTC on 31
    // March is 1 April at UTC+2.
    return locale.toString(instant.toTimeZone(zone).date(), u"d MMM"_s);
}

QString title(const CreditLot &lot, const QLocale &locale)
{
    if (lot.kind == u"plan")
        return lot.period ? creditMonthName(*lot.period, locale) : u"Monthly credits"_s;
    if (lot.kind == u"purchase")
        return u"Credit pack"_s;
    if (lot.kind == u"refund")
        return u"Refund"_s;
    // Any other kind gets this neutral title, so an unknown one still reads sensibly.
    return u"Credits added"_s;
}

QString remainingLine(const CreditLot &lot, const QTimeZone &zone, const QLocale &locale)
{
    const QString left = QString::number(lot.remaining) + u" left · "_s;
    if (lot.expiresAt)
        return left + u"until "_s + day(*lot.expiresAt, zone, locale);
    return left + u"never expire"_s;
}

Line detailLine(const CreditLot &lot, const QTimeZone &zone, const QLocale &locale)
{
    // Lost credits come before everything else: a lot with 3 lost says "3 expired unused" even if
    // some remain.
    if (lot.lost >= 1)
        return {QString::number(lot.lost) + u" expired unused"_s, true};
    if (lot.remaining < 1)
        return {u"All used"_s, false};
    return {remainingLine(lot, zone, locale), false};
}

QString usedLine(const CreditLot &lot)
{
    return QString::number(lot.used) + u" of "_s + QString::number(lot.amount) + u" used"_s;
}

// Lowers the whole text first, then raises the first character of each word: "weekly REVIEW"
// becomes "Weekly Review". Only white space starts a new word, so "follow-up" becomes "Follow-up".
QString runTitle(const QString &capability)
{
    QString out = capability.toLower();
    bool wordStart = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            // Half of a surrogate pair is not a letter by itself, so it is left as it is, but it
            // still counts as the start of the word.
            if (!c.isSurrogate())
                out[i] = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

Line runStatus(const CreditRun &run)
{
    // Failure is tested first, so a failed run says so however it was started. Any trigger other
    // than on_demand reads as scheduled.
    if (run.status == u"failed")
        return {u"Didn't finish — no credit was used"_s, true};
    if (run.triggerKind == u"on_demand")
        return {u"You asked for it"_s, false};
    return {u"Scheduled"_s, false};
}

} // namespace orvella::CreditsTexts
