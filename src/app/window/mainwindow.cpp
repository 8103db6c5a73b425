#include "app/window/mainwindow.h"

#include "api/apiclient.h"
#include "app/context/alertdialog.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "app/context/panerouter.h"
#include "app/context/raiseddialog.h"
#include "app/editing/itemdetail.h"
#include "app/window/appmenus.h"
#include "app/window/listsnapshot.h"
#include "app/window/maintoolbar.h"
#include "app/window/mainwindowstate.h"
#include "app/window/smartadd.h"
#include "app/window/splitview.h"
#include "app/window/welcomesheet.h"
#include "kit/help/welcomeview.h"
#include "app/window/windowdialogs.h"
#include "app/window/windownotices.h"
#include "app/window/windowoverlays.h"
#include "app/window/windowreactions.h"
#include "app/window/windowtexts.h"
#include "app/window/windowundo.h"
#include "kit/controls/roleaccess.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "platform/copiedtext.h"
#include "platform/spawn.h"
#include "store/store.h"
#include "store/undocenter.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orvella {

namespace {

// The pages sit on the window's background colour of the current scheme.
class WindowBackground : public QStackedWidget
{
public:
    using QStackedWidget::QStackedWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), paletteOf(*this).bg); }
};

// Stands in the detail column until the column itself is plugged in.
QWidget *nothingSelected()
{
    auto *page = new QWidget;
    auto *label = new QLabel(QString::fromUtf16(WindowTexts::nothingSelected), page);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(label);
    return page;
}

} // namespace

