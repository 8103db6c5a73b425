#include "app/window/detailcolumn.h"

#include "app/account/sendtaskpopover.h"
#include "app/ai/aipane.h"
#include "app/context/windowcontext.h"
#include "app/editing/draftpane.h"
#include "app/editing/draftseed.h"
#include "app/editing/itemdetail.h"
#include "app/window/mainwindowstate.h"
#include "app/window/panelanding.h"
#include "kit/chrome/paneheading.h"
#include "kit/controls/announcer.h"
#include "kit/controls/readablestop.h"
#include "app/window/windowtexts.h"
#include "kit/controls/divider.h"
#include "kit/controls/secondclickguard.h"
#include "kit/drawing/icons.h"
#include "kit/drawing/symbolview.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "store/store.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr char16_t pickSomething[] = u"Pick something on the left to see its details.";
constexpr char16_t backLabel[] = u"Back";
constexpr char16_t backToSetup[] = u"Back to the setup steps";
constexpr char16_t backToTask[] = u"Back to the selected task";

// The way out of a side pane: the chevron at a size a pointer finds, in the
// accent of the scheme shown.
class BackButton : public QToolButton
{
public:
    static constexpr int side = 28;
    static constexpr int symbol = 16;

    explicit BackButton(QWidget *parent)
        : QToolButton(parent)
    {
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        setAutoRaise(true);
        setFixedSize(side, side);
        setIconSize(QSize(symbol, symbol));
        setCursor(Qt::PointingHandCursor);
        tint();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QToolButton::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            tint();
    }

private:
    void tint() { setIcon(Icons::tinted(u"chevron.left", symbol, paletteOf(*this).accent)); }
};

size_t slot(PaneScreen screen)
{
    return size_t(screen);
}

QWidget *emptyState(const QString &symbol, const QString &title, const QString &description)
{
    auto *view = new QWidget;
    view->setObjectName(u"emptyState"_s);
    auto *layout = new QVBoxLayout(view);
    layout->setSpacing(8);
    layout->addStretch();
    auto *icon = new SymbolView(symbol, 40, &Palette::faint, view);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *heading = new QLabel(title, view);
    heading->setObjectName(u"emptyTitle"_s);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(textStyleFont(TextStyle::Title3, QFont::DemiBold));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto *text = new QLabel(description, view);
    text->setObjectName(u"emptyDescription"_s);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(text);
    layout->addStretch();
    return view;
}

} // namespace

QString paneName(PaneScreen screen)
{
    switch (screen) {
    case PaneScreen::Connections:
        return u"Connections"_s;
    case PaneScreen::Rules:
        return u"Rules"_s;
    case PaneScreen::AI:
        return u"AI Assistant"_s;
    case PaneScreen::People:
        return u"People"_s;
    }
    return {};
}

QWidget *placeholderPane(PaneScreen screen)
{
    QWidget *view = emptyState(u"sidebar.right"_s, paneName(screen), QString());
    view->setObjectName(u"placeholderPane"_s);
    return view;
}

DetailColumn::DetailColumn(const WindowContext &context, MainWindowState &state,
                           std::function<void(const Item &)> onDelete, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_state(state)
    , m_onDelete(std::move(onDelete))
    , m_layout(new QVBoxLayout(this))
    , m_secondClicks(new SecondClickGuard(*this))
    , m_landing(new PaneLanding([this] { return paneFirstStop(); }, this))
{
    setObjectName(u"detailColumn"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    for (PaneScreen screen : {PaneScreen::Connections, PaneScreen::Rules, PaneScreen::AI, PaneScreen::People})
        m_factories[slot(screen)] = [screen](DetailColumn &) {
            return placeholderPane(screen);
        };

    for (auto changed : {&MainWindowState::draftOpenChanged, &MainWindowState::smartDraftChanged})
        connect(&m_state, changed, this, &DetailColumn::rebuild);
    connect(&m_state, &MainWindowState::draftAskedFor, this, [this] {
        if (DraftPane *form = draftPane())
            form->takeKeyboard();
    });
    // A later Smart Add with the same title keeps the open form, but its notice is the new one.
    connect(&m_state, &MainWindowState::smartNoticeChanged, this, [this] {
        if (DraftPane *form = draftPane(); form && m_state.smartDraft())
            form->setNotice(m_state.smartNotice());
    });
    PaneRouter &router = m_context.router;
    connect(&router, &PaneRouter::screenChanged, this, &DetailColumn::rebuild);
    connect(&router, &PaneRouter::screenAskedFor, this, &DetailColumn::takeKeyboardInto);
    connect(&router, &PaneRouter::aiSetupOpenChanged, this, &DetailColumn::followBackHelp);
    Store &store = m_context.store;
    connect(&m_context.listView, &ListViewState::selectionChanged, this, &DetailColumn::followDocument);
    connect(&store, &Store::documentChanged, this, &DetailColumn::followDocument);
    // A control that turns busy ("Applying…", "Asking…") or goes away hands
    // the keyboard to the next one in the window's chain; past the column's
    // last control that is the list's Today/All picker, where the next arrow
    // key changes the list. The keyboard goes to the list instead.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (!old || !m_content || !m_content->isAncestorOf(old) || (now && m_content->isAncestorOf(now)))
            return;
        // Moved on by the user (Tab, a click) it stays where it went.
        const bool lost = !now && QApplication::activeWindow() == window();
        if (lost || !old->isEnabled() || !old->isVisibleTo(window()))
            sendFocusHome(FocusHome::List);
    });
    rebuild();
}

