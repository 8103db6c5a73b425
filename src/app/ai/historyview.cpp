/*
 * Shows either the list of past briefings or one past briefing, and moves between them by building
 * a whole new page instead of editing the shown one. openHistory, openPast and backToHistory set
 * m_page, m_past and m_landing and then call rebuild, which builds the new body, moves the
 * keyboard into it if the old body held it, and only then retires the old one. loadHistory is a
 * coroutine that rebuilds before and after its read, with the list already held still on show. A
 * store change rebuilds a past page, because its task titles are looked up while it is built.
 */
#include "app/ai/historyview.h"

#include "api/apiclient.h"
#include "app/ai/briefingcardlist.h"
#include "app/ai/historylistmodel.h"
#include "app/ai/historyrowdelegate.h"
#include "app/ai/tunebox.h"
#include "app/ai/tuneglyphs.h"
#include "app/ai/tunelistview.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "kit/controls/announcer.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/briefingaction.h"
#include "model/briefingdays.h"
#include "platform/clock.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <array>
#include <tuple>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

QWidget *backRow(const QString &title, std::function<void()> action, QWidget *trailing, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto *link = new TuneLinkButton(TuneGlyph::ChevronLeft, title, EditingType::caption(), line);
    // landKeyboard finds its targets by object name: "back" here, "records" and "history" on the
    // lists. A name changed in one place alone would send the keyboard elsewhere.
    link->setObjectName(u"back"_s);
    QObject::connect(link, &QAbstractButton::clicked, line, [action = std::move(action)] { action(); });
    row->addWidget(link, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // The label may have been made with another parent, as buildPast does; adding it to the row
    // hands it to this line, so it goes when the line goes.
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    return line;
}

// A heading over painted records: however many there are, only those on
// screen cost a paint.
QWidget *recordSection(const QString &title, QList<BriefingCard> records, QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(tuneHeading(title, block));
    auto *list = new BriefingCardList(false, block);
    list->setObjectName(u"records"_s);
    list->setAccessibleName(title);
    list->setCards(std::move(records));
    column->addWidget(list);
    return block;
}

// These lines are shared by the built pages and by sayPage, so what is read out is worded as what
// is shown.
const QString failedLine = u"Couldn't load. Try again."_s;
const QString noneLine = u"No briefings yet."_s;
const QString unreadLine = u"This briefing couldn't be read."_s;
const QString allClearLine = u"All clear. This briefing raised nothing."_s;
const QString observationsTitle = u"Other observations"_s;

// The lists are pointers into the given body, so the result must not outlive it. The order here is
// the order of the sections on the page and in what sayPage reads out.
std::array<std::tuple<QString, BriefingAction::Kind, const QList<BriefingFinding> *>, 3>
findingSections(const BriefingBody &body)
{
    using Kind = BriefingAction::Kind;
    return {{
        {u"What's critical"_s, Kind::Critical, &body.critical},
        {u"Who to chase"_s, Kind::Chase, &body.chase},
        {u"What to drop"_s, Kind::Drop, &body.drop},
    }};
}

// The headings a past briefing's page shows, or its one line.
QStringList pastSections(const Briefing &briefing)
{
    // buildPast takes these same branches in the same order. Change both together, or the
    // announcement no longer matches the page.
    if (!briefing.body)
        return {unreadLine};
    if (briefing.body->isEmpty())
        return {allClearLine};
    QStringList titles;
    for (const auto &[title, kind, findings] : findingSections(*briefing.body))
        if (!findings->isEmpty())
            titles << title;
    if (!briefing.body->observations.isEmpty())
        titles << observationsTitle;
    return titles;
}

// Fills only what findings and observations share; findingSection adds the reason and the title's
// styling afterwards.
BriefingCard record(BriefingAction::Kind kind, const QString &target, const QString &title, const QString &line)
{
    BriefingCard made;
    made.form = BriefingCard::Form::Record;
    made.kind = kind;
    made.target = target;
    made.title = title;
    made.detail = line;
    return made;
}

} // namespace

