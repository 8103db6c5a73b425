/*
 * Reads the store into a view for one moment. The icon's symbol and the header's number come from
 * that view alone, so they agree with each other. The text and placement helpers keep no state.
 */
#include "app/program/tray/traystate.h"

#include "model/servicetext.h"
#include "store/store.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

TrayView TrayView::of(const Store &store, const QDateTime &now)
{
    TrayView view;
    view.signedIn = store.hasToken();
    view.offline = store.isOffline();
    view.loading = store.isLoading();
    view.dueCount = store.dueCount(now);
    view.items = store.todayItems(now);
    return view;
}

TraySymbol TrayView::symbol() const
{
    if (!signedIn)
        return TraySymbol::NotConnected;
    return dueCount > 0 ? TraySymbol::SomethingDue : TraySymbol::NothingDue;
}

std::optional<int> TrayView::headerCount() const
{
    if (loading || dueCount < 1)
        return std::nullopt;
    return dueCount;
}

QString oneLine(const QString &text)
{
    return ServiceText::shownLine(text);
}

QString menuText(const QString &text)
{
    // Doubled after the shortening, so no cut splits a pair; a menu reads a lone "&" as a shortcut
    // mark.
    return oneLine(text).replace(u'&', u"&&"_s);
}

QPoint trayPanelPosition(const QRect &icon, const QPoint &cursor, const QSize &panel, const QRect &screen)
{
    constexpr int gap = 4;
    const QRect anchor = icon.isValid() && !icon.isEmpty() ? icon : QRect(cursor, QSize(1, 1));
    const bool below = anchor.center().y() < screen.center().y();
    int x = anchor.center().x() - panel.width() / 2;
    int y = below ? anchor.bottom() + 1 + gap : anchor.top() - gap - panel.height();
    // On a screen from 0 to 1919, a panel 360 wide stops at x 1560. The outer max keeps the left
    // edge visible if the panel is wider.
    x = std::max(screen.left(), std::min(x, screen.right() + 1 - panel.width()));
    y = std::max(screen.top(), std::min(y, screen.bottom() + 1 - panel.height()));
    return {x, y};
}

} // namespace orvella
