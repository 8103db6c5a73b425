/*
 * Puts the keyboard on a control inside the page, or on the page itself, so that keys left
 * unhandled climb to it and Escape runs the callback.
 */
#include "kit/controls/escapeleaves.h"

#include <QKeyEvent>

namespace orvella {

EscapeLeaves::EscapeLeaves(std::function<void()> leave, QWidget *parent)
    : QWidget(parent)
    , m_leave(std::move(leave))
{
}

void EscapeLeaves::takeKeyboard()
{
    // The focus chain is a ring through the whole window, so the walk stops at the first widget
    // outside the page.
    for (QWidget *stop = nextInFocusChain(); stop && stop != this && isAncestorOf(stop);
         stop = stop->nextInFocusChain()) {
        if ((stop->focusPolicy() & Qt::TabFocus) && stop->isEnabled() && stop->isVisibleTo(this) &&
            !stop->focusProxy()) {
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            stop->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // No control qualified, as on a page of plain labels: the page itself takes the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
}

void EscapeLeaves::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        // Queued: leaving may delete this page, which is still handling the key.
        QMetaObject::invokeMethod(this, m_leave, Qt::QueuedConnection);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvella
