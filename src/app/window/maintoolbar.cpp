/*
 * Lays out the window's toolbar and keeps its buttons true to the state behind them. Presses go
 * out to the router, the hooks, the window state or the store; the follow functions listen for
 * change signals and set labels, tooltips and checks from that state. The constructor creates the
 * buttons, connects the signals and then runs the follow functions once by hand. Icons are pixmaps
 * in fixed colours, so they are drawn anew when the palette or the proposal changes.
 */
#include "app/window/maintoolbar.h"

#include "kit/controls/keyboardmenu.h"

#include "app/context/panerouter.h"
#include "app/context/windowcontext.h"
#include "app/window/busytoolbutton.h"
#include "app/window/mainwindowstate.h"
#include "app/window/toolbartexts.h"
#include "kit/controls/keyboardmenu.h"
#include "kit/controls/roleaccess.h"
#include "kit/drawing/icons.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// paintOwnSymbol draws with coordinates made for a box of this size, so changing the number alone
// would leave its symbols small or cut off.
constexpr int symbolSize = 16;

// Line drawings of the few symbols the kit's icon table lacks, in a 16-unit box.
bool paintOwnSymbol(QPainter &painter, QStringView symbol, const QColor &colour)
{
    QPen pen(colour, 1.5);
    // Round caps also make the wand's two single points show as round dots as wide as the pen.
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (symbol == u"plus") {
        painter.drawLine(QPointF(8, 3), QPointF(8, 13));
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
    } else if (symbol == u"person.2") {
        painter.drawEllipse(QPointF(6, 5.5), 2.2, 2.2);
        // Qt counts arc angles in sixteenths of a degree, from three o'clock and anticlockwise:
        // 180 * 16 is the upper half of the ellipse, here shoulders that peak at y = 9 and end at
        // y = 13.
        painter.drawArc(QRectF(2, 9, 8, 8), 0, 180 * 16);
        painter.drawEllipse(QPointF(11, 5.5), 2, 2);
        painter.drawArc(QRectF(8.5, 9, 6, 7), 0, 180 * 16);
    } else if (symbol == u"wand.and.stars") {
        painter.drawLine(QPointF(3, 13), QPointF(10, 6));
        painter.drawLine(QPointF(12, 2), QPointF(12, 5));
        painter.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
        painter.drawPoint(QPointF(14, 8));
        painter.drawPoint(QPointF(7, 3));
    } else {
        // Nothing is drawn for a name not known here. toolbarIcon does not look at the answer, so
        // a misspelt symbol gives an empty icon, not an error.
        return false;
    }
    return true;
}

