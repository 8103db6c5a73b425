#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace orvella {

// What closing the last window means. With a tray the program lives on
// there and is reopened from it; without one nothing would be left to reach
// it by, so it quits. Whether a tray exists is asked at that moment, since a
// tray can come and go while the program runs.
class LastWindowGuard : public QObject
{
    Q_OBJECT

public:
    LastWindowGuard(std::function<bool()> trayAvailable, std::function<void()> quit,
                    QObject *parent = nullptr);

    // Watches a window of ours: once it is closed or hidden, and no other
    // window is left on screen, the rule above applies.
    void watch(QWidget *window);
    // The quit it asked for was called off (the user chose to stay with an
    // unsaved edit): the next last window closed asks again.
    void withdrawQuit() { m_quitAsked = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkSoon();
    void check();

    std::function<bool()> m_trayAvailable;
    std::function<void()> m_quit;
    bool m_checkPending = false;
    bool m_quitAsked = false;
};

} // namespace orvella
