/*
 * Turns item values into the English phrases the editing forms show or have read out. The
 * functions keep no state and can be called in any order. Titles pass through
 * ServiceText::shownLine before they are put into a notice, and a switch over an enum falls
 * through to an empty string for a value outside its enumerators.
 */
#include "app/editing/editingtexts.h"

#include "model/abbreviateddate.h"
#include "model/graphemes.h"
#include "model/servicetext.h"
#include "model/shorttime.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace orvella::EditingTexts {

QString limitReached(int limit)
{
    return u"Limit reached — %1 characters."_s.arg(limit);
}

QString sectionName(Section section)
{
    switch (section) {
    case Section::Action:
        return u"Action item"_s;
    case Section::Waiting:
        return u"Waiting on"_s;
    case Section::Note:
        return u"Note"_s;
    }
    return {};
}

QString priorityName(Priority priority)
{
    switch (priority) {
    case Priority::Low:
        return u"Low"_s;
    case Priority::Medium:
        return u"Medium"_s;
    case Priority::High:
        return u"High"_s;
    }
    return {};
}

QString priorityReading(Priority priority)
{
    return priorityName(priority) + u" priority"_s;
}

// Date and time are both read from the one converted value, so they agree on the day: 23:30 UTC on
// 1 March is shown at UTC+2 as 2 March, 1:30.
QString added(const QDateTime &createdAt, const QLocale &locale)
{
    const QDateTime local = createdAt.toLocalTime();
    return locale.toString(local.date(), abbreviatedDatePattern(locale)) + u", "_s +
        shortTime(locale, local.time());
}

QString sharedStatus(const WireSharedMark &mark)
{
    switch (mark.state) {
    case SharedState::Pending:
        return u"Sent to "_s + mark.with + u" — not accepted yet"_s;
    case SharedState::Accepted:
        return mark.with + u" has this"_s;
    case SharedState::Declined:
        return mark.with + u" said no — it is yours again"_s;
    case SharedState::DoneClaimed:
        return mark.with + u" says this is done"_s;
    }
    return {};
}

QString linkCount(qsizetype links, int maxLinks)
{
    return u"%1 of %2"_s.arg(links).arg(maxLinks);
}

// Only exactly one is singular; zero gives "0 links attached".
QString linksAttached(qsizetype links)
{
    return links == 1 ? u"1 link attached"_s : u"%1 links attached"_s.arg(links);
}

QString linkLabels(const QList<ItemLink> &links)
{
    QStringList labels;
    for (const ItemLink &link : links)
        labels << link.label;
    return labels.join(u", "_s);
}

// Names what a press would do, not how the item stands, so an open item gets "Mark as done".
QString toggleTitle(ItemStatus status)
{
    return status == ItemStatus::Open ? u"Mark as done"_s : u"Mark as not done"_s;
}

QString editDiscarded(const QString &title)
{
    constexpr qsizetype limit = 48;
    // Cleaned before it is counted, so the limit applies to the text as shown. A name of 48
    // characters stays whole; one of 49 becomes 47 and the ellipsis.
    QString name = ServiceText::shownLine(title);
    if (Graphemes::count(name) > limit)
        name = Graphemes::leading(name, limit - 1) + u"\u2026"_s;
    return u"Discarded your edit of \u201C"_s + name + u"\u201D"_s;
}

QString addedNotice(const QString &title)
{
    return u"Added \u201C"_s + ServiceText::shownLine(title) + u"\u201D"_s;
}

QString standingNotice(const Item &item)
{
    return ServiceText::shownLine(item.title) + (item.isDone() ? u", done"_s : u", open"_s);
}

QString declinedNotice(const QString &title)
{
    return u"Declined \u201C"_s + ServiceText::shownLine(title) + u"\u201D"_s;
}

} // namespace orvella::EditingTexts
