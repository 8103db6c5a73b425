#pragma once

// The list column over a store loaded from the stand-in service, in a window
// of the list column's real size, with the shared snapshot of the list queries.

#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemlistview.h"
#include "app/window/listsnapshot.h"
#include "kit/theme/theme.h"
#include "model/wiredate.h"
#include "taskrunner.h"
#include "windowfixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace orvella::testsupport {

struct ListFixture : WindowFixture
{
    std::unique_ptr<ListSnapshot> snapshot;
    std::unique_ptr<ItemListColumn> column;

    QDate today() const { return WireDate::dayOf(clock.now()); }
    QString day(int offset) const { return today().addDays(offset).toString(Qt::ISODate); }

    // Seeds the stand-in, loads the store and shows the column.
    bool open(QSize size = QSize(560, 640))
    {
        makeStore();
        finish(store->refresh());
        snapshot = std::make_unique<ListSnapshot>(*store, clock);
        column = std::make_unique<ItemListColumn>(context(), *snapshot);
        column->resize(size);
        column->show();
        settle();
        return QTest::qWaitForWindowExposed(column.get());
    }

    // Lets the snapshot's announcement and the view's layout run.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Lets the store's edits that are still talking to the stand-in end
    // (the list's clicks start them and nobody awaits them), so none is cut
    // off by the store going away.
    void drain()
    {
        if (!service)
            return;
        if (!requestsSettled(*this))
            qWarning("a request to the stand-in was still out when the test ended");
    }

    void close()
    {
        drain();
        column.reset();
        snapshot.reset();
        stopWindow();
    }

    void setScheme(ColorScheme scheme) { column->setPalette(qtPalette(scheme)); }

    int rowOf(const QString &id) const { return column->model()->rowOf(id); }
    QRect rectOf(const QString &id) const
    {
        return column->listView()->visualRect(column->model()->index(rowOf(id)));
    }

    // The arguments of the last call of a procedure; empty when there was none.
    QJsonArray argsOf(const QString &procedure) const
    {
        QJsonArray args;
        for (const RecordedRequest &request : service->requests()) {
            if (request.procedure() == procedure)
                args = request.args();
        }
        return args;
    }

    // Requests of one procedure of the store endpoint.
    int calls(const QString &procedure) const
    {
        int count = 0;
        for (const RecordedRequest &request : service->requests())
            count += request.procedure() == procedure ? 1 : 0;
        return count;
    }
};

} // namespace orvella::testsupport
