#include "app/program/firstframe.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QEvent>

namespace orvella {

FirstFrameWatch::FirstFrameWatch(QWidget *window, std::chrono::milliseconds limit)
    : m_window(window)
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(limit);
    connect(&m_limit, &QTimer::timeout, this, &FirstFrameWatch::finish);
    m_limit.start();
    // Every widget of the window paints itself; the window's own first paint
    // may be skipped when a child covers it.
    QCoreApplication::instance()->installEventFilter(this);
}

FirstFrameWatch::~FirstFrameWatch()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool FirstFrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() && m_window &&
        static_cast<QWidget *>(watched)->window() == m_window)
    {
        QCoreApplication::instance()->removeEventFilter(this);
        // The frame reaches the screen once this paint and its siblings' are done.
        QMetaObject::invokeMethod(this, &FirstFrameWatch::finish, Qt::QueuedConnection);
    }
    return false;
}

void FirstFrameWatch::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_limit.stop();
    Q_EMIT drawn();
}

QCoro::Task<> firstFrameOf(QPointer<QWidget> window, std::chrono::milliseconds limit)
{
    if (!window || !window->isVisible())
        co_return;
    FirstFrameWatch watch(window, limit);
    co_await qCoro(&watch, &FirstFrameWatch::drawn);
}

} // namespace orvella
