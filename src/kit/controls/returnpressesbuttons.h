#pragma once

#include <QObject>

namespace orvella {

// Return and keypad Enter press the focused button, as Space does, in every
// window but a dialog. Qt gives Return to a push button only inside a dialog
// (there the focused one is the default); elsewhere a button ignores it and
// the key falls through to whatever holds the button. The check boxes and
// radio buttons keep Space alone, as everywhere on the desktop.
//
// One object watches the whole application for as long as it lives; give it
// a window as parent. Two alive at once do no harm: the first that presses a
// button takes the key.
class ReturnPressesButtons : public QObject
{
    Q_OBJECT

public:
    explicit ReturnPressesButtons(QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace orvella
