#pragma once

#include <QTimer>
#include <QToolButton>

namespace orvella {

// A tool button that, while busy, is disabled and shows a small turning arc
// in place of its label.
class BusyToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit BusyToolButton(QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_busy = false;
    int m_angle = 0;
    QTimer m_turn;
};

} // namespace orvella
