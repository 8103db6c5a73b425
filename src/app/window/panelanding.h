#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace orvella {

// Puts the keyboard on a side pane's first control when the user asks for
// the pane and, where asked to, keeps it on the pane's first control while
// the pane fills in: a pane that loads part of what it shows (the tasks
// people shared above the Updates tab's buttons) would otherwise leave the
// keyboard on a control below them. Follows the pane until the user presses
// a key or a mouse button, or the keyboard leaves where it was put.
class PaneLanding : public QObject
{
    Q_OBJECT

public:
    // `firstStop` finds the control the keyboard belongs on as the pane stands.
    explicit PaneLanding(std::function<QWidget *()> firstStop, QObject *parent = nullptr);
    ~PaneLanding() override;

    void land(bool followFilling);
    void stop();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    std::function<QWidget *()> m_firstStop;
    QPointer<QWidget> m_placed;
    bool m_watching = false;
    bool m_followDue = false;
};

} // namespace orvella