MainWindow::MainWindow(const AppContext &app, QWidget *parent)
    : QMainWindow(parent)
    , m_app(app)
    , m_undo(new UndoCenter(undoWindow, this))
    , m_context(WindowContext::of(app, *m_undo))
    , m_state(new MainWindowState(this))
    , m_pages(new WindowBackground(this))
    , m_connected(new QWidget)
    , m_signedOut(new QWidget)
    , m_split(new SplitView(app.preferences, *m_state, app.motion, m_connected))
    , m_overlays(new WindowOverlays(app.store, *m_undo, app.motion, m_connected))
    , m_undoActions(new WindowUndo(app.store, app.listView, *m_undo, this))
    , m_welcome(new WelcomeSheet([this] { spawn(this, m_app.store.dismissWelcome()); }, this))
    , m_toolbar(new MainToolbar(m_context, *m_state,
                                {[this] { smartAdd(); },
                                 [this] {
                                     if (m_commands.openSettings)
                                         m_commands.openSettings();
                                 }},
                                this))
    , m_menus(nullptr)
{
    setObjectName(QStringLiteral("main"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_connected->setObjectName(QStringLiteral("connected"));
    m_signedOut->setObjectName(QStringLiteral("signedOut"));
    m_split->setDetailColumn(nothingSelected());

    auto *connectedLayout = new QVBoxLayout(m_connected);
    connectedLayout->setContentsMargins(0, 0, 0, 0);
    connectedLayout->addWidget(m_split);
    m_pages->addWidget(m_connected);
    m_pages->addWidget(m_signedOut);
    m_pages->setMinimumSize(minimumContentSize);
    exposeAsPlainPane(m_pages);
    setCentralWidget(m_pages);
    resize(defaultSize);
    // The toolbar cannot be hidden or moved by the user.
    setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    m_overlays->setBadgeLane(m_toolbar->statusLane());
    setCommands({});
    m_menus =
        new AppMenus(*menuBar(), app.store, app.listView, app.links, app.clients.baseURL(), m_commands, this);

    new WindowNotices(app.store, app.listView, m_context.router, this);

    connect(m_overlays, &WindowOverlays::undoPressed, m_undoActions, &WindowUndo::undoPressed);
    Store &store = app.store;
    connect(&store, &Store::hasTokenChanged, this, &MainWindow::followToken);
    connect(&store, &Store::needsWelcomeChanged, this, &MainWindow::followWelcome);
    for (auto changed : {&Store::documentChanged, &Store::lastRefreshChanged})
        connect(&store, changed, this, &MainWindow::updateTitle);
    followToken();
}

MainWindow::~MainWindow()
{
    // The dialogs and reactions go before the state they refer to.
    delete m_dialogs;
    delete m_reactions;
}

WindowDialogs *MainWindow::dialogs() const
{
    return m_dialogs;
}

void MainWindow::deleteWithUndo(const Item &item)
{
    m_undoActions->deleteWithUndo(item);
}

void MainWindow::smartAdd()
{
    if (m_state->smartBusy())
        return;
    // The clipboard proper, not the selection; an image holds no text. Only
    // its start is read: whatever size it has, nothing below handles more,
    // and the window answers while its owner sends it.
    m_state->setSmartBusy(true);
    spawn(this, [](QPointer<MainWindow> window) -> QCoro::Task<> {
        const CopiedText copied = co_await readCopiedText(SmartAdd::copiedBytes);
        if (!window)
            co_return;
        window->m_state->setSmartBusy(false);
        // Made before the co_await, not as a conditional in its operand:
        // GCC 12 destroys such a temporary twice inside a coroutine.
        std::optional<QString> kept;
        if (QString start = SmartAdd::keptOfCopied(copied.text); !start.isEmpty())
            kept = std::move(start);
        co_await SmartAdd::run(*window->m_state, window->m_app.clients, std::move(kept), copied.cut);
    }(this));
}

void MainWindow::setCommands(AppCommands commands)
{
    // Without the program's routes the window routes to itself.
    if (!commands.openMainWindow) {
        commands.openMainWindow = [this] {
            show();
            raise();
            activateWindow();
        };
    }
    const auto openPane = [this](PaneScreen screen) {
        return [this, screen] {
            m_commands.openMainWindow();
            m_app.router.askFor(screen);
        };
    };
    if (!commands.openAI)
        commands.openAI = openPane(PaneScreen::AI);
    if (!commands.openRules)
        commands.openRules = openPane(PaneScreen::Rules);
    if (!commands.openConnections)
        commands.openConnections = openPane(PaneScreen::Connections);
    if (!commands.quit)
        commands.quit = [] { QCoreApplication::quit(); };
    // Quitting with an unsaved edit asks first, as desktop programs do.
    commands.quit = [this, quit = std::move(commands.quit)] {
        if (!askBeforeLeaving(Leaving::Quit, quit))
            quit();
    };
    m_commands = std::move(commands);
    if (m_menus)
        m_menus->setCommands(m_commands);
}

void MainWindow::setSignedOutPage(QWidget *page)
{
    m_buildSignedOut = {};
    placeSignedOutPage(page);
}

void MainWindow::placeSignedOutPage(QWidget *page)
{
    const bool current = m_pages->currentWidget() == m_signedOut;
    if (m_signedOut) {
        // Its own sign-in may be what is running now: it goes once that returned.
        m_pages->removeWidget(m_signedOut);
        m_signedOut->hide();
        m_signedOut->deleteLater();
    }
    m_signedOut = page;
    m_signedOutBuilt = false;
    if (!page)
        return;
    m_pages->addWidget(page);
    if (current)
        m_pages->setCurrentWidget(page);
}

void MainWindow::setSignedOutPageBuilder(std::function<QWidget *()> build)
{
    m_buildSignedOut = std::move(build);
    if (m_pages->currentWidget() == m_signedOut)
        buildSignedOutPage();
}

void MainWindow::buildSignedOutPage()
{
    // Each sign-out starts from a new page, not from what the last one was left showing.
    if (!m_buildSignedOut || (m_signedOut && m_signedOutBuilt))
        return;
    placeSignedOutPage(m_buildSignedOut());
    m_signedOutBuilt = true;
}

void MainWindow::setListColumn(QWidget *column)
{
    m_split->setListColumn(column);
    m_overlays->setToastLane(column);
}

void MainWindow::setRowAfterTick(std::function<std::optional<QString>(const QString &)> rowAfterTick)
{
    m_rowAfterTick = std::move(rowAfterTick);
    if (m_reactions)
        m_reactions->setRowAfterTick(m_rowAfterTick);
}

void MainWindow::setListSnapshot(ListSnapshot &snapshot)
{
    m_snapshot = &snapshot;
    if (m_reactions)
        m_reactions->readFrom(snapshot);
}

void MainWindow::setDetailColumn(QWidget *column)
{
    m_split->setDetailColumn(column);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    followWelcome();
}

bool MainWindow::askBeforeLeaving(Leaving leaving, std::function<void()> leave, std::function<void()> stay)
{
    ItemDetail *editor = findChild<ItemDetail *>();
    if (!editor || !m_app.store.hasToken() || !editor->isDirty())
        return false;
    // Asked once: a second Ctrl+Q finds the question up.
    if (m_leaving) {
        m_leaving->raise();
        m_leaving->activateWindow();
        return true;
    }
    m_leaving = askAboutUnsavedEdit(*this, *editor, leaving, std::move(leave), std::move(stay));
    return m_leaving != nullptr;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    const ItemDetail *editor = findChild<ItemDetail *>();
    if (editor && m_app.store.hasToken() && editor->isDirty()) {
        event->ignore();
        hide();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::followToken()
{
    Store &store = m_app.store;
    const bool signedIn = store.hasToken();
    // The reactions and dialogs belong to the signed-in content: they start
    // afresh each time it shows and are gone while it does not.
    delete m_dialogs;
    delete m_reactions;
    // The toolbar and its Ctrl+N belong to the signed-in layout alone.
    m_toolbar->setVisible(signedIn);
    m_toolbar->newTaskAction()->setEnabled(signedIn);
    if (signedIn) {
        // Off the sign-in page first: the page's going would otherwise hand
        // the keyboard to whatever had it before signing out (a side pane's
        // button), told to a reader on the way.
        QWidget *keyboard = focusWidget();
        const bool fromSignIn = keyboard && m_signedOut && m_signedOut->isAncestorOf(keyboard);
        if (fromSignIn)
            keyboard->clearFocus();
        m_pages->setCurrentWidget(m_connected);
        if (m_buildSignedOut && m_signedOutBuilt)
            placeSignedOutPage(nullptr);
        m_reactions = new WindowReactions(store, m_app.listView, m_app.router, *m_state, this);
        if (m_snapshot)
            m_reactions->readFrom(*m_snapshot);
        m_reactions->setRowAfterTick(m_rowAfterTick);
        m_dialogs = new WindowDialogs(store, *m_state, this);
        m_dialogs->setHeld(m_welcome->isVisible());
        connect(m_dialogs, &WindowDialogs::closed, this, &MainWindow::followWelcome);
        spawn(this, store.refreshWelcome());
        if (fromSignIn)
            Q_EMIT signInPageLeftWithKeyboard();
    } else {
        buildSignedOutPage();
        if (m_signedOut)
            m_pages->setCurrentWidget(m_signedOut);
    }
    updateTitle();
}

void MainWindow::updateTitle()
{
    const Store &store = m_app.store;
    std::optional<QString> subtitle;
    if (store.hasToken()) {
        const QDateTime now = m_app.clock.now();
        subtitle = WindowTexts::subtitle(store.dueCount(now), store.overdueCount(now));
    }
    setWindowTitle(WindowTexts::title(subtitle));
}

void MainWindow::followWelcome()
{
    const bool wanted = m_app.store.needsWelcome().value_or(false);
    if (!wanted) {
        if (m_welcome->isVisible())
            Q_EMIT welcomeLeaving();
        m_welcome->hide();
        if (m_dialogs)
            m_dialogs->setHeld(false);
        return;
    }
    // One dialog at a time: the welcome waits for a question already up
    // (a conflict to answer), and holds the others back while it shows.
    if (m_dialogs && m_dialogs->current())
        return;
    // A sheet needs its window on screen; showing the window brings it.
    if (isVisible() && !m_welcome->isVisible()) {
        if (m_dialogs)
            m_dialogs->setHeld(true);
        // The sheet offers the free credit only once the account is known to
        // hold one: until the balance answers, and if it never does, it
        // claims nothing.
        m_welcome->view()->setCreditHeld(false);
        spawn(this, [](QPointer<MainWindow> window) -> QCoro::Task<> {
            const ClientFactory *clients = &window->m_app.clients;
            bool held = false;
            try {
                const std::unique_ptr<APIClient> client = co_await clients->make();
                held = (co_await client->credits(std::nullopt)).credits.total() > 0;
            } catch (...) {
                qCWarning(lcApp).noquote() << "reading the credits for the welcome failed:" << loggedReason();
            }
            if (window)
                window->m_welcome->view()->setCreditHeld(held);
        }(this));
        m_welcome->open();
        m_welcome->activateWindow();
        RaisedDialog::takeKeyboardOnceShown(*m_welcome);
    }
}

} // namespace orvella
