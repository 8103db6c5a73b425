#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QPointer>

#include <array>

class QWindow;

namespace orvella {

// Qt drops every key the window system gives a window that a modal dialog
// blocks. A dialog the program raises by itself blocks the window the user
// is typing in before the window manager has handed the dialog the
// keyboard: what is typed meanwhile would be lost. From `holdFor` until the
// dialog has the keyboard, the keys that reach `blocked` wait; once
// `blocked` has the keyboard again (the dialog answered), they reach it in
// the order typed. Keys typed once the dialog has the keyboard are the
// dialog's. On X11 only; elsewhere nothing is held.
class HeldKeys : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    static void holdFor(QWindow &blocked, QWindow &dialog);
    ~HeldKeys() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    HeldKeys(QWindow &blocked, QWindow &dialog);
    void focusMoved(QWindow *now);
    void dialogShown(bool visible);
    void giveBack();

    QPointer<QWindow> m_blocked;
    QPointer<QWindow> m_dialog;
    // The key events as the X server sent them, in order: every X event is 32 bytes.
    QList<std::array<char, 32>> m_held;
    bool m_holding = true;
};

} // namespace orvella
