#include "app/ai/aipane.h"

#include "app/ai/aiwidgets.h"
#include "app/ai/fittedscrollarea.h"
#include "app/ai/updatesemptypanel.h"
#include "app/context/panerouter.h"
#include "kit/chrome/paneheading.h"
#include "kit/controls/announcer.h"
#include "kit/controls/divider.h"
#include "kit/controls/roleaccess.h"
#include "kit/controls/escapeleaves.h"
#include "kit/controls/segmentedcontrol.h"
#include "kit/drawing/icons.h"
#include "kit/help/briefinghelpview.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/updateshelp.h"
#include "store/store.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

QStringList tabLabels()
{
    QStringList labels;
    for (const auto &entry : WireEnumTraits<AIPaneTab>::cases)
        labels.append(tabLabel(entry.value));
    return labels;
}

int tabIndex(AIPaneTab tab)
{
    return int(tab);
}

} // namespace

AIPane::AIPane(const WindowContext &ctx, OnLater onLater, OnOpen onOpen, OnPeople onPeople, QWidget *parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_onLater(std::move(onLater))
    , m_onOpen(std::move(onOpen))
    , m_onPeople(std::move(onPeople))
{
    const Palette &colours = paletteOf(*this);
    m_title = plainLabel(u"AI Assistant"_s, textStyleFont(TextStyle::Headline), colours.text, this);
    m_subtitle = plainLabel(
        u"A read of your open list once a day \u2014 what's critical, who to chase, what to drop."_s,
        textStyleFont(TextStyle::Caption), colours.muted, this);
    m_helpButton = symbolButton(u"questionmark.circle"_s, u"What this screen means"_s, this);
    markPaneHeading(m_helpButton);
    // Named by its heading, the pane is said as the keyboard comes into it.
    setAccessibleName(m_title->text());
    exposeAsGroup(this);
    connect(m_helpButton, &QAbstractButton::clicked, this, [this] { setHelping(true); });

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 10);
    header->setSpacing(8);
    header->addLayout(titles, 1);
    header->addWidget(m_helpButton, 0, Qt::AlignTop);

    m_tabs = new SegmentedControl(tabLabels(), textStyleFont(TextStyle::Subheadline, QFont::Medium),
                                  SegmentedControl::Look::Tabs, this);
    m_tabs->setAccessibleName(u"Section"_s);
    connect(m_tabs, &SegmentedControl::activated, this, [this](int index) {
        const AIPaneTab picked = WireEnumTraits<AIPaneTab>::cases[index].value;
        setTab(picked);
        Q_EMIT tabPicked(picked);
    });
    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(16, 0, 16, 12);
    tabRow->addWidget(m_tabs);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addLayout(tabRow);
    column->addWidget(new Divider(this));
    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    column->addLayout(m_contentLayout, 1);

    m_stay.setSingleShot(true);
    m_stay.setInterval(std::chrono::seconds(1));
    connect(&m_stay, &QTimer::timeout, this, &AIPane::tellEmptyState);

    connect(&ctx.store, &Store::proposalChanged, this, &AIPane::refreshUpdatesBody);
    connect(&ctx.router, &PaneRouter::aiSetupOpenChanged, this, &AIPane::refreshUpdatesBody);
    // The content waits for the host's tab (or for the pane to show): a tab
    // built only to be replaced would read the service for nothing.
}

void AIPane::setTab(AIPaneTab tab)
{
    if (tab == m_tab && m_built)
        return;
    const bool entered = m_built;
    m_tab = tab;
    m_tabs->setCurrentIndex(tabIndex(tab));
    showContent();
    // The keyboard stays on the tabs, and Tab passes the empty state's words
    // by: a reader entering the tab hears them here, once the inbox above
    // them has shown that no task waits there either, and once the tab has
    // been stayed on, not passed on the way to the next.
    m_emptyToTell = entered && m_updatesShows == UpdatesShows::Empty;
    if (m_emptyToTell)
        m_stay.start();
}

void AIPane::inboxLoaded(bool waiting)
{
    m_inboxLoaded = true;
    const bool lastAnswered = std::exchange(m_tasksWaiting, waiting) && !waiting;
    if (auto *empty = qobject_cast<UpdatesEmptyPanel *>(m_updatesBody.data()))
        empty->setTasksWaiting(waiting);
    // The last waiting task answered here: the tab's empty state shows now,
    // and is heard in the answer's own notice, after what became of the task.
    if (lastAnswered && !emptyStateAfterAnswer().isEmpty())
        return;
    tellEmptyState();
}

