/*
 * Works out the date, names and texts behind the answers to a finding. The functions keep no
 * state. `escalationTitle` gets its name from `person`, and `recordLine` gets its word from the
 * answer table in the briefing help.
 */
#include "model/briefingaction.h"

#include "model/briefinghelp.h"
#include "model/whitespace.h"

using namespace Qt::StringLiterals;

namespace orvella::BriefingAction {

QDate chaseDue(const QDateTime &now, const QTimeZone &zone)
{
    // The zone decides which day counts as today: 23:30 UTC on 1 March is already 2 March at
    // UTC+1, so the result there is 9 March.
    return now.toTimeZone(zone).date().addDays(chaseDays);
}

std::optional<QString> person(const std::optional<QString> &source)
{
    if (!source)
        return std::nullopt;
    const QString text = source->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype arrow = text.indexOf(u'\u2192');
    // The arrow is tested before the meeting words, so "Standup → Anna" still gives "Anna". An
    // arrow with nothing after it names nobody.
    if (arrow >= 0) {
        const QString rest = Whitespace::trimmedHorizontally(text.mid(arrow + 1));
        if (rest.isEmpty())
            return std::nullopt;
        return rest;
    }
    const QString lowered = text.toLower();
    for (const QString &occasion :
         {u"standup"_s, u"meeting"_s, u"call with the"_s, u"review"_s, u"sync"_s, u"'s "_s}) {
        // A match anywhere in the text counts, so "Weekly Sync" names nobody. The possessive needs
        // its space: "Anna's list" is refused.
        if (lowered.contains(occasion))
            return std::nullopt;
    }
    return text;
}

QString escalationTitle(const Item &item)
{
    const QString title = item.title.trimmed();
    if (const std::optional<QString> who = person(item.source))
        return u"Schedule a call with "_s + *who + u" about "_s + title;
    return u"Schedule a call about "_s + title;
}

QString answerKey(Kind kind, const QString &target)
{
    return rawValue(kind) + u':' + target;
}

bool isAnswered(bool locally, const std::optional<QString> &disposition)
{
    return locally || disposition.has_value();
}

QString recordLine(const std::optional<QString> &disposition, const std::optional<Item> &item)
{
    std::optional<QString> word;
    // A disposition the answer table doesn't hold leaves `word` empty, so it reads as "No action",
    // just like no disposition at all.
    if (disposition)
        word = BriefingHelp::historyWord(*disposition);
    QString line = word.value_or(u"No action"_s);
    if (item)
        line += u" \u00B7 "_s + (item->isDone() ? u"done since"_s : u"still open"_s);
    return line;
}

namespace Receipt {

QString dropped(const QString &title)
{
    return u"Deleted \u201C"_s + title + u"\u201D"_s;
}

} // namespace Receipt

} // namespace orvella::BriefingAction