DetailColumn::~DetailColumn() = default;

void DetailColumn::setPaneFactory(PaneScreen screen, PaneFactory factory)
{
    m_factories[slot(screen)] = std::move(factory);
    // A pane shown now comes from its new maker at once.
    if (m_kind == PaneContent::Kind::Screen && m_context.router.screen() == screen) {
        m_key.reset();
        rebuild();
    }
}

DraftPane *DetailColumn::draftPane() const
{
    return qobject_cast<DraftPane *>(m_content.data());
}

ItemDetail *DetailColumn::itemDetail() const
{
    return qobject_cast<ItemDetail *>(m_content.data());
}

DetailColumn::Key DetailColumn::currentKey() const
{
    const std::optional<PaneScreen> &screen = m_context.router.screen();
    const bool hasItem = m_context.store.item(m_context.listView.selection()).has_value();
    const PaneContent::Kind kind = PaneContent::resolve(m_state.draftOpen(), screen.has_value(), hasItem);
    Key key {kind, std::nullopt, std::nullopt};
    if (kind == PaneContent::Kind::Screen)
        key.screen = screen;
    if (kind == PaneContent::Kind::Draft && m_state.smartDraft())
        key.draftTitle = m_state.smartDraft()->title;
    return key;
}

void DetailColumn::rebuild()
{
    const Key key = currentKey();
    if (m_key == key) {
        followDocument();
        return;
    }
    m_key = key;
    m_kind = key.kind;
    m_pane = nullptr;
    m_back = nullptr;
    switch (key.kind) {
    case PaneContent::Kind::Draft:
        present(buildDraft());
        break;
    case PaneContent::Kind::Screen:
        present(buildPaneHost(*key.screen));
        break;
    case PaneContent::Kind::Item:
        present(buildEditor());
        break;
    case PaneContent::Kind::Placeholder:
        present(emptyState(u"sidebar.right"_s, QString::fromUtf16(WindowTexts::nothingSelected),
                           QString::fromUtf16(pickSomething)));
        break;
    }
}

void DetailColumn::present(QWidget *content)
{
    // The window's own focus counts too: while a confirmation is up it is
    // the control that opened it, about to go with the content.
    const bool hadFocus = m_content &&
        (m_content->isAncestorOf(QApplication::focusWidget()) ||
         m_content->isAncestorOf(window()->focusWidget()));
    const FocusHome home = std::exchange(m_nextHome, FocusHome::List);
    const QPointer<QWidget> back = std::exchange(m_returnFromPane, nullptr);
    if (hadFocus && back && !m_content->isAncestorOf(back) && back->isVisibleTo(window()) && back->isEnabled())
        back->setFocus(Qt::OtherFocusReason);
    else if (hadFocus)
        sendFocusHome(home);
    if (m_content) {
        // A double-click on Cancel or Back: its second click would press what shows here next.
        m_secondClicks->contentChanged();
        m_content->hide();
        // The editor waits behind what covers it, holding what the user typed.
        if (m_content == m_editor)
            m_layout->removeWidget(m_editor);
        else
            m_content->deleteLater();
    }
    m_content = content;
    m_layout->addWidget(content);
    content->show();
}

QWidget *DetailColumn::buildDraft()
{
    // The callbacks may run after the form has gone (an add runs to its end):
    // they hold only the window's state, and only while it lives.
    const QPointer<MainWindowState> state(&m_state);
    const QPointer<DetailColumn> self(this);
    DraftSeed seed;
    std::function<void()> onDone;
    std::function<void()> onCancel;
    if (const std::optional<SmartDraft> &draft = m_state.smartDraft()) {
        seed = DraftSeed::fromSmartDraft(*draft, m_state.smartNotice());
        onCancel = [state] {
            if (!state)
                return;
            state->setDraftOpen(false);
            state->setSmartDraft(std::nullopt);
            state->setSmartNotice(std::nullopt);
        };
        onDone = [self, onCancel] {
            if (self)
                self->m_nextHome = FocusHome::QuickAdd;
            onCancel();
        };
    } else {
        seed = DraftSeed::blank(m_state.newTitle(), m_state.newPriority());
        onDone = [state, self] {
            if (!state)
                return;
            if (self)
                self->m_nextHome = FocusHome::QuickAdd;
            state->setDraftOpen(false);
            state->setNewTitle(QString());
            state->setNewPriority(Priority::Medium);
        };
        // The quick-add row keeps its text and priority.
        onCancel = [state] {
            if (state)
                state->setDraftOpen(false);
        };
    }
    seed.titleMax = draftTitleMax;
    seed.sourceMax = draftSourceMax;
    return new DraftPane(m_context, std::move(seed), std::move(onDone), std::move(onCancel));
}