QString AIPane::emptyStateAfterAnswer() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (m_tasksWaiting || m_updatesShows != UpdatesShows::Empty || !focus || !isAncestorOf(focus))
        return {};
    return UpdatesHelp::emptyTitle + u". "_s + UpdatesHelp::emptyBody;
}

void AIPane::tellEmptyState()
{
    if (!m_emptyToTell || m_stay.isActive() || (m_inbox && !m_inboxLoaded))
        return;
    m_emptyToTell = false;
    if (m_tasksWaiting || m_updatesShows != UpdatesShows::Empty)
        return;
    announceText(this, UpdatesHelp::emptyTitle + u". "_s + UpdatesHelp::emptyBody);
}

void AIPane::showEvent(QShowEvent *event)
{
    if (!m_built)
        showContent();
    QWidget::showEvent(event);
}

void AIPane::setHelping(bool helping)
{
    if (helping != m_helping) {
        m_helping = helping;
        if (m_built && m_tab == AIPaneTab::Briefing)
            showContent();
    }
    // Opened by a click on a button that takes no focus, the page would
    // leave the keyboard outside it, where Escape does not reach it; asked
    // for again while it shows, the keyboard goes back to it all the same.
    if (auto *help = qobject_cast<EscapeLeaves *>(m_content.data()); help && helping)
        QMetaObject::invokeMethod(help, &EscapeLeaves::takeKeyboard, Qt::QueuedConnection);
}

void AIPane::setInboxPane(PanelFactory factory)
{
    m_inbox = std::move(factory);
    if (m_built && m_tab == AIPaneTab::Updates)
        showContent();
}

void AIPane::setReviewPane(ReviewFactory factory)
{
    m_review = std::move(factory);
    if (m_built && m_tab == AIPaneTab::Updates)
        showContent();
}

void AIPane::setCreditsPanel(PanelFactory factory)
{
    m_credits = std::move(factory);
    if (m_built && m_tab == AIPaneTab::Credits)
        showContent();
}

void AIPane::setTunePanel(PanelFactory factory)
{
    m_tune = std::move(factory);
    if (m_built && m_tab == AIPaneTab::Tune)
        showContent();
}

void AIPane::setBriefingHistory(BriefingPanel::PageFactory history, BriefingPanel::PageFactory past)
{
    m_history = std::move(history);
    m_past = std::move(past);
    if (BriefingPanel *panel = briefingPanel())
        panel->setHistoryPage(m_history, m_past);
}

void AIPane::setBriefedTasks(BriefedTasks *briefed)
{
    m_briefed = briefed;
    if (BriefingPanel *panel = briefingPanel())
        panel->setBriefedTasks(m_briefed);
}

void AIPane::setFocusTest(BriefingPanel::FocusTest test)
{
    m_focused = std::move(test);
    if (BriefingPanel *panel = briefingPanel())
        panel->setFocusTest(m_focused);
}

void AIPane::setStampFormat(BriefingPanel::StampFormat format)
{
    m_stamp = std::move(format);
    if (BriefingPanel *panel = briefingPanel())
        panel->setStampFormat(m_stamp);
}

BriefingPanel *AIPane::briefingPanel() const
{
    return qobject_cast<BriefingPanel *>(m_content.data());
}

