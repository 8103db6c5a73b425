#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace orvella {

// The top of a window that draws its own title bar: the window's title and a
// close button, and nothing that shrinks or fills the screen. A press on the
// strip lets the window system move the window. It lies over the window's
// top contents margin and follows the window's width and title.
class TitleStrip : public QWidget
{
    Q_OBJECT

public:
    explicit TitleStrip(QWidget &window);

    static int stripHeight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QWidget &m_window;
    QLabel *m_title;
    QToolButton *m_close;
};

} // namespace orvella
