#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace orvella {

class ListViewState;
class PaneRouter;
class Store;

// Speaks to a screen reader the window's changes that the screen shows but
// no notice of their own tells: a side pane opened, the user signed in or
// out. Each is said once, as it happens.
class WindowNotices : public QObject
{
    Q_OBJECT

public:
    WindowNotices(Store &store, ListViewState &listView, PaneRouter &router, QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followScreen();
    // What an update that came by itself holds, in the AI button's words.
    void tellArrival();
    void followToken();
    void holdTokenNotice();
    void tellToken();
    void settleTokenNotice();

    Store &m_store;
    PaneRouter &m_router;
    QWidget *m_window;
    bool m_signedIn;
    bool m_tokenNoticeDue = false;
    bool m_windowChanged = false;
    QTimer m_tokenNotice;
};

} // namespace orvella
