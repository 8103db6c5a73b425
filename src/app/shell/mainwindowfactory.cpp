#include "app/shell/mainwindowfactory.h"

#include "app/shell/windowcontext.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace orvella {

QWidget *createMainWindow(const AppContext &)
{
    auto *window = new QWidget;
    window->setObjectName(u"main"_s);
    window->setWindowTitle(u"Orvella"_s);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(940, 600);
    return window;
}

} // namespace orvella
