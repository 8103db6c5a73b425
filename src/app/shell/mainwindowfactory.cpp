/*
 * Builds the main window and joins its list and detail columns to it. The window comes first,
 * because both columns are made from its context and the detail column from its state as well.
 */
#include "app/shell/mainwindowfactory.h"

#include "app/shell/detailcolumn.h"
#include "app/shell/list/itemlistcolumn.h"
#include "app/shell/mainwindow.h"
#include "app/shell/windowcontext.h"

namespace orvella {

QWidget *createMainWindow(const AppContext &app, ListSnapshot &snapshot, AppCommands commands)
{
    auto *window = new MainWindow(app);
    window->setCommands(std::move(commands));
    // Both columns delete through this one route, so undo works alike from either.
    const auto deleteWithUndo = [window](const Item &item) {
        window->deleteWithUndo(item);
    };
    auto *list = new ItemListColumn(window->context(), snapshot);
    QObject::connect(list, &ItemListColumn::deleteRequested, window, deleteWithUndo);
    window->setListColumn(list);
    // The side panes come in through the column's factories (setPaneFactory).
    window->setDetailColumn(new DetailColumn(window->context(), window->state(), deleteWithUndo));
    return window;
}

} // namespace orvella
