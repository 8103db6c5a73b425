#include "app/window/windownotices.h"

#include "app/account/settingswindow.h"
#include "app/context/panerouter.h"
#include "app/window/detailcolumn.h"
#include "app/window/toolbartexts.h"
#include "kit/controls/announcer.h"
#include "store/listviewstate.h"
#include "store/store.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

using namespace Qt::StringLiterals;

namespace orvella {

WindowNotices::WindowNotices(Store &store, ListViewState &listView, PaneRouter &router, QWidget *window)
    : QObject(window)
    , m_store(store)
    , m_router(router)
    , m_window(window)
    , m_signedIn(store.hasToken())
{
    m_tokenNotice.setSingleShot(true);
    m_tokenNotice.setInterval(0);
    connect(&m_tokenNotice, &QTimer::timeout, this, &WindowNotices::tellToken);
    connect(&router, &PaneRouter::screenChanged, this, &WindowNotices::followScreen);
    // An update arriving while its pane shows already changes no screen, and is told all the same.
    connect(&router, &PaneRouter::shownAgainByItself, this, &WindowNotices::tellArrival);
    connect(&store, &Store::hasTokenChanged, this, &WindowNotices::followToken);
    // The list that comes with signing in picks its row and fills the
    // editor a turn or two later: the notice waits for that too.
    connect(&store, &Store::documentChanged, this, &WindowNotices::holdTokenNotice);
    connect(&listView, &ListViewState::selectionChanged, this, &WindowNotices::holdTokenNotice);
    // The account's pending update and briefing come after the sign-in
    // itself, and a review among them rebuilds the AI pane once more.
    connect(&store, &Store::finishingSignInChanged, this, [this] {
        if (m_tokenNoticeDue && !m_store.isFinishingSignIn())
            settleTokenNotice();
    });
}

bool WindowNotices::eventFilter(QObject *watched, QEvent *event)
{
    // Widgets added to a shown layout show a turn or more after the change
    // that made them, each showing told to readers: the notice outlasts them.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == m_window)
        holdTokenNotice();
    return false;
}

void WindowNotices::followScreen()
{
    // A pane the program opens by itself (an update arriving, perhaps as the
    // window comes back online) leaves the keyboard where the user works:
    // what is heard is what came, in the words the AI button's help gives,
    // not the name of a pane the user did not ask for.
    if (m_router.showingByItself()) {
        tellArrival();
        return;
    }
    // A pane asked for takes the keyboard and is heard as it enters; the
    // column that takes it says the name where that does not happen.
    if (m_router.asking())
        return;
    if (const std::optional<PaneScreen> screen = m_router.screen())
        announceText(m_window, paneName(*screen));
}

void WindowNotices::tellArrival()
{
    if (m_store.proposal())
        announceText(m_window, ToolbarTexts::aiHelp(m_store.proposal()));
}

void WindowNotices::followToken()
{
    const bool signedIn = m_store.hasToken();
    if (signedIn == m_signedIn)
        return;
    m_signedIn = signedIn;
    // Signed out from the Settings window (or its confirmation), that window
    // tells it in its own words once its page has settled; a notice from
    // this window, behind it, a reader would drop.
    if (!signedIn)
        for (const QWidget *top : QApplication::topLevelWidgets())
            if (const auto *settings = qobject_cast<const SettingsWindow *>(top); settings && settings->tellsSignOut())
                return;
    // The window rebuilds itself for the change, a burst of events amid
    // which a reader drops a notice: it is told once that is out.
    m_tokenNoticeDue = true;
    qApp->installEventFilter(this);
    settleTokenNotice();
}

void WindowNotices::settleTokenNotice()
{
    m_windowChanged = false;
    m_tokenNotice.start();
}

void WindowNotices::holdTokenNotice()
{
    m_windowChanged = m_tokenNoticeDue;
}

void WindowNotices::tellToken()
{
    // Told on the first turn of the loop in which the window did not change.
    if (std::exchange(m_windowChanged, false)) {
        m_tokenNotice.start();
        return;
    }
    if (m_store.isFinishingSignIn())
        return;
    m_tokenNoticeDue = false;
    qApp->removeEventFilter(this);
    announceText(m_window, m_signedIn ? u"Signed in"_s : u"Signed out"_s);
}

} // namespace orvella
