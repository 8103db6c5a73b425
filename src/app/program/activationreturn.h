#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace orvella {

// Gives a window that was hidden and shown again in one go the focus back,
// once the window system shows it again: asked for any sooner, while the
// window manager still takes the old window down, the request is lost or
// undone. The keyboard returns to `focused` and its ring shows again when
// the keyboard had moved in the window.
class ActivationReturn : public QObject
{
    Q_OBJECT

public:
    // Call right after the window was shown again; it owns what it makes.
    static void arrange(QWidget &window, QWidget *focused, bool keyboardMoved);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ActivationReturn(QWidget &window, QWindow &handle, QWidget *focused, bool keyboardMoved);
    void activate();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focused;
    bool m_keyboardMoved;
    bool m_wentAway = false;
};

} // namespace orvella
