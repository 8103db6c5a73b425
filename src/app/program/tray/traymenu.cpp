/*
 * Rebuilds the whole tray menu from a TrayView on each call. Signed out, it offers only set-up and
 * quit; signed in, it lists the items as checkable entries between a heading and the commands.
 * Entries hold copies of their action or item, so neither the view nor the actions have to outlive
 * the call.
 */
#include "app/program/tray/traymenu.h"

#include "kit/drawing/icons.h"

#include <QFontMetrics>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Menus do not scroll sideways: long titles are cut to about the panel's width.
constexpr int titleWidth = 320;

void addCommand(QMenu &menu, const QString &text, const std::function<void()> &action)
{
    QAction *entry = menu.addAction(text);
    // An action left unset gives an entry that can be chosen and does nothing; calling an empty
    // std::function would throw.
    QObject::connect(entry, &QAction::triggered, &menu, [action] {
        if (action)
            action();
    });
}

} // namespace

void fillTrayMenu(QMenu &menu, const TrayView &view, const TrayActions &actions,
                  const std::function<void(const Item &)> &toggle)
{
    // Deletes the old entries along with their connections, so this must not run while the menu is
    // open or one of them is still being handled.
    menu.clear();
    if (!view.signedIn) {
        menu.addAction(u"Not connected"_s)->setEnabled(false);
        addCommand(menu, u"Set up…"_s, actions.openMainWindow);
        menu.addSeparator();
        addCommand(menu, u"Quit"_s, actions.quit);
        return;
    }

    QString heading = u"Due Now"_s;
    // A count of 3 gives "Due Now — 3"; where the view has none the heading stays "Due Now".
    if (const std::optional<int> count = view.headerCount())
        heading += u" — "_s + QString::number(*count);
    menu.addAction(heading)->setEnabled(false);
    if (view.offline) {
        QAction *offline = menu.addAction(Icons::icon(u"wifi.slash"_s), u"Offline"_s);
        offline->setEnabled(false);
        offline->setToolTip(u"Changes are saved locally and will sync when the connection returns"_s);
    }
    if (view.items.isEmpty())
        menu.addAction(u"Nothing due now."_s)->setEnabled(false);
    const QFontMetrics metrics(menu.font());
    for (const Item &item : view.items) {
        // Cut first, then escaped: a cut must not split a doubled "&".
        const QString title = menuText(metrics.elidedText(oneLine(item.title), Qt::ElideRight, titleWidth));
        QAction *row = menu.addAction(title);
        // Qt flips the mark itself on a click; the next fill sets it from the item again.
        row->setCheckable(true);
        row->setChecked(item.isDone());
        row->setToolTip(item.isDone() ? u"Mark as not done"_s : u"Mark as done"_s);
        // The item as it was shown: the tick applies to what the user saw.
        QObject::connect(row, &QAction::triggered, &menu, [toggle, item] {
            if (toggle)
                toggle(item);
        });
    }
    menu.addSeparator();
    addCommand(menu, u"Open"_s, actions.openMainWindow);
    addCommand(menu, u"Briefing"_s, actions.openAI);
    addCommand(menu, u"Rules"_s, actions.openRules);
    menu.addSeparator();
    addCommand(menu, u"Settings…"_s, actions.openSettings);
    addCommand(menu, u"Quit"_s, actions.quit);
}

} // namespace orvella
