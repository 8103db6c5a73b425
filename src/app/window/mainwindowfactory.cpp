#include "app/window/mainwindowfactory.h"

#include "app/account/tokensetupview.h"
#include "app/context/windowcontext.h"
#include "app/window/detailcolumn.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/quickaddrow.h"
#include "app/window/mainwindow.h"
#include "app/window/quickaddbinding.h"
#include "app/window/sidepanes.h"

#include <QLineEdit>
#include <QPointer>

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
    const QPointer<ItemListColumn> home(list);
    column->setFocusHomes(
        [home] {
            if (home)
                home->listView()->setFocus(Qt::OtherFocusReason);
        },
        [home] {
            if (home)
                home->quickAddRow()->titleField()->setFocus(Qt::OtherFocusReason);
        });
    window->setDetailColumn(column);
    window->setSignedOutPageBuilder([window] { return new TokenSetupView(window->context()); });
    return window;
}

} // namespace orvella
