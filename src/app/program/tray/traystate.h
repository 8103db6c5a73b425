#pragma once

// What the tray shows, read from the store for one moment, and the rules
// the icon, the panel and the menu share.

#include "model/item.h"

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace orvella {

class Store;

enum class TraySymbol {
    // An open item is due today or earlier.
    SomethingDue,
    NothingDue,
    // No token: the list is not the user's yet.
    NotConnected,
};

struct TrayView
{
    bool signedIn = false;
    bool offline = false;
    bool loading = false;
    // Open items due today or earlier.
    int dueCount = 0;
    // Every item due today or earlier, done ones included, in list order.
    QList<Item> items;

    static TrayView of(const Store &store, const QDateTime &now);

    TraySymbol symbol() const;
    // The number beside "Due Now": none while the store loads (a spinner
    // shows instead) or while nothing is due.
    std::optional<int> headerCount() const;
};

// What the tray's commands do; the composition root hands in the
// delegate's routes. A missing one does nothing.
struct TrayActions
{
    // Opens the main window or brings it forward, bringing the program forward.
    std::function<void()> openMainWindow;
    std::function<void()> openAI;
    std::function<void()> openRules;
    std::function<void()> openSettings;
    std::function<void()> quit;
};

// Outside text for a row or menu of the tray: its start, on one line (see
// ServiceText::shownLine).
QString oneLine(const QString &text);
// A title or other outside text as a menu shows it: one line, every "&" shown.
QString menuText(const QString &text);

// Where the panel's top-left corner goes: under the icon (over it when the
// icon sits in the lower half of the screen), centred on it, and inside the
// screen's free area. Without the icon's place (most trays do not tell it),
// the pointer stands in for the icon.
QPoint trayPanelPosition(const QRect &icon, const QPoint &cursor, const QSize &panel, const QRect &screen);

} // namespace orvella
