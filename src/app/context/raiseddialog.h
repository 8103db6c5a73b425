#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace orvella {

// A dialog the program opens by itself (a question after a reply, an alert
// at start) has the keyboard while it is up. It is asked of the window
// manager once the dialog shows, with the program's latest user time, so a
// window manager that guards the focus does not leave it behind the window
// the user last typed in; and again whenever the window it blocks takes the
// focus back (a window shown again, mapped late at start, or brought
// forward), where keys would be lost.
class RaisedDialog : public QObject
{
    Q_OBJECT

public:
    // Call right after `dialog` was opened; it owns what it makes.
    static void takeKeyboardOnceShown(QWidget &dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit RaisedDialog(QWidget &dialog);
    void focusMoved(QWindow *now);
    void activate();

    QPointer<QWidget> m_dialog;
};

} // namespace orvella
