#include "app/window/panelanding.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace orvella {

PaneLanding::PaneLanding(std::function<QWidget *()> firstStop, QObject *parent)
    : QObject(parent)
    , m_firstStop(std::move(firstStop))
{
}

PaneLanding::~PaneLanding()
{
    stop();
}

void PaneLanding::land(bool followFilling)
{
    stop();
    m_placed = m_firstStop();
    if (!m_placed)
        return;
    // Moved by the user's own command, the focus is drawn where it lands, as after a Tab.
    m_placed->setFocus(Qt::ShortcutFocusReason);
    if (!followFilling)
        return;
    m_watching = true;
    qApp->installEventFilter(this);
}

void PaneLanding::stop()
{
    if (!std::exchange(m_watching, false))
        return;
    qApp->removeEventFilter(this);
    m_placed = nullptr;
}

bool PaneLanding::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // The user has taken over.
        stop();
        break;
    case QEvent::Show:
        // Something came on screen: the pane may have a new first control,
        // looked for once the change has run its course.
        if (watched->isWidgetType() && !std::exchange(m_followDue, true))
            QMetaObject::invokeMethod(this, &PaneLanding::follow, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PaneLanding::follow()
{
    m_followDue = false;
    if (!m_watching)
        return;
    if (!m_placed || QApplication::focusWidget() != m_placed) {
        stop();
        return;
    }
    QWidget *first = m_firstStop();
    if (!first || first == m_placed)
        return;
    m_placed = first;
    first->setFocus(Qt::ShortcutFocusReason);
}

} // namespace orvella
