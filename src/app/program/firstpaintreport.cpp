/*
 * Measures start-up with an application-wide event filter that logs its two figures at the main
 * window's first paint, then removes and deletes itself.
 */
#include "app/program/firstpaintreport.h"

#include "app/context/applog.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <sys/resource.h>

namespace orvella {

FirstPaintReport::FirstPaintReport(QObject *parent)
    : QObject(parent)
{
    m_sinceStart.start();
}

void FirstPaintReport::installIfAsked(QApplication &app)
{
    if (!lcApp().isInfoEnabled())
        return;
    app.installEventFilter(new FirstPaintReport(&app));
}

bool FirstPaintReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint || !watched->isWidgetType())
        return false;
    // A child's paint counts too: window() climbs to the top-level widget, and that one must be
    // named "main".
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    if (window->objectName() != QStringLiteral("main"))
        return false;
    // Minor page faults since exec: a fresh page, not an instruction, is what start-up mostly pays for.
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    qCInfo(lcApp, "first_paint_minor_faults: %ld", usage.ru_minflt);
    qCInfo(lcApp, "first_paint_ms: %lld", static_cast<long long>(m_sinceStart.elapsed()));
    qApp->removeEventFilter(this);
    // Deletion is left to the event loop because this object is still inside its own filter call.
    deleteLater();
    return false;
}

} // namespace orvella
