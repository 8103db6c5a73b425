#include "app/context/raiseddialog.h"

#include "platform/heldkeys.h"
#include "platform/windowactivation.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace orvella {

void RaisedDialog::takeKeyboardOnceShown(QWidget &dialog)
{
    for (RaisedDialog *waiting : dialog.findChildren<RaisedDialog *>(Qt::FindDirectChildrenOnly))
        delete waiting;
    QWindow *handle = dialog.windowHandle();
    if (!handle)
        return;
    auto *raised = new RaisedDialog(dialog);
    handle->installEventFilter(raised);
    // Until the dialog has the keyboard, what the user types goes on
    // reaching the window it blocks, where Qt would drop it: it waits there.
    const QWidget *over = dialog.parentWidget();
    QWindow *blocked = over ? over->window()->windowHandle() : nullptr;
    if (blocked && dialog.windowModality() != Qt::NonModal)
        HeldKeys::holdFor(*blocked, *handle);
    // Shown already: asked at once.
    if (handle->isExposed())
        raised->activate();
}

RaisedDialog::RaisedDialog(QWidget &dialog)
    : QObject(&dialog)
    , m_dialog(&dialog)
{
    dialog.installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &RaisedDialog::focusMoved);
}

bool RaisedDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog && event->type() == QEvent::Hide)
        deleteLater();
    else if (watched != m_dialog && event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
        activate();
    return QObject::eventFilter(watched, event);
}

void RaisedDialog::focusMoved(QWindow *now)
{
    // Only the window the dialog stands over: another window of the program
    // the user turns to (the settings) keeps the focus.
    const QWidget *over = m_dialog ? m_dialog->parentWidget() : nullptr;
    if (now && over && over->window()->windowHandle() == now)
        activate();
}

void RaisedDialog::activate()
{
    if (!m_dialog || !m_dialog->isVisible() || m_dialog->isActiveWindow())
        return;
    if (QWindow *handle = m_dialog->windowHandle())
        activateRaisedWindow(*handle);
}

} // namespace orvella
