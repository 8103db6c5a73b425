#include "app/shell/mainwindowfactory.h"

#include "app/account/tokensetupview.h"
#include "app/shell/detailcolumn.h"
#include "app/shell/list/itemlistcolumn.h"
#include "app/shell/list/quickaddrow.h"
#include "app/shell/mainwindow.h"
#include "app/shell/quickaddbinding.h"
#include "app/shell/sidepanes.h"
#include "app/shell/windowcontext.h"

namespace orvella {

QWidget *createMainWindow(const AppContext &app, ListSnapshot &snapshot, AppCommands commands)
{
    auto *window = new MainWindow(app);
    window->setCommands(std::move(commands));
    const auto deleteWithUndo = [window](const Item &item) {
        window->deleteWithUndo(item);
    };
    auto *list = new ItemListColumn(window->context(), snapshot);
    QObject::connect(list, &ItemListColumn::deleteRequested, window, deleteWithUndo);
    window->setListColumn(list);
    bindQuickAdd(*list->quickAddRow(), window->state());
    auto *column = new DetailColumn(window->context(), window->state(), deleteWithUndo);
    installSidePanes(*column);
    window->setDetailColumn(column);
    window->setSignedOutPageBuilder([window] { return new TokenSetupView(window->context()); });
    return window;
}

} // namespace orvella
