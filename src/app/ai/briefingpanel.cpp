#include "app/ai/briefingpanel.h"

#include "app/ai/briefingcardlist.h"
#include "app/ai/briefingcardmodel.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "app/context/preferences.h"
#include "kit/controls/announcer.h"
#include "kit/theme/theme.h"
#include "model/briefinghelp.h"
#include "platform/spawn.h"
#include "store/findingactions.h"
#include "store/store.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

BriefingPanel::BriefingPanel(const WindowContext &ctx, QWidget *parent)
    : BriefingPanel(ctx, Parts {}, parent)
{
}

BriefingPanel::BriefingPanel(const WindowContext &ctx, Parts parts, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_actions(new FindingActions(
          ctx.store, ctx.undo, [clients = &ctx.clients] { return clients->make(); }, ctx.clock, this))
    , m_scroll(new QScrollArea(this))
    , m_column(nullptr)
    , m_historyPage(std::move(parts.history))
    , m_pastPage(std::move(parts.past))
    , m_focused(std::move(parts.focused))
    , m_stamp(std::move(parts.stamp))
    , m_briefed(parts.briefed)
{
    // Tab goes to the controls inside, and the area scrolls to them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(0);
    m_column->addStretch(1);
    m_scroll->setWidget(content);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    // The keyboard the panel puts on a control itself (back from Past
    // briefings, on to the next card) brings it into sight, as Tab does.
    // Once the page is laid out: it may have been built this very turn.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || !m_scroll->widget() || !m_scroll->widget()->isAncestorOf(now))
            return;
        QMetaObject::invokeMethod(
            this,
            [this, now = QPointer<QWidget>(now)] {
                if (!now || !now->hasFocus() || !m_scroll->widget()->isAncestorOf(now))
                    return;
                const QRect shown(now->mapTo(m_scroll->viewport(), QPoint()), now->size());
                if (!m_scroll->viewport()->rect().intersects(shown))
                    m_scroll->ensureWidgetVisible(now);
            },
            Qt::QueuedConnection);
    });

    connect(m_actions, &FindingActions::changed, this, &BriefingPanel::followAnswers);
    connect(m_actions, &FindingActions::answerRecorded, this, &BriefingPanel::sayAnswered);
    connect(m_actions, &FindingActions::answerRecorded, this,
            [this](BriefingAction::Kind kind, const QString &target) {
                if (kind == BriefingAction::Kind::Drop)
                    m_dropped.insert(BriefingAction::answerKey(kind, target), target);
            });
    Store &store = ctx.store;
    // The cards show the tasks as the store holds them now.
    connect(&store, &Store::documentChanged, this, &BriefingPanel::rebuild);
    connect(&store, &Store::briefingRunningChanged, this, &BriefingPanel::rebuild);
    connect(&store, &Store::briefingJustLandedChanged, this, [this] {
        // The store's read that found it is the briefing to show.
        if (m_ctx.store.briefingJustLanded())
            spawn(this, load(m_ctx.store.landedBriefing()));
    });
    connect(&store, &Store::hasTokenChanged, this, &BriefingPanel::startLoad);
    connect(&ctx.preferences, &Preferences::briefingHelpHintDoneChanged, this, &BriefingPanel::rebuild);

    // The read builds the first page as it starts, the one saying it loads.
    startLoad();
}

BriefingPanel::~BriefingPanel() = default;

bool BriefingPanel::isRunning() const
{
    return m_running || m_ctx.store.briefingRunning();
}

void BriefingPanel::showLatest()
{
    // Back from the past briefings, the keyboard goes to the link that led there.
    if (m_mode == Mode::History && !controlWithKeyboard().isEmpty())
        m_keyboardGoesTo = u"pastBriefings"_s;
    m_mode = Mode::Latest;
    m_past.reset();
    rebuild();
    m_keyboardGoesTo.clear();
}

void BriefingPanel::showHistory()
{
    if (!m_historyPage)
        return;
    m_mode = Mode::History;
    m_past.reset();
    rebuild();
    Q_EMIT historyOpened();
}

void BriefingPanel::showPast(Briefing briefing)
{
    if (!m_pastPage)
        return;
    m_mode = Mode::Past;
    m_past = std::move(briefing);
    rebuild();
}

void BriefingPanel::setHistoryPage(PageFactory history, PageFactory past)
{
    m_historyPage = std::move(history);
    if (m_keptHistory && m_keptHistory != m_page)
        m_keptHistory->deleteLater();
    m_keptHistory.clear();
    m_pastPage = std::move(past);
    rebuild();
}

