#include "app/ai/handledtexts.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace orvella {

QString FindingWords::word(const QString &kind)
{
    if (kind == u"critical")
        return u"Do today"_s;
    if (kind == u"chase")
        return u"Chase"_s;
    if (kind == u"drop")
        return u"Drop"_s;
    if (kind == u"observation")
        return u"Observation"_s;
    return kind;
}

namespace {

// Full date, "T", whole seconds and a zone; Qt's own reader would also take
// fractions, a missing zone or a date alone.
std::optional<QDateTime> internetDateTime(const QString &text)
{
    static const QRegularExpression form(
        u"^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:[0-9]{2})$"_s);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// Abbreviated month and day of the month, in the order the locale's long
// date puts them (a weekday's "dddd" is not the day of the month).
QString monthDay(QDate day, const QLocale &locale)
{
    const QString longForm = locale.dateFormat(QLocale::LongFormat);
    qsizetype month = -1;
    qsizetype dayOfMonth = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < longForm.size();) {
        const QChar c = longForm.at(i);
        qsizetype run = 1;
        while (i + run < longForm.size() && longForm.at(i + run) == c)
            ++run;
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'M' && month < 0)
            month = i;
        else if (!quoted && c == u'd' && run <= 2 && dayOfMonth < 0)
            dayOfMonth = i;
        i += run;
    }
    const bool monthFirst = month >= 0 && (dayOfMonth < 0 || month < dayOfMonth);
    return locale.toString(day, monthFirst ? u"MMM d"_s : u"d MMM"_s);
}

} // namespace

QString HandledTexts::subtitle(const HandledFinding &finding, const QTimeZone &zone, const QLocale &locale)
{
    QStringList parts {FindingWords::word(finding.finding)};
    if (const auto when = internetDateTime(finding.createdAt))
        parts.append(monthDay(when->toTimeZone(zone).date(), locale));
    if (finding.approximate)
        parts.append(u"summarised"_s);
    return parts.join(u" · "_s);
}

} // namespace orvella
