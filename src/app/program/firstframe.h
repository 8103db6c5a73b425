#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace orvella {

// Tells when a window's first frame has been drawn: the turn of the event
// loop after the first paint of any of its widgets, so the frame has been
// handed to the screen by then. Tells it anyway once `limit` has passed (a
// window that opens minimised, or on no screen, may not paint for long),
// or at once when the window is gone.
class FirstFrameWatch : public QObject
{
    Q_OBJECT

public:
    FirstFrameWatch(QWidget *window, std::chrono::milliseconds limit);
    ~FirstFrameWatch() override;

Q_SIGNALS:
    void drawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish();

    QPointer<QWidget> m_window;
    QTimer m_limit;
    bool m_finished = false;
};

// Waits for `window`'s first frame (see FirstFrameWatch).
QCoro::Task<> firstFrameOf(QPointer<QWidget> window, std::chrono::milliseconds limit);

} // namespace orvella
