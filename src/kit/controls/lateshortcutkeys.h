#pragma once

#include <QObject>
#include <QPointer>

class QMenu;

namespace orvella {

// While a screen reader listens to the keyboard, Qt hands it each key and
// delivers the key only once the reader has answered, but a shortcut such
// as Alt+F is matched before that, as its letter goes down. When the reader
// is slow to answer (busy reading the window it has just been shown, as
// after signing in), the Alt that began Alt+F reaches the menu the letter
// already opened, and a menu closes on Alt: the menu flashes and is gone.
// A menu that opens while Alt is held takes no Alt press until Alt has come
// up again; a press before that is the one that opened it, arriving late.
// Nor is a late Alt press offered as a shortcut again: the menu bar would take
// it for Alt pressed anew, and an Alt let go before the reader answered for
// the key after it (Alt+Down) for Alt pressed alone.
class LateShortcutKeys : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application from now on; once is enough.
    static void watch(QObject *application);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit LateShortcutKeys(QObject *parent);

    // The menu that opened while Alt was held, until Alt comes up.
    QPointer<QMenu> m_openedWithAlt;
};

} // namespace orvella
