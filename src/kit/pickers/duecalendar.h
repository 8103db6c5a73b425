#pragma once

#include <QCalendarWidget>

class QToolButton;

namespace orvella {

// The month grid a due day is picked from, in the program's colours: the
// stock grid draws weekends red, its arrows in the desktop theme's icons on a
// bar in the selection colour, and has no edge to set it off from what it
// opens over.
class DueCalendar : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit DueCalendar(QWidget *parent = nullptr);

    // Every week of the month shows: a month may need six.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    QWidget *navigationBar() const;
    QToolButton *previousMonthButton() const;
    QToolButton *nextMonthButton() const;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void restyle();
    void followCurrentDay(bool follow);

    bool m_followsCurrentDay = true;
};

} // namespace orvella
