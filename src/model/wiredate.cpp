#include "model/wiredate.h"

#include <QTime>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace orvella::WireDate {

namespace {

constexpr QStringView dayFormat = u"yyyy-MM-dd";

// Reads the text of a service timestamp or due day left to right. Written out
// by hand because every item of the list carries one or two of them: a
// regular expression or a date-format parser cost more than reading the whole
// item. Only ASCII digits count as digits.
class Reader
{
public:
    explicit Reader(QStringView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_pos == m_text.size(); }

    // Exactly `count` digits as a number, or nothing.
    std::optional<int> number(int count)
    {
        if (m_text.size() - m_pos < count)
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = m_text[m_pos + i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c - u'0');
        }
        m_pos += count;
        return value;
    }

    bool skip(char16_t c)
    {
        if (atEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    // Milliseconds of a fraction of a second of one or more digits; digits
    // beyond the third are read and dropped.
    std::optional<int> fraction()
    {
        int milliseconds = 0;
        int digits = 0;
        while (!atEnd()) {
            const char16_t c = m_text[m_pos].unicode();
            if (c < u'0' || c > u'9')
                break;
            if (digits < 3)
                milliseconds = milliseconds * 10 + (c - u'0');
            ++digits;
            ++m_pos;
        }
        if (digits == 0)
            return std::nullopt;
        for (int i = digits; i < 3; ++i)
            milliseconds *= 10;
        return milliseconds;
    }

    // "yyyy-MM-dd", numbers only; whether it names a real day is the caller's question.
    std::optional<QDate> day()
    {
        const auto year = number(4);
        if (!year || !skip(u'-'))
            return std::nullopt;
        const auto month = number(2);
        if (!month || !skip(u'-'))
            return std::nullopt;
        const auto dayOfMonth = number(2);
        if (!dayOfMonth)
            return std::nullopt;
        return QDate(*year, *month, *dayOfMonth);
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<QDateTime> instant(QStringView text)
{
    // yyyy-MM-ddTHH:mm:ss, an optional fraction, then Z or an offset ±HH:mm.
    Reader reader(text);
    const std::optional<QDate> date = reader.day();
    if (!date || !reader.skip(u'T'))
        return std::nullopt;
    const auto hour = reader.number(2);
    if (!hour || !reader.skip(u':'))
        return std::nullopt;
    const auto minute = reader.number(2);
    if (!minute || !reader.skip(u':'))
        return std::nullopt;
    const auto second = reader.number(2);
    if (!second)
        return std::nullopt;
    int milliseconds = 0;
    if (reader.skip(u'.')) {
        const auto fraction = reader.fraction();
        if (!fraction)
            return std::nullopt;
        milliseconds = *fraction;
    }

    int offsetSeconds = 0;
    if (!reader.skip(u'Z')) {
        int sign = 1;
        if (reader.skip(u'-'))
            sign = -1;
        else if (!reader.skip(u'+'))
            return std::nullopt;
        const auto hours = reader.number(2);
        if (!hours || !reader.skip(u':'))
            return std::nullopt;
        const auto minutes = reader.number(2);
        if (!minutes || *hours > 23 || *minutes > 59)
            return std::nullopt;
        offsetSeconds = sign * (*hours * 60 + *minutes) * 60;
    }
    if (!reader.atEnd())
        return std::nullopt;

    const QTime time(*hour, *minute, *second, milliseconds);
    if (!date->isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(*date, time, Qt::UTC).addSecs(-offsetSeconds);
}

std::optional<QDate> parseDay(const QString &text)
{
    Reader reader(text);
    const std::optional<QDate> day = reader.day();
    if (!day || !reader.atEnd() || !day->isValid())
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
