#include "kit/controls/returnpressesbuttons.h"

#include "kit/controls/defaultkey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace orvella {

namespace {

// The button `watched` is, when Return should press it as Space would.
QAbstractButton *pressedByReturn(QObject *watched)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
        return nullptr;
    if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return nullptr;
    // A dialog has its own rule: its focused push button is the default, and
    // Return elsewhere in it presses the default.
    if (qobject_cast<QDialog *>(button->window()))
        return nullptr;
    // Qt presses a default push button on Return itself.
    if (auto *push = qobject_cast<QPushButton *>(button); push && (push->isDefault() || push->autoDefault()))
        return nullptr;
    return button;
}

} // namespace

ReturnPressesButtons::ReturnPressesButtons(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool ReturnPressesButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!isDefaultKey(*key))
        return false;
    const QPointer<QAbstractButton> button = pressedByReturn(watched);
    if (!button)
        return false;
    // Held down, Space presses once; so does Return.
    if (key->isAutoRepeat())
        return true;
    // The button's own Space, so that whatever Space does (a menu, a check
    // state, a click) Return does too.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(button, &press);
    if (button && button->isDown()) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(button, &release);
    }
    return true;
}

} // namespace orvella
