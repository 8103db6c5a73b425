#include "kit/controls/secondclickguard.h"

#include <QApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

namespace orvella {

SecondClickGuard::SecondClickGuard(QWidget &host)
    : QObject(&host)
    , m_host(host)
{
    // A widget's own filter sees only what is sent to it, not to its
    // children: the presses are watched where every one of them passes.
    qApp->installEventFilter(this);
}

void SecondClickGuard::contentChanged()
{
    m_changedSince = true;
}

bool SecondClickGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    // The window sees each press before the widget under it does.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    const bool inHost = widget == &m_host || m_host.isAncestorOf(widget);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonRelease) {
        if (!m_swallowing)
            return false;
        if (mouse->buttons() == Qt::NoButton)
            m_swallowing = false;
        return inHost;
    }
    // The second press of a double-click comes as a press and then a
    // double-click, or as the double-click alone.
    const Press press {mouse->timestamp(), mouse->globalPosition(), mouse->button()};
    const bool samePress = m_last && m_last->at == press.at && m_last->where == press.where &&
        m_last->button == press.button && m_pressed && (widget == m_pressed || widget->isAncestorOf(m_pressed));
    // The same press handed on to a parent of the widget that let it pass,
    // or the double-click that follows a press.
    if (samePress)
        return m_swallowing && inHost;
    // A new press ends what was left of a swallowed one.
    m_swallowing = false;
    const QStyleHints *hints = QGuiApplication::styleHints();
    const bool second = m_last && m_changedSince && press.button == m_last->button && press.at >= m_last->at &&
        press.at - m_last->at < quint64(hints->mouseDoubleClickInterval()) &&
        QLineF(press.where, m_last->where).length() <= hints->mouseDoubleClickDistance();
    m_last = press;
    m_pressed = widget;
    m_changedSince = false;
    if (!second || !inHost)
        return false;
    m_swallowing = true;
    return true;
}

} // namespace orvella
