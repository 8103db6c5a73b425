#pragma once

// The main window with its toolbar, menus and detail column over the
// stand-in, as the program builds it.

#include "mainwindowtesting.h"
#include "app/window/detailcolumn.h"
#include "app/window/maintoolbar.h"
#include "app/window/mainwindowstate.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvella::testsupport {

struct ToolbarFixture : MainWindowFixture
{
    QPointer<DetailColumn> column;

    MainWindow &openFullWindow(QSize size = MainWindow::defaultSize)
    {
        MainWindow &opened = openWindow(size);
        column = new DetailColumn(opened.context(), opened.state(),
                                  [w = &opened](const Item &item) { w->deleteWithUndo(item); });
        opened.setDetailColumn(column);
        return opened;
    }

    // The stand-in's pending agent update with `lines` add lines, taken by the store.
    void offerUpdate(qsizetype lines, std::optional<QString> agent)
    {
        proposeUpdate(lines, agent);
        finish(StoreTestAccess::refreshProposal(*store));
    }

    // The same update pending on the stand-in alone, for the store to find.
    void proposeUpdate(qsizetype lines, std::optional<QString> agent)
    {
        QJsonArray deltas;
        for (qsizetype i = 0; i < lines; ++i)
            deltas.append(
                QJsonObject {{QStringLiteral("kind"), QStringLiteral("add")},
                             {QStringLiteral("item"),
                              QJsonObject {{QStringLiteral("title"), QStringLiteral("Line %1").arg(i)},
                                           {QStringLiteral("section"), QStringLiteral("action")},
                                           {QStringLiteral("channel"), QStringLiteral("email")},
                                           {QStringLiteral("priority"), QStringLiteral("medium")},
                                           {QStringLiteral("links"), QJsonArray {}}}}});
        QJsonObject proposal {{QStringLiteral("created_at"), QStringLiteral("2026-12-14T09:00:00Z")},
                              {QStringLiteral("deltas"), deltas}};
        if (agent)
            proposal.insert(QStringLiteral("agent"), *agent);
        service->list().setProposal(proposal);
    }
};

} // namespace orvella::testsupport