// Our own drawing in the wanted colour, crisp at the screen's scale.
QIcon toolbarIcon(QStringView symbol, const QColor &colour, qreal scale)
{
    // At a scale of 2 this is 32 by 32 pixels. With the ratio set before the painter opens,
    // drawing still goes by the 16-unit box.
    QPixmap pixmap(QSize(symbolSize, symbolSize) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The kit's table is asked first, so a symbol added there takes the place of the drawing
    // above.
    if (Icons::contains(symbol))
        Icons::paint(painter, symbol, QRectF(0, 0, symbolSize, symbolSize), colour);
    else
        paintOwnSymbol(painter, symbol, colour);
    return QIcon(pixmap);
}

// The text must end in a zero, as no length is given and the reading goes on until one is found.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

MainToolbar::MainToolbar(const WindowContext &context, MainWindowState &state, Hooks hooks, QWidget *parent)
    : QToolBar(parent)
    , m_context(context)
    , m_state(state)
    , m_hooks(std::move(hooks))
{
    setObjectName(u"mainToolbar"_s);
    // The user cannot move, float or rearrange the items.
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(symbolSize, symbolSize));
    setContextMenuPolicy(Qt::PreventContextMenu);

    addWidget(buildShowPicker());
    m_statusLane = new QWidget(this);
    m_statusLane->setObjectName(u"statusLane"_s);
    // The lane takes the spare width, which pushes whatever is added after it to the far end of
    // the toolbar.
    m_statusLane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(m_statusLane);

    // New Task and Smart Add belong together.
    m_newTask = new QAction(s(ToolbarTexts::newTask), this);
    m_newTask->setObjectName(u"newTask"_s);
    m_newTask->setToolTip(s(ToolbarTexts::newTaskHelp));
    m_newTask->setShortcut(QKeySequence::New);
    m_newTask->setShortcutContext(Qt::WindowShortcut);
    connect(m_newTask, &QAction::triggered, this, &MainToolbar::newTask);
    addAction(m_newTask);
    // The toolbar makes a button for the action when it is added, so it can be asked for only
    // after addAction.
    if (auto *button = qobject_cast<QToolButton *>(widgetForAction(m_newTask))) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // A toolbar keeps its action buttons out of the Tab chain; this one
        // is the window's most used command.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAccessibleName(m_newTask->text());
    }

    m_smartAdd = new BusyToolButton(this);
    m_smartAdd->setObjectName(u"smartAdd"_s);
    m_smartAdd->setText(s(ToolbarTexts::smartAdd));
    m_smartAdd->setToolTip(s(ToolbarTexts::smartAddHelp));
    m_smartAdd->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_smartAdd->setAutoRaise(true);
    connect(m_smartAdd, &QToolButton::clicked, this, [this] {
        // A press while the state is busy does nothing, and a hook that was not given is passed
        // over.
        if (m_hooks.smartAdd && !m_state.smartBusy())
            m_hooks.smartAdd();
    });
    addWidget(m_smartAdd);
    addSeparator();

    // The label for no proposal, until followProposal at the end of the constructor puts in the
    // one that fits the store, with its tooltip.
    m_ai = addButton(ToolbarTexts::aiLabel(std::nullopt), QString(), Qt::ToolButtonTextBesideIcon);
    m_ai->setObjectName(u"aiAssistant"_s);
    connect(m_ai, &QToolButton::clicked, this, &MainToolbar::openAI);
    m_people = addButton(s(ToolbarTexts::people), s(ToolbarTexts::peopleHelp), Qt::ToolButtonTextBesideIcon);
    m_people->setObjectName(u"people"_s);
    connect(m_people, &QToolButton::clicked, this, &MainToolbar::openPeople);

    m_refresh = addButton(s(ToolbarTexts::refresh), QString(), Qt::ToolButtonIconOnly);
    m_refresh->setObjectName(u"refresh"_s);
    connect(m_refresh, &QToolButton::clicked, this, &MainToolbar::refresh);

    m_settings =
        addButton(s(ToolbarTexts::settingsMenu), s(ToolbarTexts::settingsMenu), Qt::ToolButtonIconOnly);
    m_settings->setObjectName(u"settingsMenu"_s);
    auto *menu = new QMenu(m_settings);
    m_settingsMenu = menu;
    // The lambdas hold on to the router itself, not to this local name, so it has to outlive the
    // menu.
    PaneRouter &router = m_context.router;
    // Chosen here, a pane takes the keyboard as its shortcut gives it.
    menu->addAction(s(ToolbarTexts::connections), this, [&router] { router.askFor(PaneScreen::Connections); });
    menu->addAction(s(ToolbarTexts::rules), this, [&router] { router.askFor(PaneScreen::Rules); });
    menu->addAction(s(ToolbarTexts::settings), this, [this] {
        if (m_hooks.openSettings)
            m_hooks.openSettings();
    });
    opensMenu(m_settings, menu);

    // Made without words: followPaneOpen gives the label, the accessible name and the tooltip,
    // which depend on whether the pane is open.
    m_details = addButton(QString(), QString(), Qt::ToolButtonIconOnly);
    m_details->setObjectName(u"details"_s);
    connect(m_details, &QToolButton::clicked, this, [this] { m_state.setPaneOpen(!m_state.paneOpen()); });

    Store &store = m_context.store;
    connect(&m_context.listView, &ListViewState::showAllChanged, this, &MainToolbar::followShowAll);
    connect(&store, &Store::proposalChanged, this, &MainToolbar::followProposal);
    connect(&store, &Store::isLoadingChanged, this, &MainToolbar::followLoading);
    connect(&store, &Store::lastRefreshChanged, this, &MainToolbar::followLoading);
    connect(&m_state, &MainWindowState::paneOpenChanged, this, &MainToolbar::followPaneOpen);
    connect(&m_state, &MainWindowState::smartBusyChanged, this,
            [this] { m_smartAdd->setBusy(m_state.smartBusy()); });
    // These come last because followProposal goes on to applyIcons, which touches the buttons
    // without checking that they exist. A button added to applyIcons must be created above this
    // line.
    followShowAll();
    followProposal();
    followLoading();
    followPaneOpen();
    m_smartAdd->setBusy(m_state.smartBusy());
}

QToolButton *MainToolbar::smartAddButton() const
{
    return m_smartAdd;
}

