#include "app/window/list/searchresultnotice.h"

#include "app/window/list/filtersummary.h"
#include "app/window/listsnapshot.h"
#include "kit/controls/announcer.h"

#include <QWidget>

#include <chrono>
#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace orvella {

SearchResultNotice::SearchResultNotice(ListSnapshot &snapshot, QWidget *near)
    : QObject(near)
    , m_snapshot(snapshot)
    , m_near(near)
{
    // Each letter narrows the list; only where the typing rests is worth hearing.
    m_pause.setSingleShot(true);
    m_pause.setInterval(600ms);
    connect(&m_pause, &QTimer::timeout, this, &SearchResultNotice::speak);
    connect(&snapshot, &ListSnapshot::changed, this, &SearchResultNotice::follow);
    m_menuFilters = menuFilters();
}

namespace {

// "<what the list shows> — N items", as the screen's filter line reads.
QString countedLine(const QString &summary, qsizetype shown)
{
    return summary + u" \u2014 "_s + QString::number(shown) + (shown == 1 ? u" item"_s : u" items"_s);
}

} // namespace

QString SearchResultNotice::text() const
{
    const ListFigures &figures = m_snapshot.figures();
    if (trimmedSearch(figures.search).isEmpty())
        return {};
    if (figures.visible.isEmpty())
        return u"Nothing matches"_s;
    return countedLine(filterSummary(figures.flaggedFilter, figures.sectionFilter, figures.priorityFilter,
                                     figures.channelFilter, figures.search),
                       figures.visible.size());
}

QString SearchResultNotice::listText() const
{
    const ListFigures &figures = m_snapshot.figures();
    const QString summary = filterSummary(figures.flaggedFilter, figures.sectionFilter, figures.priorityFilter,
                                          figures.channelFilter, QString());
    return countedLine(summary.isEmpty() ? u"All"_s : summary, figures.visible.size());
}

QString SearchResultNotice::menuFilters() const
{
    const ListFigures &figures = m_snapshot.figures();
    return filterSummary(figures.flaggedFilter, std::nullopt, figures.priorityFilter, figures.channelFilter,
                         QString());
}

bool SearchResultNotice::listShown() const
{
    // Off screen (signed out, the sign-in page in its place) the list's
    // changes are no news to anyone.
    return m_near && m_near->isVisible();
}

void SearchResultNotice::follow()
{
    // Under a search, the line it is told with names the filters too.
    if (const QString filters = menuFilters(); filters != std::exchange(m_menuFilters, filters) &&
        trimmedSearch(m_snapshot.figures().search).isEmpty() && listShown())
        announceText(m_near, listText());
    const QString now = text();
    if (now.isEmpty()) {
        // A new search is heard afresh, even where it finds what the last one did.
        m_pause.stop();
        m_said.clear();
        // The search gone, the list comes back at once, which a reader
        // would otherwise not know: it hears what the list shows now.
        if (std::exchange(m_searching, false) && listShown())
            announceText(m_near, listText());
        return;
    }
    m_searching = true;
    if (now != m_said)
        m_pause.start();
}

void SearchResultNotice::speak()
{
    const QString now = text();
    if (now.isEmpty() || now == m_said || !listShown())
        return;
    m_said = now;
    announceText(m_near, now);
}

} // namespace orvella
