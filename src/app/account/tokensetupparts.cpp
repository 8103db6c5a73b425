/*
 * Paints the sign-in buttons and the busy spinner, and lays out a warning symbol beside wrapped
 * text. A button measures its title for its size and again at paint, where mark and title are
 * centred as one group. The spinner keeps no timer: follow() tells the MotionDriver whether to
 * animate it, and the paint takes the angle from the driver's clock.
 */
#include "app/account/tokensetupparts.h"

#include "kit/theme/formstyle.h"
#include "kit/drawing/drawing.h"
#include "kit/marks/googlemarkview.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/motiondriver.h"
#include "kit/theme/theme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr qreal doorHeight = 38;
constexpr qreal markSide = 16;
constexpr qreal markGap = 8;

// An apple in silhouette on a 16 × 16 grid: two lobes, a bite on the right
// and a leaf above.
QPainterPath appleOutline()
{
    QPainterPath left;
    left.addEllipse(QRectF(1.5, 4.2, 8.2, 11.2));
    QPainterPath right;
    right.addEllipse(QRectF(6.3, 4.2, 8.2, 11.2));
    QPainterPath notch;
    notch.addEllipse(QRectF(6.6, 3.0, 2.8, 2.6));
    QPainterPath bite;
    bite.addEllipse(QRectF(12.1, 6.6, 4.4, 5.0));
    // The overlapping lobes merge into one outline before the cuts. The bite runs from x 12.1 to
    // 16.5, past the right lobe's edge at 14.5, so it opens the edge instead of leaving a hole.
    QPainterPath body = left.united(right).subtracted(notch).subtracted(bite);

    QPainterPath leaf;
    // Built around the origin so that it turns about its own centre. QTransform applies the later
    // call first: the leaf is rotated by 40 degrees, then moved to (9.6, 2.4).
    leaf.addEllipse(QRectF(-1.3, -2.6, 2.6, 5.2));
    QTransform place;
    place.translate(9.6, 2.4);
    place.rotate(40);
    return body.united(place.map(leaf));
}

} // namespace

SignInDoor::SignInDoor(Mark mark, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_mark(mark)
{
    setText(title);
    setAccessibleName(title);
    setFont(systemFont(13, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SignInDoor::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The 32 leaves 16 on each side of the group: a title 120 wide asks for 16 + 8 + 120 + 32 =
    // 176 by 38.
    return ceilSize(QSizeF(markSide + markGap + metrics.horizontalAdvance(text()) + 32, doorHeight));
}

QSize SignInDoor::minimumSizeHint() const
{
    // The title is neither shortened nor wrapped, so a narrower button would push the mark and the
    // text past its edges.
    return sizeHint();
}

void SignInDoor::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so capsule, mark and title fade together.
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF box = QRectF(rect());
    paintCapsule(painter, box, isDown() ? palette.surfaceSunk : palette.surface, controlEdge(palette));
    if (hasFocus() && showsFocusRing(this))
        paintFocusRing(painter, box, palette.accent);

    const QFontMetricsF metrics(font());
    const qreal titleWidth = metrics.horizontalAdvance(text());
    const qreal width = markSide + markGap + titleWidth;
    // In a box 300 wide with a title of 120, the group is 144 wide and starts at 150 - 72 = 78;
    // the title follows at 102.
    const qreal left = box.center().x() - width / 2;
    paintMark(painter, QRectF(left, box.center().y() - markSide / 2, markSide, markSide));
    painter.setFont(font());
    painter.setPen(palette.text);
    painter.drawText(QRectF(left + markSide + markGap, box.top(), titleWidth + 1, box.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

void SignInDoor::paintMark(QPainter &painter, const QRectF &box) const
{
    // The shifted origin and the brush must not leak out: the title is drawn afterwards in the
    // button's own coordinates.
    painter.save();
    painter.translate(box.topLeft());
    painter.setPen(Qt::NoPen);
    if (m_mark == Mark::Apple) {
        painter.setBrush(paletteOf(*this).text);
        // Drawn unscaled, because the outline's 16-unit grid equals markSide. A new markSide would
        // resize only the other mark, which is scaled below.
        painter.drawPath(appleOutline());
    } else {
        const qreal scale = markSide / GoogleMarkView::side;
        for (const GoogleMarkView::Shape &shape : GoogleMarkView::shapes()) {
            painter.setBrush(shape.colour);
            painter.drawPath(GoogleMarkView::path(shape.points, scale));
        }
    }
    painter.restore();
}

SignInSpinner::SignInSpinner(MotionDriver &motion, QWidget *parent)
    : QWidget(parent)
    , m_motion(&motion)
{
    setFixedSize(sizeHint());
    connect(&motion, &MotionDriver::reduceMotionChanged, this, &SignInSpinner::follow);
}

SignInSpinner::~SignInSpinner()
{
    // The driver may be gone first, which the QPointer shows as null; otherwise it has to drop
    // this widget before the widget dies.
    if (m_motion)
        m_motion->setAnimating(this, false);
}

void SignInSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow();
}

void SignInSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    follow();
}

void SignInSpinner::follow()
{
    // Works out the whole answer afresh, so show, hide and a change of the motion setting can call
    // it in any order.
    if (m_motion)
        m_motion->setAnimating(this, isVisible() && !m_motion->reduceMotion());
}

void SignInSpinner::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is 2 wide and reaches 1 beyond the ellipse, so an inset of 1.5 keeps the ring inside
    // the widget.
    const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(palette.border, 2));
    painter.drawEllipse(ring);
    // One turn a second.
    const bool turning = m_motion && !m_motion->reduceMotion();
    // The fraction of the current second is the share of the turn: 12.25 gives 0.25.
    const double turn = turning ? std::fmod(m_motion->now(), 1.0) : 0.0;
    painter.setPen(QPen(palette.muted, 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc starts
    // at twelve and the minus signs make it run clockwise: at a turn of 0.25 it starts at 90 - 90
    // = 0, three o'clock, and covers 100 degrees.
    painter.drawArc(ring, int(-turn * 360 * 16) + 90 * 16, -100 * 16);
}

SignInWarning::SignInWarning(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(u"exclamationmark.triangle.fill"_s, 14, &Palette::overdue, this), 0,
                   Qt::AlignTop);
    m_text = new ToneLabel(QString(), textStyleFont(TextStyle::Callout), &Palette::overdue, this);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_text, 1);
}

void SignInWarning::setText(const QString &text)
{
    showOutsideText(*m_text, text);
}

QString SignInWarning::text() const
{
    return m_text->text();
}

} // namespace orvella
