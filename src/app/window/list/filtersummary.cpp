/*
 * Puts the active filters into one sentence, each adding at most one phrase, and trims the search
 * text for it.
 */
#include "app/window/list/filtersummary.h"

#include "kit/pills/labels.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace orvella {

QString trimmedSearch(const QString &search)
{
    // For a tab, a space, "a b" and a space, first stops at 2 and last at 5, so mid(2, 3) gives "a
    // b". In text that is all blanks the two meet and the result is empty.
    qsizetype first = 0;
    qsizetype last = search.size();
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    while (first < last && blank(search.at(first)))
        ++first;
    while (last > first && blank(search.at(last - 1)))
        --last;
    return search.mid(first, last - first);
}

QString filterSummary(bool flagged, std::optional<Section> section, std::optional<Priority> priority,
                      std::optional<Channel> channel, const QString &search)
{
    QStringList phrases;
    if (flagged)
        phrases << u"flagged"_s;
    if (section)
        phrases << sectionPlural(*section).toLower();
    if (priority)
        phrases << rawValue(*priority) + u" priority"_s;
    if (channel)
        phrases << u"from "_s + channelLabel(*channel).toLower();
    const QString trimmed = trimmedSearch(search);
    // A search of blanks alone adds no phrase, rather than a pair of empty quotes.
    if (!trimmed.isEmpty())
        phrases << u"matching “"_s + trimmed + u"”"_s;
    if (phrases.isEmpty())
        return {};
    return u"Showing "_s + phrases.join(u", "_s);
}

} // namespace orvella