void AIPane::showContent()
{
    m_built = true;
    m_helpButton->setVisible(m_tab == AIPaneTab::Briefing);
    // A tab turned under the keyboard (an update arriving while it works in
    // Briefings) keeps it in the pane, on the tabs that say where it is now;
    // left to Qt, it would fall out of the pane with the view it was in.
    const bool hadKeyboard = m_content && m_content->isAncestorOf(window()->focusWidget());
    // Each visit starts from scratch: the view that was there goes, with its requests' results.
    if (m_content) {
        m_content->hide();
        m_contentLayout->removeWidget(m_content);
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_updatesBody = nullptr;
    m_updatesLayout = nullptr;
    m_updatesShows = UpdatesShows::Nothing;
    m_reviewed.reset();
    m_inboxLoaded = false;
    m_tasksWaiting = false;
    m_emptyToTell = false;
    m_stay.stop();

    QWidget *content = nullptr;
    switch (m_tab) {
    case AIPaneTab::Briefing:
        content = briefingContent();
        break;
    case AIPaneTab::Updates:
        content = updatesContent();
        break;
    case AIPaneTab::Credits:
        content = m_credits ? m_credits(this) : new QWidget(this);
        break;
    case AIPaneTab::Tune:
        content = m_tune ? m_tune(this) : new QWidget(this);
        break;
    }
    m_content = content;
    m_contentLayout->addWidget(content, 1);
    if (hadKeyboard && m_tabs->isVisibleTo(window()))
        m_tabs->setFocus(Qt::OtherFocusReason);
}

QWidget *AIPane::briefingContent()
{
    if (!m_helping) {
        // Given all its parts at once, the panel builds its first page once.
        return new BriefingPanel(m_ctx, {m_history, m_past, m_focused, m_stamp, m_briefed}, this);
    }
    // By Escape or by the back link: the page and the link go, and the
    // keyboard is back where the page was opened from, not wherever Qt
    // puts it when its widget is deleted.
    const auto leave = [this] {
        if (!m_helping)
            return;
        setHelping(false);
        if (m_helpButton->isVisible())
            m_helpButton->setFocus(Qt::OtherFocusReason);
    };
    auto *help = new EscapeLeaves(leave, this);
    help->setObjectName(u"briefingHelp"_s);
    auto *column = new QVBoxLayout(help);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *back = backRow(u"Back to your briefing"_s, leave, help);
    auto *view = new BriefingHelpView(false, help);
    column->addWidget(back);
    column->addWidget(view, 1);
    view->showUnder(back->findChild<QPushButton *>(u"back"_s), help, m_helpButton->accessibleName());
    return help;
}

QWidget *AIPane::updatesContent()
{
    auto *updates = new QWidget(this);
    updates->setObjectName(u"updates"_s);
    auto *column = new QVBoxLayout(updates);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The shared inbox is always on this tab, above whatever else it shows.
    // Many waiting tasks scroll in their own area, so the review below keeps
    // room for its lines and buttons; a short inbox takes only what it needs.
    auto *holder = new QWidget;
    auto *inboxRow = new QHBoxLayout(holder);
    inboxRow->setContentsMargins(16, 10, 16, 0);
    QWidget *inbox = m_inbox ? m_inbox(holder) : new QWidget(holder);
    inbox->setObjectName(u"inbox"_s);
    inboxRow->addWidget(inbox);
    auto *inboxArea = new FittedScrollArea(holder, updates);
    inboxArea->setObjectName(u"inboxArea"_s);
    column->addWidget(inboxArea, 1);
    m_inboxHolder = holder;
    m_inboxArea = inboxArea;
    m_updatesLayout = new QVBoxLayout;
    m_updatesLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_updatesLayout, 2);
    m_content = updates;
    refreshUpdatesBody();
    return updates;
}

