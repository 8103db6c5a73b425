#include "model/wiredate.h"

#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace orvella::WireDate {

namespace {

constexpr QStringView dayFormat = u"yyyy-MM-dd";

int digits(QStringView text)
{
    int value = 0;
    for (const QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

} // namespace

std::optional<QDateTime> instant(QStringView text)
{
    // Compiled once: the list document reads one timestamp per item.
    static const QRegularExpression pattern = [] {
        QRegularExpression re(
            uR"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(?:(Z)|([+-])(\d{2}):(\d{2}))$)"_s);
        re.optimize();
        return re;
    }();

    // Without Unicode properties \d takes ASCII digits only.
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    const QDate date(digits(match.capturedView(1)), digits(match.capturedView(2)),
                     digits(match.capturedView(3)));
    // Milliseconds are all an instant keeps; further digits are cut off.
    int milliseconds = 0;
    const QStringView fraction = match.capturedView(7);
    for (qsizetype i = 0; i < 3; ++i)
        milliseconds = milliseconds * 10 + (i < fraction.size() ? fraction[i].unicode() - u'0' : 0);
    const QTime time(digits(match.capturedView(4)), digits(match.capturedView(5)),
                     digits(match.capturedView(6)), milliseconds);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    int offsetSeconds = 0;
    if (match.capturedView(8).isEmpty()) {
        const int hours = digits(match.capturedView(10));
        const int minutes = digits(match.capturedView(11));
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60;
        if (match.capturedView(9) == u"-")
            offsetSeconds = -offsetSeconds;
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

std::optional<QDate> parseDay(const QString &text)
{
    const QDate day = QDate::fromString(text, dayFormat);
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QString formatDay(QDate day)
{
    // QDate::toString with a format uses the C locale: Western digits always.
    return day.toString(dayFormat);
}

QDate dayOf(const QDateTime &instant)
{
    return instant.toLocalTime().date();
}

} // namespace orvella::WireDate