void BriefingPanel::setFocusTest(FocusTest test)
{
    m_focused = std::move(test);
    rebuild();
}

void BriefingPanel::setBriefedTasks(BriefedTasks *briefed)
{
    m_briefed = briefed;
    rebuild();
}

void BriefingPanel::setStampFormat(StampFormat format)
{
    m_stamp = std::move(format);
    rebuild();
}

bool BriefingPanel::namesTasksNotInList(const Briefing &briefing, const Store &store)
{
    if (!briefing.body)
        return false;
    const BriefingBody &body = *briefing.body;
    for (const QList<BriefingFinding> *findings : {&body.critical, &body.chase, &body.drop})
        for (const BriefingFinding &finding : *findings)
            if (!store.item(finding.itemId))
                return true;
    return false;
}

void BriefingPanel::startLoad()
{
    spawn(this, load());
}

QCoro::Task<> BriefingPanel::load(std::optional<BriefingRead> read)
{
    // Only the read started last may set the fields: an older one that
    // finishes later would put back what a newer read replaced.
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_loadFailed = false;
    rebuild();

    const QPointer self(this);
    const QPointer<Store> store(&m_ctx.store);
    const ClientFactory &clients = m_ctx.clients;
    try {
        if (!read) {
            const std::unique_ptr<APIClient> client = co_await clients.make();
            read = co_await client->briefingRead();
        }
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << "loading the briefing failed:" << loggedReason(error);
    }
    if (!self || generation != m_loadGeneration)
        co_return;
    // A briefing may name tasks made since the list was loaded (its own run
    // can add them): the list is loaded first, so every finding has its card
    // when the briefing shows, rather than a heading over nothing.
    if (read && read->briefing && store && namesTasksNotInList(*read->briefing, *store)) {
        co_await store->refresh(false);
        if (!self || generation != m_loadGeneration)
            co_return;
    }
    bool landedNow = false;
    if (read) {
        const bool landed = m_awaited && read->briefing &&
            (!*m_awaited || read->briefing->createdAt > **m_awaited);
        landedNow = landed;
        if (landed) {
            // The briefing the notice said was being written is on the page.
            m_awaited.reset();
            if (m_notice == runningNotice)
                m_notice.reset();
        }
        m_briefing = read->briefing;
        m_helpHint = read->helpHint;
        m_actions->setBriefingId(m_briefing ? std::optional(m_briefing->id) : std::nullopt);
    } else {
        // The briefing read before stays on the page under the failure line.
        m_loadFailed = true;
    }
    m_loading = false;
    rebuild();
    if (landedNow)
        announceText(this, landedNotice());
    if (!read || !store)
        co_return;
    // The briefing a watch was waiting for is on the page now.
    if (store->briefingJustLanded())
        store->clearBriefingLanded();
    co_await store->markBriefingSeen();
}

QCoro::Task<> BriefingPanel::run()
{
    if (isRunning())
        co_return;
    m_running = true;
    m_notice.reset();
    rebuild();

    const QPointer self(this);
    const QPointer<Store> store(&m_ctx.store);
    const ClientFactory &clients = m_ctx.clients;
    // The briefing on the page is the one a new briefing must differ from.
    const std::optional<QDateTime> newerThan =
        m_briefing ? std::optional(m_briefing->createdAt) : m_ctx.store.latestBriefingAt();
    QString notice;
    bool asked = false;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        co_await client->runBriefing();
        notice = runningNotice;
        asked = true;
        // The store watches on even when this panel is closed meanwhile.
        if (store)
            store->watchForBriefing(newerThan);
    } catch (const BriefingRefused &refusal) {
        notice = refusal.message();
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << "writing a briefing failed:" << loggedReason(error);
        notice = failedNotice;
    }
    if (!self)
        co_return;
    m_running = false;
    m_notice = notice;
    if (asked)
        m_awaited = newerThan;
    rebuild();
    // The answer shows in the banner above the row the keyboard is in.
    announceText(this, notice);
}

QString BriefingPanel::answeredNotice(const QString &title, const QString &word)
{
    // An observation is a sentence: its full stop would end the notice early.
    QString notice = title.trimmed();
    if (notice.endsWith(u'.'))
        notice.chop(1);
    const QString answer = BriefingHelp::historyWord(word).value_or(word);
    return notice + QStringLiteral(", ") + answer.toLower();
}

