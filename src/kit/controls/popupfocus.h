#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace orvella {

// A popup of ours (a menu, a drop-down's list, a month grid) takes the
// keyboard from its window and gives it back when it closes. Qt tells a
// screen reader each of those two moves as the window becoming active, and
// the reader then says the window's title, as if the user had come back
// from another program, while the menu is still open. The window never
// stopped being the active one: those two moves are kept from it, and the
// control the keyboard returns to is told instead. Between two menus of a
// menu bar, and back from a submenu, the entry the keyboard is on is the
// last thing told.
class PopupFocus : public QObject
{
    Q_OBJECT

public:
    // Watches every window of the application from now on; once is enough.
    static void watch(QObject *application);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PopupFocus(QObject *parent);

    // The window whose keyboard a popup of ours holds.
    QPointer<QWindow> m_lent;
    // Whether Qt tells the control the keyboard returns to as the popup closes.
    bool m_toldByQt = false;
};

} // namespace orvella
