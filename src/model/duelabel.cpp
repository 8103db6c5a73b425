/*
 * Chooses the words for a due day by its signed distance in days from today. Both forms of text()
 * ask relativeWords first and fall back to the short date when it has none.
 */
#include "model/duelabel.h"

#include "model/shortdateformat.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace orvella::DueLabel {

namespace {

// The relative words, or nothing when the day needs the short date.
std::optional<QString> relativeWords(QDate due, QDate today)
{
    // An invalid day on either side has no distance to tell, so it reads as today.
    if (!due.isValid() || !today.isValid())
        return u"Today"_s;
    const qint64 difference = today.daysTo(due);
    if (difference == 0)
        return u"Today"_s;
    if (difference == 1)
        return u"Tomorrow"_s;
    if (difference == -1)
        return u"Yesterday"_s;
    // Three days back is a difference of -3 and gives "3 days ago"; -7 gets the short date, as
    // does +2.
    if (difference >= -6 && difference <= -2)
        return QString::number(-difference) + u" days ago"_s;
    return std::nullopt;
}

} // namespace

QString text(QDate due, QDate today, const ShortDateFormat &shortDate)
{
    if (std::optional<QString> words = relativeWords(due, today))
        return *std::move(words);
    return shortDate.format(due);
}

QString text(QDate due, QDate today, const QLocale &locale)
{
    if (std::optional<QString> words = relativeWords(due, today))
        return *std::move(words);
    // The formatter is built only here, so days with relative words never pay for it.
    return ShortDateFormat(locale).format(due);
}

} // namespace orvella::DueLabel
