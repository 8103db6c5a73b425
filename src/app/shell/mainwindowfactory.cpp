#include "app/shell/mainwindowfactory.h"

#include "app/shell/list/itemlistcolumn.h"
#include "app/shell/mainwindow.h"
#include "app/shell/windowcontext.h"

namespace orvella {

QWidget *createMainWindow(const AppContext &app, ListSnapshot &snapshot)
{
    auto *window = new MainWindow(app);
    auto *list = new ItemListColumn(window->context(), snapshot);
    QObject::connect(list, &ItemListColumn::deleteRequested, window,
                     [window](const Item &item) { window->deleteWithUndo(item); });
    window->setListColumn(list);
    return window;
}

} // namespace orvella