// Makes the two-part choice between today and all. Neither half is checked here; followShowAll
// does that from the state.
QWidget *MainToolbar::buildShowPicker()
{
    auto *picker = new QWidget(this);
    picker->setObjectName(u"showPicker"_s);
    picker->setAccessibleName(s(ToolbarTexts::show));
    picker->setToolTip(s(ToolbarTexts::showHelp));
    exposeAsGroup(picker);
    auto *layout = new QHBoxLayout(picker);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_show = new QButtonGroup(picker);
    // Exclusive also means that a click on the checked half cannot uncheck it, so one of the two
    // stays chosen.
    m_show->setExclusive(true);
    // Each half is paired with the showAll value it writes: false for today, true for all.
    for (auto [text, value] : {std::pair {ToolbarTexts::today, false}, std::pair {ToolbarTexts::all, true}}) {
        auto *segment = new QToolButton(picker);
        segment->setText(s(text));
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        segment->setToolTip(s(ToolbarTexts::showHelp));
        exposeAsChoice(segment);
        layout->addWidget(segment);
        m_show->addButton(segment);
        (value ? m_all : m_today) = segment;
        // The style sheet in styleShowPicker finds the halves by these names to round their outer
        // corners, so the two places must change together.
        segment->setObjectName(value ? u"all"_s : u"today"_s);
        // The arrow keys are handled in eventFilter, which knows the halves by the pointers stored
        // just above.
        segment->installEventFilter(this);
        connect(segment, &QToolButton::clicked, this,
                [this, value = value] { m_context.listView.setShowAll(value); });
    }
    return picker;
}

// Makes a button, adds it at the toolbar's current end and returns it. The text doubles as the
// accessible name, which an icon-only button needs since its text is not drawn; a caller passing
// empty text has to name the button later.
QToolButton *MainToolbar::addButton(const QString &text, const QString &help, Qt::ToolButtonStyle style)
{
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setToolTip(help);
    button->setAccessibleName(text);
    button->setToolButtonStyle(style);
    button->setAutoRaise(true);
    addWidget(button);
    return button;
}

void MainToolbar::newTask()
{
    // The old draft and its notice are cleared before the form is asked for, so a new task does
    // not start from what a smart add left behind.
    m_state.setSmartDraft(std::nullopt);
    m_state.setSmartNotice(std::nullopt);
    m_state.askForDraft();
}

void MainToolbar::openAI()
{
    // The tab is chosen before the pane is asked for, so the pane comes up on the one that goes
    // with the proposal.
    m_state.setAiTab(ToolbarTexts::aiTab(m_context.store.proposal()));
    m_context.router.askFor(PaneScreen::AI);
    m_state.setPaneOpen(true);
}

void MainToolbar::openPeople()
{
    m_context.router.askFor(PaneScreen::People);
    m_state.setPaneOpen(true);
}

void MainToolbar::refresh()
{
    // The toolbar's refresh never announces what changed elsewhere.
    spawn(this, m_context.store.refresh(false));
}

void MainToolbar::changeEvent(QEvent *event)
{
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyIcons();
}

void MainToolbar::followShowAll()
{
    // setChecked sends no clicked signal, so the state is not written back, and the exclusive
    // group unchecks the other half by itself.
    const QSignalBlocker blocker(m_show);
    QToolButton *chosen = m_context.listView.showAll() ? m_all : m_today;
    QToolButton *other = chosen == m_all ? m_today : m_all;
    chosen->setChecked(true);
    // A choice of two is one stop for Tab, on the chosen one, as a radio
    // group is; the arrows change the choice. A choice made elsewhere leaves
    // the keyboard where it is.
    chosen->setFocusPolicy(Qt::TabFocus);
    other->setFocusPolicy(Qt::NoFocus);
}

