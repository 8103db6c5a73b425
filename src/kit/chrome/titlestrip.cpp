/*
 * Lays a title and a close button over the top of a window and keeps them in step with it. The
 * strip filters the window's events: a resize, a new title, a palette change or a show runs
 * follow(), which sets size, text and icon afresh from the present state. The constructor runs it
 * once too, so nothing waits for the first event.
 */
#include "kit/chrome/titlestrip.h"

#include "kit/theme/helpstyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr int closeSide = 24;

// A cross in the colour of the strip's text, sharp at any scale.
QIcon crossIcon(const QColor &colour, qreal scale)
{
    constexpr int side = 10;
    // At scale 2 this is 20 by 20 device pixels; the ratio set before painting lets the lines keep
    // their 10 by 10 coordinates.
    QPixmap pixmap(QSize(side, side) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(1, 1), QPointF(side - 1, side - 1));
    painter.drawLine(QPointF(side - 1, 1), QPointF(1, side - 1));
    return QIcon(pixmap);
}

} // namespace

TitleStrip::TitleStrip(QWidget &window)
    : QWidget(&window)
    , m_window(window)
    , m_title(new QLabel(this))
    , m_close(new QToolButton(this))
{
    setObjectName(u"titleStrip"_s);
    m_title->setObjectName(u"stripTitle"_s);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(systemFont(10, QFont::DemiBold));
    // Presses on the title reach the strip, so the window can be dragged by it.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_close->setObjectName(u"stripClose"_s);
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setFixedSize(closeSide, closeSide);
    m_close->setToolTip(u"Close"_s);
    m_close->setAccessibleName(u"Close"_s);
    connect(m_close, &QToolButton::clicked, &window, &QWidget::close);

    auto *row = new QHBoxLayout(this);
    // The left margin of 32 roughly balances the button and right margin (24 + 6), which keeps the
    // title near the middle.
    row->setContentsMargins(closeSide + 8, 0, 6, 0);
    row->addWidget(m_title, 1);
    row->addWidget(m_close);

    window.installEventFilter(this);
    follow();
}

int TitleStrip::stripHeight()
{
    return 32;
}

bool TitleStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::WindowTitleChange:
        case QEvent::PaletteChange:
        case QEvent::Show:
            follow();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the window still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void TitleStrip::follow()
{
    setGeometry(0, 0, m_window.width(), stripHeight());
    m_title->setText(m_window.windowTitle());
    m_close->setIcon(crossIcon(palette().color(QPalette::WindowText), devicePixelRatioF()));
    // Siblings created later would otherwise lie over the strip.
    raise();
}

void TitleStrip::mousePressEvent(QMouseEvent *event)
{
    // windowHandle() is null while the window has no native window to move.
    if (event->button() == Qt::LeftButton && m_window.windowHandle())
        m_window.windowHandle()->startSystemMove();
    // Accepted, the press does not go on to the window beneath.
    event->accept();
}

void TitleStrip::paintEvent(QPaintEvent *)
{
    // A hairline parts the strip from the window's contents.
    QPainter painter(this);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.12);
    painter.fillRect(QRect(0, height() - 1, width(), 1), line);
}

} // namespace orvella
