#include "app/shell/mainwindowfactory.h"

#include "app/shell/mainwindow.h"
#include "app/shell/windowcontext.h"

namespace orvella {

QWidget *createMainWindow(const AppContext &app)
{
    return new MainWindow(app);
}

} // namespace orvella