// The view starts on an empty history page and reads nothing by itself: the first read comes with
// openHistory or a direct call of loadHistory.
BriefingHistoryView::BriefingHistoryView(const WindowContext &context, std::function<void()> onLatest,
                                         QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_onLatest(std::move(onLatest))
    , m_layout(new QVBoxLayout(this))
    , m_rows(new HistoryListModel(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // A past page names tasks from the list, which may change under it.
    connect(&m_context.store, &Store::documentChanged, this, [this] {
        // Rows of the history page take nothing from the store, so only a past page has to follow
        // it.
        if (m_page == Page::Past)
            rebuild();
    });
    rebuild();
}

void BriefingHistoryView::openHistory()
{
    m_page = Page::History;
    m_past.reset();
    // Each visit starts at the top of the list.
    m_rowBriefing.clear();
    m_landing = true;
    // Set before the first rebuild, not left to loadHistory: with an empty list, landKeyboard
    // would otherwise take the landing as done and announce "No briefings yet." before the read
    // has begun.
    m_loading = true;
    rebuild();
    spawn(this, loadHistory());
}

void BriefingHistoryView::openPast(const Briefing &briefing)
{
    m_page = Page::Past;
    // A copy, since a read that ends while this page is open replaces m_history.
    m_past = briefing;
    m_rowBriefing = briefing.id;
    m_landing = true;
    rebuild();
}

void BriefingHistoryView::backToHistory()
{
    // m_rowBriefing still names the briefing that openPast was given, so the list comes back with
    // the keyboard on its row.
    m_page = Page::History;
    m_past.reset();
    m_landing = true;
    rebuild();
}

void BriefingHistoryView::keyPressEvent(QKeyEvent *event)
{
    // Escape goes back a page, as the page's back link does.
    if (!event->matches(QKeySequence::Cancel))
        return QWidget::keyPressEvent(event);
    // Accepted even on a history page without an onLatest, so the key ends here and does not
    // travel on to the parent.
    event->accept();
    // Queued: going back takes down the page that is still handling the key.
    if (m_page == Page::Past)
        QMetaObject::invokeMethod(this, &BriefingHistoryView::backToHistory, Qt::QueuedConnection);
    else if (m_onLatest)
        QMetaObject::invokeMethod(this, m_onLatest, Qt::QueuedConnection);
}

QCoro::Task<> BriefingHistoryView::loadHistory()
{
    // Takes down an earlier failure line while the new attempt runs.
    m_historyFailed = false;
    m_loading = true;
    rebuild();
    // The view may be destroyed while the read is awaited. After the last co_await no member may
    // be touched until this pointer has been checked.
    const QPointer self(this);
    const ClientFactory &clients = m_context.clients;
    // Stays empty when the read throws, which keeps a failure apart from a successful read of no
    // briefings.
    std::optional<QList<Briefing>> loaded;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        loaded = co_await client->briefingHistory();
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << "loading briefing history failed:" << loggedReason(error);
        // Shown as the page's failure line; the reason is not.
    }
    if (!self)
        co_return;
    m_loading = false;
    // A failed read leaves m_history as it was, so the page can show the failure line above the
    // list from an earlier read.
    if (loaded)
        m_history = std::move(*loaded);
    else
        m_historyFailed = true;
    // This runs on a past page too: m_page is left alone, so the reader stays there and meets the
    // new list on going back.
    rebuild();
}

QString BriefingHistoryView::dayLabel(const QString &localDay) const
{
    return BriefingDays::day(localDay, m_context.clock.now(), QTimeZone::systemTimeZone());
}

QVBoxLayout *BriefingHistoryView::renew()
{
    // From here m_body names the new page. rebuild has to hold the old one already, or nothing
    // could retire it.
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->setAlignment(Qt::AlignTop);
    m_layout->addWidget(m_body);
    return column;
}

void BriefingHistoryView::retire(QWidget *old)
{
    // The first build, from the constructor, has no earlier page.
    if (!old)
        return;
    // Hidden and out of the layout at once, so the two pages do not stack up, but deleted only
    // from the event loop, because a handler of a widget inside may still be running.
    old->hide();
    m_layout->removeWidget(old);
    old->deleteLater();
}

void BriefingHistoryView::rebuild()
{
    // The keyboard moves to the new page before the old one hides: a hidden
    // focus is handed on through the window, out of the pane.
    const QPointer<QWidget> old = m_body;
    QWidget *focus = window()->focusWidget();
    // True only when the focus is inside the old page, so a rebuild started by the store or by a
    // finished read does not pull the keyboard from another part of the window.
    const bool hadKeyboard = old && focus && old->isAncestorOf(focus);
    // Asked before buildHistory refills m_rows. The model still holds the rows the old list shows,
    // while m_history may already be the newly read list, in which the same row number can be
    // another briefing.
    if (hadKeyboard)
        if (auto *rows = qobject_cast<TuneListView *>(focus))
            if (const Briefing *briefing = m_rows->briefingAt(rows->currentIndex()))
                m_rowBriefing = briefing->id;
    QVBoxLayout *column = renew();
    if (m_page == Page::Past && m_past)
        buildPast(column, *m_past);
    else
        buildHistory(column);
    // Shown before landKeyboard, as setFocus takes hold at once only on a visible widget.
    m_body->show();
    // The focused widget belongs to the old page and is still alive, as retire comes last. Without
    // the keyboard here the landing is dropped, so if it enters the page later, the next rebuild
    // keeps it on its control and announces nothing.
    if (hadKeyboard)
        landKeyboard(focus->objectName());
    else
        m_landing = false;
    retire(old);
}

void BriefingHistoryView::landKeyboard(const QString &control)
{
    auto *rows = m_body->findChild<TuneListView *>(u"history"_s);
    if (m_page == Page::History && rows) {
        // The position in m_history is used as the model's row, so both must keep the same order.
        // With ids a, b, c and m_rowBriefing b the keyboard lands on row 1; an empty or vanished
        // id leaves it on row 0.
        int row = 0;
        for (int at = 0; at < m_history.size(); ++at)
            if (m_history.at(at).id == m_rowBriefing)
                row = at;
        rows->setCurrentIndex(m_rows->index(row));
        rows->setFocus(Qt::OtherFocusReason);
        m_landing = false;
        return;
    }
    // Until its read brings the rows, the history page holds the keyboard on
    // its back link; a page asked for lands where it shows its content.
    QWidget *target = m_landing ? nullptr : m_body->findChild<QWidget *>(control);
    if (!target && m_page == Page::Past)
        target = m_body->findChild<BriefingCardList *>(u"records"_s);
    if (!target)
        target = m_body->findChild<QWidget *>(u"back"_s);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    // With an empty list, the rebuild during the read stops at the back link and keeps m_landing
    // set; the one after the read clears it and announces the outcome. A landing on a list row has
    // returned above and announces nothing here.
    if (m_landing && (m_page == Page::Past || !m_loading)) {
        m_landing = false;
        sayPage();
    }
}

void BriefingHistoryView::sayPage()
{
    // What the page shows, for a reader whose keyboard lands in it.
    QStringList said;
    if (m_page == Page::Past && m_past)
        said << dayLabel(m_past->localDay) << pastSections(*m_past);
    else if (m_historyFailed)
        said << failedLine;
    else if (m_history.isEmpty())
        said << noneLine;
    announceText(this, said.join(u", "_s));
}

void BriefingHistoryView::buildHistory(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    column->addWidget(backRow(
        u"Latest briefing"_s,
        [this] {
            if (m_onLatest)
                m_onLatest();
        },
        nullptr, content));
    column->addWidget(tuneHeading(u"Past briefings"_s, content));
    // A failure wins over the empty line: after a failed read, an empty list does not mean that
    // there are no briefings.
    if (m_historyFailed)
        column->addWidget(
            tuneSymbolLine(u"wifi.slash"_s, failedLine, systemFont(12), &Palette::muted, content));
    else if (m_history.isEmpty())
        column->addWidget(new ToneLabel(noneLine, systemFont(12), &Palette::muted, content));
    if (!m_history.isEmpty()) {
        // One date format for every row: making one reads the locale data.
        const ShortDateFormat format;
        // Taken once, so that every row is labelled against the same moment, even when the build
        // runs across midnight.
        const QDateTime now = m_context.clock.now();
        const QTimeZone zone = QTimeZone::systemTimeZone();
        // The lambda borrows format, now and zone from this block, so setHistory must be done with
        // it by the time it returns.
        m_rows->setHistory(m_history, [&](const QString &localDay) {
            return BriefingDays::day(localDay, now, zone, format);
        });
        auto *list = new TuneListView(content);
        list->setObjectName(u"history"_s);
        list->setAccessibleName(u"Past briefings"_s);
        const auto open = [this](const QModelIndex &index) {
            // Passes a copy, so openPast does not work on a pointer into the model while it
            // replaces the page.
            if (const Briefing *briefing = m_rows->briefingAt(index))
                openPast(Briefing(*briefing));
        };
        // The delegate belongs to its list and goes with it, whereas m_rows belongs to the view
        // and serves each new list in turn.
        list->setItemDelegate(new HistoryRowDelegate(*list, open, list));
        list->setOnTrigger(open);
        list->setModel(m_rows);
        column->addWidget(list);
    }
    column->addWidget(
        new ToneLabel(u"The last ten are kept."_s, EditingType::caption(), &Palette::faint, content));
}

void BriefingHistoryView::buildPast(QVBoxLayout *column, const Briefing &briefing)
{
    QWidget *content = column->parentWidget();
    auto *day = new ToneLabel(dayLabel(briefing.localDay), EditingType::caption(), &Palette::muted, content);
    column->addWidget(backRow(
        u"Past briefings"_s, [this] { backToHistory(); }, day, content));
    if (!briefing.body) {
        column->addWidget(new ToneLabel(unreadLine, systemFont(12), &Palette::muted, content));
        return;
    }
    const BriefingBody &body = *briefing.body;
    if (body.isEmpty()) {
        column->addWidget(new ToneLabel(allClearLine, systemFont(13), &Palette::muted, content));
        return;
    }
    for (const auto &[title, kind, findings] : findingSections(body))
        if (!findings->isEmpty())
            column->addWidget(findingSection(title, kind, *findings, content));
    if (!body.observations.isEmpty())
        column->addWidget(observationSection(body.observations, content));
}

QWidget *BriefingHistoryView::findingSection(const QString &title, BriefingAction::Kind kind,
                                             const QList<BriefingFinding> &findings, QWidget *parent)
{
    QList<BriefingCard> records;
    records.reserve(findings.size());
    for (const BriefingFinding &finding : findings) {
        const std::optional<Item> item = m_context.store.item(finding.itemId);
        // Only the answer the service kept counts here, not one given since.
        BriefingCard made = record(kind, finding.itemId,
                                   item ? shownText(item->title, TextPlace::OneLine) : u"(this task is gone)"_s,
                                   BriefingAction::recordLine(finding.disposition, item));
        made.strongTitle = true;
        made.mutedTitle = !item;
        made.why = shownText(finding.why, TextPlace::Lines);
        records.append(std::move(made));
    }
    return recordSection(title, std::move(records), parent);
}

// An observation has no task behind it: its slug serves as the target and recordLine gets no item.
// Its text is the card's title and may run over several lines, where a finding keeps its text in
// why.
QWidget *BriefingHistoryView::observationSection(const QList<BriefingObservation> &observations, QWidget *parent)
{
    QList<BriefingCard> records;
    records.reserve(observations.size());
    for (const BriefingObservation &observation : observations)
        records.append(record(BriefingAction::Kind::Observation, observation.slug,
                              shownText(observation.text, TextPlace::Lines),
                              BriefingAction::recordLine(observation.disposition, std::nullopt)));
    return recordSection(observationsTitle, std::move(records), parent);
}

} // namespace orvella