void BriefingPanel::sayAnswered(BriefingAction::Kind kind, const QString &target, const QString &word)
{
    // Only an answer given on this page: its card has just gone from it,
    // and the keyboard is on the card that took its place.
    const QString key = BriefingAction::answerKey(kind, target);
    if (!m_answering.contains(key))
        return;
    const Answering answered = m_answering.take(key);
    const QLabel *closing = m_page ? m_page->findChild<QLabel *>(u"closing"_s) : nullptr;
    // A dropped task is deleted with an offer to undo it, which says so
    // itself: said here too, the drop would be heard twice.
    if (kind == BriefingAction::Kind::Drop && word == BriefingHelp::Dispositions::drop && answered.taskListed) {
        if (closing)
            announceText(this, closing->text());
        return;
    }
    // The answer that left nothing to answer also says so, as the page now
    // does: two notices at once, a reader would speak only the last.
    QString notice = answeredNotice(answered.title, word);
    if (closing)
        notice += u". "_s + closing->text();
    announceText(this, notice);
}

void BriefingPanel::toggleTasks(const QString &slug)
{
    if (!m_expanded.remove(slug))
        m_expanded.insert(slug);
    rebuild();
}

void BriefingPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The page's colours are taken when it is built.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

namespace {

QList<BriefingCardList *> answerableLists(const QWidget *page)
{
    QList<BriefingCardList *> lists = page->findChildren<BriefingCardList *>();
    lists.removeIf([](const BriefingCardList *list) {
        return list->focusPolicy() == Qt::NoFocus || !list->parentWidget();
    });
    return lists;
}

} // namespace

std::optional<BriefingPanel::CardFocus> BriefingPanel::cardFocus() const
{
    // The window's focus, whether or not it is the active one just now.
    auto *focused = qobject_cast<BriefingCardList *>(window()->focusWidget());
    if (!focused || !m_page || !m_page->isAncestorOf(focused) || !focused->parentWidget())
        return std::nullopt;
    CardFocus focus {{}, -1};
    // The sections are made in the order they are read.
    for (const BriefingCardList *list : answerableLists(m_page)) {
        const QString section = list->parentWidget()->objectName();
        const BriefingCardModel *cards = list->cards();
        for (int row = 0; row < cards->rowCount(); ++row) {
            if (list == focused && row == std::max(0, focused->currentIndex().row()))
                focus.at = focus.cards.size();
            focus.cards.append({section, cards->card(row).target});
        }
    }
    if (focus.at < 0)
        return std::nullopt;
    return focus;
}

