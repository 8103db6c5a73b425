#pragma once

#include <QObject>

class QWidget;

namespace orvella {

class PaneRouter;
class Store;

// Speaks to a screen reader the window's changes that the screen shows but
// no notice of their own tells: a side pane opened, the user signed in or
// out. Each is said once, as it happens.
class WindowNotices : public QObject
{
    Q_OBJECT

public:
    WindowNotices(Store &store, PaneRouter &router, QWidget *window);

private:
    void followScreen();
    void followToken();

    Store &m_store;
    PaneRouter &m_router;
    QWidget *m_window;
    bool m_signedIn;
};

} // namespace orvella
