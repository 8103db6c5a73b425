#pragma once

#include "app/context/alertdialog.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace orvella {

class MainWindowState;
class Store;

// The signed-in window's three questions and notices, one at a time, in this
// order when several are due: the sync conflict (shown exactly while the
// store holds one; it cannot be dismissed, only answered), the store's error
// ("OK" or any close clears it), and the service's limit message ("OK" or
// any close empties the window's limit text). Each shows while its source
// holds a text and follows changes of that text.
class WindowDialogs : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Conflict, Error, Limit };

    WindowDialogs(Store &store, MainWindowState &state, QWidget *window);
    ~WindowDialogs() override;

    // The dialog on screen, if any.
    AlertDialog *current() const { return m_current; }
    std::optional<Kind> currentKind() const;

    // While another question of the window is up (the welcome), none of
    // these opens: one dialog at a time, the one on screen with the keyboard.
    void setHeld(bool held);

Q_SIGNALS:
    // The dialog on screen went; another question may come up.
    void closed();

private:
    bool isDue(Kind kind) const;
    void update();
    void open(Kind kind);
    void refreshTexts();
    QString errorTitle() const;
    void finished(Kind kind);

    Store &m_store;
    MainWindowState &m_state;
    QWidget *m_window;
    QPointer<AlertDialog> m_current;
    Kind m_currentKind = Kind::Conflict;
    bool m_held = false;
};

} // namespace orvella