void BriefingPanel::restoreCardFocus(const CardFocus &focus)
{
    // The keyboard stays on its card; a card that left hands it to the next
    // one still there in reading order, in whichever section that is, or
    // else to the one before it. The top of the page would lose the reader's
    // place in the briefing.
    const QList<BriefingCardList *> lists = answerableLists(m_page);
    if (lists.isEmpty())
        return;
    const auto landOn = [&lists](const CardPlace &place) {
        for (BriefingCardList *list : lists) {
            if (list->parentWidget()->objectName() != place.section)
                continue;
            const int row = list->cards()->rowOf(place.target);
            if (row < 0)
                return false;
            list->setCurrentIndex(list->cards()->index(row));
            list->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    };
    for (qsizetype at = focus.at; at < focus.cards.size(); ++at)
        if (landOn(focus.cards.at(at)))
            return;
    for (qsizetype at = focus.at - 1; at >= 0; --at)
        if (landOn(focus.cards.at(at)))
            return;
    // None of the cards it knew is left: the first of the page's new ones.
    BriefingCardList *first = lists.constFirst();
    first->setCurrentIndex(first->cards()->index(0));
    first->setFocus(Qt::OtherFocusReason);
}

QString BriefingPanel::controlWithKeyboard() const
{
    const QWidget *focus = window()->focusWidget();
    if (!focus || !m_page || !m_page->isAncestorOf(focus))
        return {};
    // Back on the control it was lent by, once that one takes keys again.
    if (!m_keyboardLentBy.isEmpty() && focus->objectName() == m_keyboardLentTo)
        return m_keyboardLentBy;
    return focus->objectName();
}

void BriefingPanel::restoreControlFocus(const QString &name)
{
    const auto takesKeys = [this](const QWidget *widget) {
        return widget->isVisibleTo(m_page) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
    };
    QWidget *same = m_page->findChild<QWidget *>(name);
    if (!same)
        return;
    if (takesKeys(same)) {
        m_keyboardLentBy.clear();
        m_keyboardLentTo.clear();
        same->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Off for now ("Asking…"): the keyboard waits on the next control of its
    // row and comes back when it is on again.
    const QWidget *row = same->parentWidget();
    const QList<QWidget *> inRow = row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (qsizetype at = inRow.indexOf(same) + 1; at < inRow.size(); ++at)
        if (QWidget *next = inRow.at(at); takesKeys(next) && !next->objectName().isEmpty()) {
            m_keyboardLentBy = name;
            m_keyboardLentTo = next->objectName();
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void BriefingPanel::keepKeyboardOnPage()
{
    // With no card left to answer, the keyboard stays on the page, at its
    // first control, rather than wandering off through the window.
    for (QWidget *widget : m_page->findChildren<QWidget *>())
        if (widget->isVisibleTo(m_page) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void BriefingPanel::followAnswers()
{
    // A drop no longer answered was taken back by its undo, which the
    // window's undo bar offers: its card comes back, and the keyboard,
    // which went with the bar, lands on it, as on a task's row restored.
    QStringList restored;
    for (auto dropped = m_dropped.begin(); dropped != m_dropped.end();) {
        if (m_actions->answered().contains(dropped.key())) {
            ++dropped;
            continue;
        }
        restored << dropped.value();
        dropped = m_dropped.erase(dropped);
    }
    rebuild();
    if (restored.isEmpty() || m_mode != Mode::Latest || !m_page || !isVisible() ||
        !window()->isActiveWindow())
        return;
    for (BriefingCardList *list : m_page->findChildren<BriefingCardList *>()) {
        const int row = list->cards()->rowOf(restored.constLast());
        if (row < 0 || list->focusPolicy() == Qt::NoFocus)
            continue;
        list->setCurrentIndex(list->cards()->index(row));
        list->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void BriefingPanel::retire(QWidget *page)
{
    if (!page)
        return;
    // The old page may hold the button whose press led here: it goes once that press is over.
    page->hide();
    m_column->removeWidget(page);
    if (page != m_keptHistory) {
        page->setParent(nullptr);
        page->deleteLater();
    }
}

void BriefingPanel::rebuild()
{
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    const bool keepsPage =
        m_mode != Mode::Latest && m_page && m_page->property("mode").toInt() == int(m_mode);
    const int scrolled = m_scroll->verticalScrollBar()->value();
    if (!keepsPage && refillAroundRunRow()) {
        m_scroll->widget()->layout()->activate();
        m_scroll->verticalScrollBar()->setValue(scrolled);
    } else if (!keepsPage) {
        QWidget *page = nullptr;
        if (m_mode == Mode::History && m_historyPage) {
            if (!m_keptHistory)
                m_keptHistory = m_historyPage(*this, m_scroll->widget());
            page = m_keptHistory;
        }
        else if (m_mode == Mode::Past && m_pastPage)
            page = m_pastPage(*this, m_scroll->widget());
        else
            page = latestPage();
        page->setProperty("mode", int(m_mode));
        const std::optional<CardFocus> focus = cardFocus();
        QString control = focus ? QString() : controlWithKeyboard();
        if (!control.isEmpty() && !m_keyboardGoesTo.isEmpty())
            control = m_keyboardGoesTo;
        const QPointer<QWidget> old = m_page;
        // The keyboard on a card or a control goes to the new page before
        // the old one hides: a hidden focus would be handed on through the
        // window, and a reader would speak each control it passed.
        const bool handsOver = focus || !control.isEmpty();
        if (!handsOver)
            retire(old);
        m_page = page;
        m_column->insertWidget(0, page);
        // Shown now, not when the layout gets round to it: the keyboard's
        // card and a click straight after an answer land on the new page.
        page->show();
        if (focus)
            restoreCardFocus(*focus);
        else if (!control.isEmpty())
            restoreControlFocus(control);
        if (handsOver) {
            if (old && old->isAncestorOf(window()->focusWidget()))
                keepKeyboardOnPage();
            retire(old);
        }
        m_scroll->widget()->layout()->activate();
        m_scroll->verticalScrollBar()->setValue(scrolled);
    }
    m_rebuilding = false;
    Q_EMIT pageRebuilt();
}

} // namespace orvella
