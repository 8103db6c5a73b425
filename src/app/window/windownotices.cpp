#include "app/window/windownotices.h"

#include "app/context/panerouter.h"
#include "app/window/detailcolumn.h"
#include "kit/controls/announcer.h"
#include "store/store.h"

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
    announceText(m_window, signedIn ? u"Signed in"_s : u"Signed out"_s);
}

} // namespace orvella
