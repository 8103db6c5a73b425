#include "kit/controls/caretrest.h"

#include "kit/controls/applicationfilter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace orvella {

CaretRest::CaretRest(QObject *parent, std::chrono::milliseconds rest)
    : QObject(parent)
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(rest);
    connect(&m_rest, &QTimer::timeout, this, &CaretRest::rest);
    m_rest.start();
}

void CaretRest::watch(QObject *application, std::chrono::milliseconds rest)
{
    installApplicationFilterOnce<CaretRest>(application,
                                            [rest](QObject *parent) { return new CaretRest(parent, rest); });
}

bool CaretRest::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
        wake();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CaretRest::rest()
{
    QStyleHints *hints = QGuiApplication::styleHints();
    if (!hints || m_restingFlashTime != 0 || hints->cursorFlashTime() <= 0)
        return;
    m_restingFlashTime = hints->cursorFlashTime();
    // The fields follow the hint at once: their blink stops with the caret shown.
    hints->setCursorFlashTime(0);
}

void CaretRest::wake()
{
    // A key or a click restarts the timer: all the work there is while the caret blinks.
    m_rest.start();
    if (m_restingFlashTime == 0)
        return;
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flashTime = m_restingFlashTime;
    m_restingFlashTime = 0;
    if (hints)
        hints->setCursorFlashTime(flashTime);
}

} // namespace orvella
