#include "app/window/windownotices.h"

#include "app/account/settingswindow.h"
#include "app/context/panerouter.h"
#include "app/window/detailcolumn.h"
#include "kit/controls/announcer.h"
#include "store/store.h"

#include <QApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace orvella {

WindowNotices::WindowNotices(Store &store, PaneRouter &router, QWidget *window)
    : QObject(window)
    , m_store(store)
    , m_router(router)
    , m_window(window)
    , m_signedIn(store.hasToken())
{
    connect(&router, &PaneRouter::screenChanged, this, &WindowNotices::followScreen);
    connect(&store, &Store::hasTokenChanged, this, &WindowNotices::followToken);
}

void WindowNotices::followScreen()
{
    if (const std::optional<PaneScreen> screen = m_router.screen())
        announceText(m_window, paneName(*screen));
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
    announceText(m_window, signedIn ? u"Signed in"_s : u"Signed out"_s);
}

} // namespace orvella