void AIPane::refreshUpdatesBody()
{
    if (!m_built || m_tab != AIPaneTab::Updates || !m_updatesLayout)
        return;
    const std::optional<Proposal> &proposal = m_ctx.store.proposal();
    const UpdatesShows shows = proposal ? UpdatesShows::Review
        : m_ctx.router.aiSetupOpen()    ? UpdatesShows::SetUp
                                        : UpdatesShows::Empty;
    // The same proposal keeps its review (and what the user marked in it).
    const bool sameReview = proposal && m_reviewed && *m_reviewed == proposal->createdAt;
    if (shows == m_updatesShows && (shows != UpdatesShows::Review || sameReview))
        return;
    QWidget *updates = m_updatesLayout->parentWidget();
    // The waiting tasks come back to their own area before a review that held them goes.
    if (m_inboxHolder && m_inboxArea && m_inboxArea->widget() != m_inboxHolder) {
        m_inboxHolder->setParent(nullptr);
        m_inboxArea->setWidget(m_inboxHolder);
        m_inboxArea->show();
    }
    // The user's press that swaps the guide and the empty panel goes with
    // the part it was in: the keyboard follows to the part that replaces it.
    const QWidget *focus = QApplication::focusWidget();
    const bool keyboardWasInBody = focus && m_updatesBody && m_updatesBody->isAncestorOf(focus);
    if (m_updatesBody) {
        m_updatesBody->hide();
        m_updatesLayout->removeWidget(m_updatesBody);
        m_updatesBody->setParent(nullptr);
        m_updatesBody->deleteLater();
    }
    m_updatesShows = shows;
    m_reviewed.reset();
    QWidget *body = nullptr;
    switch (shows) {
    case UpdatesShows::Review: {
        m_reviewed = proposal->createdAt;
        const std::optional<QDateTime> createdAt = proposal->createdAt;
        OnLater onLater = m_onLater;
        // One scroll for the tab: the tasks go above the review's lines.
        QWidget *lead = m_inboxArea ? m_inboxArea->takeWidget() : nullptr;
        body = m_review ? m_review(
                              *proposal, [onLater, createdAt] { onLater(createdAt); }, lead, updates)
                        : new QWidget(updates);
        body->setObjectName(u"review"_s);
        if (lead && !lead->parentWidget())
            m_inboxArea->setWidget(lead);
        else if (m_inboxArea)
            m_inboxArea->hide();
        break;
    }
    case UpdatesShows::SetUp: {
        body = new QWidget(updates);
        body->setObjectName(u"setUp"_s);
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        PaneRouter &router = m_ctx.router;
        QWidget *back = backRow(u"Back to your updates"_s, [&router] { router.setAiSetupOpen(false); }, body);
        auto *guide = new McpSetupHelpView(m_onOpen, body);
        column->addWidget(back);
        column->addWidget(guide, 1);
        guide->showUnder(back->findChild<QPushButton *>(u"back"_s), body, McpSetupHelp::button);
        break;
    }
    case UpdatesShows::Empty: {
        PaneRouter &router = m_ctx.router;
        auto *empty = new UpdatesEmptyPanel([&router] { router.setAiSetupOpen(true); }, m_onPeople, updates);
        empty->setTasksWaiting(m_tasksWaiting);
        body = empty;
        body->setObjectName(u"empty"_s);
        break;
    }
    case UpdatesShows::Nothing:
        return;
    }
    m_updatesBody = body;
    m_updatesLayout->addWidget(body, 1);
    if (keyboardWasInBody && (shows == UpdatesShows::SetUp || shows == UpdatesShows::Empty)) {
        QWidget *landing = shows == UpdatesShows::SetUp
            ? body->findChild<QPushButton *>(u"back"_s)
            : static_cast<QWidget *>(static_cast<UpdatesEmptyPanel *>(body)->setUpButton());
        body->show(); // not left to the layout's next turn: focus needs it shown
        if (landing)
            landing->setFocus(Qt::OtherFocusReason);
    }
    // A review shares the tab's height with the waiting tasks; the empty
    // panel only centres a short message, so the tasks come first there and
    // show whole while the column has room for them.
    if (auto *column = qobject_cast<QBoxLayout *>(updates->layout()))
        column->setStretchFactor(m_updatesLayout, shows == UpdatesShows::Empty ? 0 : 2);
}

namespace {

void styleBackButton(QPushButton *button, const Palette &colours)
{
    styleButton(button, ButtonLook::Link, ButtonSize::Small, colours, colours.accent);
    button->setIcon(Icons::tinted(u"chevron.left", 12, colours.accent));
}

} // namespace

QWidget *AIPane::backRow(const QString &text, std::function<void()> back, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(u"backRow"_s);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 0);
    const Palette &colours = paletteOf(*parent);
    QPushButton *button = makeButton(text, ButtonLook::Link, ButtonSize::Small, bar);
    button->setObjectName(u"back"_s);
    styleBackButton(button, colours);
    connect(button, &QPushButton::clicked, bar, [back = std::move(back)] { back(); });
    row->addWidget(button);
    row->addStretch(1);
    return bar;
}

void AIPane::applyColours()
{
    const Palette &colours = paletteOf(*this);
    setTextColour(m_title, colours.text);
    setTextColour(m_subtitle, colours.muted);
    if (m_content) {
        for (QPushButton *back : m_content->findChildren<QPushButton *>(u"back"_s))
            styleBackButton(back, colours);
    }
}

void AIPane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

} // namespace orvella