QWidget *DetailColumn::buildPaneHost(PaneScreen screen)
{
    auto *host = new QWidget;
    host->setObjectName(u"paneHost"_s);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(host);
    auto *barLayout = new QHBoxLayout(bar);
    // The symbol sits where the bar's inset puts it; its target reaches round it.
    const int around = (BackButton::side - BackButton::symbol) / 2;
    barLayout->setContentsMargins(12 - around, 8 - around, 12, 8 - around);
    m_back = new BackButton(bar);
    m_back->setObjectName(u"back"_s);
    m_back->setText(QString::fromUtf16(backLabel));
    m_back->setAccessibleName(m_back->text());
    connect(m_back, &QToolButton::clicked, this, &DetailColumn::back);
    barLayout->addWidget(m_back);
    barLayout->addStretch();
    layout->addWidget(bar);
    layout->addWidget(new Divider(host));

    m_pane = m_factories[slot(screen)](*this);
    m_pane->setParent(host);
    layout->addWidget(m_pane, 1);
    followBackHelp();
    host->installEventFilter(this);
    return host;
}

bool DetailColumn::eventFilter(QObject *watched, QEvent *event)
{
    // Escape that nothing in a side pane took for itself gives the keyboard
    // back to the list, as it does from the editor; the pane stays open.
    if (event->type() == QEvent::KeyPress && watched == m_content && m_kind == PaneContent::Kind::Screen) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            sendFocusHome(FocusHome::List);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *DetailColumn::buildEditor()
{
    // One editor for the window's life: its copies belong to the column, so
    // the form, a side pane or a briefing that covers it for a while leaves
    // a half-typed edit as it was; only another item takes them afresh.
    if (m_editor) {
        if (const std::optional<Item> item = m_context.store.item(m_context.listView.selection()))
            m_editor->setItem(*item);
        return m_editor;
    }
    auto *editor = new ItemDetail(m_context, m_onDelete, ItemEditLimits {200, 200, 3});
    m_editor = editor;
    connect(editor, &ItemDetail::focusGivenBack, this, [this] { sendFocusHome(FocusHome::List); });
    // The edited item stays selected while a search or a filter hides it.
    connect(editor, &ItemDetail::holdsTypingChanged, this, [this, editor](bool holds) {
        m_state.setEditedItem(holds && editor->item() ? std::optional(editor->item()->id()) : std::nullopt);
    });
    connect(editor, &ItemDetail::sendRequested, editor, [this, editor](const Item &item) {
        SendTaskPopover::open(m_context, item, editor->sendAnchor());
    });
    if (const std::optional<Item> item = m_context.store.item(m_context.listView.selection()))
        editor->setItem(*item);
    return editor;
}

void DetailColumn::followDocument()
{
    if (currentKey() != m_key) {
        rebuild();
        return;
    }
    // The editor follows the selection also while covered, so another item
    // chosen meanwhile is the one it shows, fresh, when it comes back.
    if (m_editor) {
        if (const std::optional<Item> item = m_context.store.item(m_context.listView.selection()))
            m_editor->setItem(*item);
    }
}

QString DetailColumn::backHelp() const
{
    const PaneRouter &router = m_context.router;
    const bool toSetup = router.screen() == PaneScreen::Connections && router.aiSetupOpen();
    return QString::fromUtf16(toSetup ? backToSetup : backToTask);
}

void DetailColumn::followBackHelp()
{
    if (m_back)
        m_back->setToolTip(backHelp());
}

void DetailColumn::back()
{
    PaneRouter &router = m_context.router;
    if (router.screen() == PaneScreen::Connections && router.aiSetupOpen()) {
        router.setConnectionsAnchor(std::nullopt);
        router.askFor(PaneScreen::AI);
        return;
    }
    router.setAiSetupOpen(false);
    router.setScreen(std::nullopt);
}

void DetailColumn::openFromSetup(McpSetupHelp::Destination destination)
{
    PaneRouter &router = m_context.router;
    router.setConnectionsAnchor(
        destination == McpSetupHelp::Destination::Prompts ? std::optional(u"prompts"_s) : std::nullopt);
    // Asked for by the user's press, which the guide's going takes with it:
    // the keyboard goes into Connections, as from the menu.
    router.askFor(PaneScreen::Connections);
}

void DetailColumn::deferUpdate(std::optional<QDateTime> stamp)
{
    m_state.setDeferredStamp(std::move(stamp));
    m_context.router.setScreen(std::nullopt);
}

void DetailColumn::setFocusHomes(std::function<void()> list, std::function<void()> quickAdd)
{
    m_focusList = std::move(list);
    m_focusQuickAdd = std::move(quickAdd);
}

void DetailColumn::sendFocusHome(FocusHome home)
{
    // With the column out of sight (signed out, the sign-in page shows),
    // the keyboard went to what shows instead: it stays there.
    if (!isVisibleTo(window()))
        return;
    const std::function<void()> &focus = home == FocusHome::QuickAdd ? m_focusQuickAdd : m_focusList;
    if (focus)
        focus();
}

bool DetailColumn::focusNextPrevChild(bool next)
{
    // A control of the column turning busy ("Applying…") hands the keyboard
    // on before it says so: it goes home at once, rather than through the
    // next control in the chain, which a reader would read on the way.
    const QWidget *focus = window()->focusWidget();
    if (focus && !focus->isEnabled() && m_content && m_content->isAncestorOf(focus) && m_focusList &&
        isVisibleTo(window())) {
        sendFocusHome(FocusHome::List);
        return true;
    }
    // A part of the pane hidden with the keyboard in it (a list gone with
    // its last row): the keyboard goes on to the pane's next control, round
    // to its first, and stays in the pane rather than falling to the window.
    if (focus && !focus->isVisibleTo(window()) && m_content && m_content->isAncestorOf(focus) &&
        m_content->isVisibleTo(window())) {
        if (QWidget *stop = paneStopAfter(focus)) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

QWidget *DetailColumn::paneStopAfter(const QWidget *from) const
{
    // In the order Tab takes through the pane.
    bool passed = false;
    for (QWidget *widget = m_content->nextInFocusChain(); widget && widget != m_content;
         widget = widget->nextInFocusChain()) {
        if (widget == from) {
            passed = true;
            continue;
        }
        if (passed && m_content->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) &&
            widget->isEnabled() && widget->isVisibleTo(window()) && !widget->focusProxy())
            return widget;
    }
    return paneFirstStop();
}

void DetailColumn::takeKeyboardInto(PaneScreen screen)
{
    // Asked for while the user works in this window (a shortcut, a toolbar
    // key, a menu), a side pane takes the keyboard, and gives it back on
    // closing. An update that opens the AI pane by itself leaves the keyboard
    // where the user types.
    if (QApplication::activeWindow() != window() || !m_content) {
        announceText(this, paneName(screen));
        return;
    }
    QWidget *from = QApplication::focusWidget();
    // Already there: the keyboard stays where it works in the pane, and the
    // key is answered with the pane's name rather than nothing.
    if (m_content->isAncestorOf(from)) {
        announceText(this, paneName(screen));
        return;
    }
    m_returnFromPane = from && from->window() == window() ? from : nullptr;
    // A pane fills in as it loads (the AI pane's Updates tab its shared
    // tasks above what it shows at once, People and Connections their
    // lists): the keyboard follows onto the first control as it comes.
    m_landing->land(true);
    // A reader names a pane that carries its name as the keyboard enters
    // it; a notice besides would say it twice.
    if (!m_pane || m_pane->accessibleName() != paneName(screen))
        announceText(this, paneName(screen));
}

QWidget *DetailColumn::paneFirstStop() const
{
    if (!m_content)
        return nullptr;
    // Past the pane's heading: its web link and help button say what the
    // pane is, and the user comes to work in what follows.
    const auto firstStop = [this](QWidget *within) -> QWidget * {
        if (!within)
            return nullptr;
        for (QWidget *widget = within->nextInFocusChain(); widget && widget != within;
             widget = widget->nextInFocusChain()) {
            // A control, not the words that say how things stand.
            if (!within->isAncestorOf(widget) || inPaneHeading(widget, m_content) ||
                qobject_cast<ReadableStop *>(widget))
                continue;
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(within) &&
                !widget->focusProxy())
                return widget;
        }
        return nullptr;
    };
    // The pane's first control past its Back bar: in the AI pane the
    // current tab's, while that tab has none yet, the tabs.
    QWidget *stop = nullptr;
    if (auto *ai = m_content->findChild<AIPane *>())
        stop = firstStop(ai->content());
    if (!stop)
        stop = firstStop(m_pane);
    if (!stop)
        stop = firstStop(m_content);
    return stop;
}

void DetailColumn::openPeople()
{
    m_context.router.askFor(PaneScreen::People);
}

} // namespace orvella