bool MainToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_today || watched == m_all) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int code = key->key();
        const bool arrow = code == Qt::Key_Left || code == Qt::Key_Right || code == Qt::Key_Up || code == Qt::Key_Down;
        if (arrow && key->modifiers() == Qt::NoModifier) {
            // With two halves, any arrow means the other one: from all to today, from today to
            // all.
            QToolButton *next = watched == m_all ? m_today : m_all;
            // A click goes the way of the mouse, through the clicked handler into the state. The
            // keyboard follows afterwards, as the half it left drops out of the Tab chain.
            next->click();
            next->setFocus(Qt::TabFocusReason);
            // Taken here, so that the button's own handling of arrows does not move the focus a
            // second time.
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

void MainToolbar::followProposal()
{
    const std::optional<Proposal> &proposal = m_context.store.proposal();
    m_ai->setText(ToolbarTexts::aiLabel(proposal));
    m_ai->setAccessibleName(m_ai->text());
    // The agent's name comes from the service: shown as plain text.
    m_ai->setToolTip(u"<qt>"_s + ToolbarTexts::aiHelp(proposal).toHtmlEscaped() + u"</qt>"_s);
    // The tint of the icon and the label depends on the proposal, so a new one needs the icons
    // drawn again.
    applyIcons();
}

void MainToolbar::followLoading()
{
    const Store &store = m_context.store;
    // Disabled while the store loads, so a press cannot ask for a second refresh on top of the
    // first.
    m_refresh->setEnabled(!store.isLoading());
    m_refresh->setToolTip(ToolbarTexts::refreshHelp(store.lastRefresh()));
}

void MainToolbar::followPaneOpen()
{
    const bool open = m_state.paneOpen();
    m_details->setText(ToolbarTexts::detailsLabel(open));
    m_details->setAccessibleName(m_details->text());
    m_details->setToolTip(ToolbarTexts::detailsHelp(open));
}

// Draws every icon in the present palette and at the present scale, then restyles the picker,
// whose colours come from the same palette. Safe to repeat, as nothing builds on the look set
// before.
void MainToolbar::applyIcons()
{
    const Palette &palette = paletteOf(*this);
    const qreal scale = devicePixelRatioF();
    const bool tinted = ToolbarTexts::aiLabelTinted(m_context.store.proposal());
    const QColor normal = palette.text;
    m_newTask->setIcon(toolbarIcon(u"plus", normal, scale));
    m_smartAdd->setIcon(toolbarIcon(u"wand.and.stars", normal, scale));
    m_ai->setIcon(toolbarIcon(u"sparkles", tinted ? palette.ai : normal, scale));
    // Starts from the toolbar's palette, not the button's own: once the label is no longer tinted,
    // the button gets the plain text colour back instead of keeping the old tint.
    QPalette aiColours = this->palette();
    if (tinted)
        aiColours.setColor(QPalette::ButtonText, palette.ai);
    m_ai->setPalette(aiColours);
    m_people->setIcon(toolbarIcon(u"person.2", normal, scale));
    m_refresh->setIcon(toolbarIcon(u"arrow.clockwise", normal, scale));
    m_settings->setIcon(toolbarIcon(u"gearshape", normal, scale));
    m_details->setIcon(toolbarIcon(u"sidebar.right", normal, scale));
    styleShowPicker();
}

void MainToolbar::styleShowPicker()
{
    // The style's own checked look is a shade of the button colour, which the
    // dark set leaves indistinguishable: the chosen half is filled instead.
    const Palette &palette = paletteOf(*this);
    // The ring's sums: unfocused, 1 of border and 3 of padding make 4 above and below, and 1 and
    // 10 make 11 at the sides; focused, 2 and 2, and 2 and 9, come to the same. The today half has
    // no right border, so its 10 of padding there becomes 2 and 8. The line between the halves is
    // the all half's left border. Later rules override earlier ones, so their order counts.
    const QString sheet =
        u"QToolButton { background: %1; color: %2; border: 1px solid %3; padding: 3px 10px; }"
        u"QToolButton:checked { background: %4; color: #ffffff; border-color: %4; }"
        // The keyboard's half, chosen or not, is ringed all round as the
        // other controls are: two pixels of the accent, or of white on the
        // filled half, where the accent would be lost in the fill. The
        // padding gives up what the ring takes, so nothing moves.
        u"QToolButton:focus { border: 2px solid %5; padding: 2px 9px; }"
        u"QToolButton:checked:focus { border-color: #ffffff; }"
        u"QToolButton#today { border-top-left-radius: 6px; border-bottom-left-radius: 6px; border-right: none; }"
        u"QToolButton#today:focus { border-right: 2px solid %5; padding-right: 8px; }"
        u"QToolButton#today:checked:focus { border-right-color: #ffffff; }"
        u"QToolButton#all { border-top-right-radius: 6px; border-bottom-right-radius: 6px; }"_s.arg(
            palette.surface.name(), palette.text.name(), controlEdge(palette).name(),
            selectedFill(palette).name(), palette.accent.name());
    for (QToolButton *segment : {m_today, m_all}) {
        // Qt restyles a widget whenever a sheet is set, even the same one, and each change of
        // proposal leads here. Comparing first spares that work while the colours stand.
        if (segment && segment->styleSheet() != sheet)
            segment->setStyleSheet(sheet);
    }
}

} // namespace orvella
