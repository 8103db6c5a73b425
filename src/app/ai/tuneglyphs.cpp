/*
 * Draws small line glyphs with QPainter and wraps them in three widgets: a fixed square, a link
 * with a title, and an icon-only button. The paint events all go through paintTuneGlyph, which
 * scales one set of coordinates to whatever box it is given. Colours are looked up while painting,
 * so the widgets store a glyph and, for the plain view, which palette member to use.
 */
#include "app/ai/tuneglyphs.h"

#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace orvella {

void paintTuneGlyph(QPainter &painter, TuneGlyph glyph, const QRectF &box, const QColor &colour,
                    const QColor &cutout)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The glyph is laid out on a 12 by 12 grid in the largest square centred in the box, so a box
    // that isn't square doesn't stretch it. For a 14 by 14 box u is about 1.17, and at(6, 6) is
    // the centre.
    const qreal side = std::min(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const qreal u = side / 12.0;
    const QPointF o = square.topLeft();
    const auto at = [&](qreal x, qreal y) {
        return o + QPointF(x * u, y * u);
    };
    // The stroke thins with the glyph down to 1.2, which is reached at a side of 9; below that it
    // would grow too faint.
    QPen pen(colour, std::max(1.2, 1.6 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case TuneGlyph::ChevronLeft:
        painter.drawPolyline(QList<QPointF> {at(7.5, 2.5), at(4, 6), at(7.5, 9.5)});
        break;
    case TuneGlyph::ChevronRight:
        painter.drawPolyline(QList<QPointF> {at(4.5, 2.5), at(8, 6), at(4.5, 9.5)});
        break;
    case TuneGlyph::ChevronDown:
        painter.drawPolyline(QList<QPointF> {at(2.5, 4.5), at(6, 8), at(9.5, 4.5)});
        break;
    case TuneGlyph::XmarkCircle: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(square.adjusted(u * 0.5, u * 0.5, -u * 0.5, -u * 0.5));
        // The pen was off for the disc, so the cross needs it set again, in the cutout colour.
        // Without a valid cutout the cross is white.
        pen.setColor(cutout.isValid() ? cutout : QColor(Qt::white));
        pen.setWidthF(std::max(1.2, 1.4 * u));
        painter.setPen(pen);
        painter.drawLine(at(4, 4), at(8, 8));
        painter.drawLine(at(8, 4), at(4, 8));
        break;
    }
    case TuneGlyph::UturnBackward: {
        QPainterPath path;
        path.moveTo(at(3, 5));
        path.lineTo(at(8, 5));
        path.cubicTo(at(10.5, 5), at(10.5, 10), at(8, 10));
        path.lineTo(at(5, 10));
        painter.drawPath(path);
        painter.drawPolyline(QList<QPointF> {at(5, 2.5), at(2.5, 5), at(5, 7.5)});
        break;
    }
    }
    painter.restore();
}

TuneGlyphView::TuneGlyphView(TuneGlyph glyph, int side, QColor Palette::*colour, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_colour(colour)
{
    setFixedSize(side, side);
}

void TuneGlyphView::setGlyph(TuneGlyph glyph)
{
    m_glyph = glyph;
    update();
}

void TuneGlyphView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTuneGlyph(painter, m_glyph, QRectF(rect()), paletteOf(*this).*m_colour);
}

TuneLinkButton::TuneLinkButton(TuneGlyph glyph, const QString &title, const QFont &font, QWidget *parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
{
    setText(title);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TuneLinkButton::sizeHint() const
{
    // Must agree with paintEvent: a glyph as high as the font, a gap of 4, the title and 2 spare.
    // A height of 16 and a title 50 wide give 72 by 18, and the title is then painted from 20 on.
    const QFontMetrics metrics(font());
    return {metrics.height() + 4 + metrics.horizontalAdvance(text()) + 2, metrics.height() + 2};
}

void TuneLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Palette &colours = paletteOf(*this);
    QColor colour = isEnabled() ? colours.accent : colours.faint;
    if (isDown())
        colour = colour.darker(130);
    const int side = QFontMetrics(font()).height();
    paintTuneGlyph(painter, m_glyph, QRectF(0, (height() - side) / 2.0, side, side), colour);
    painter.setFont(font());
    painter.setPen(colour);
    painter.drawText(QRectF(side + 4, 0, width() - side - 4, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
    if (showsFocusRing(this)) {
        painter.setPen(QPen(colours.accent, 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}

TuneIconButton::TuneIconButton(TuneGlyph glyph, const QString &label, const QString &toolTip, QWidget *parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
{
    setAccessibleName(label);
    // The <qt> tags make Qt treat the tip as rich text, which wraps long lines; escaping keeps a
    // "<" or "&" of the text as typed.
    setToolTip(u"<qt>"_s + toolTip.toHtmlEscaped() + u"</qt>"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
}

void TuneIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Palette &colours = paletteOf(*this);
    QColor colour = colours.faint;
    if (!isEnabled())
        colour.setAlphaF(0.45);
    else if (isDown())
        colour = colour.darker(130);
    // The cross takes the surface colour, so it looks like a hole in the disc.
    paintTuneGlyph(painter, m_glyph, QRectF(rect()).adjusted(2, 2, -2, -2), colour, colours.surface);
    if (showsFocusRing(this)) {
        painter.setPen(QPen(colours.accent, 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}

} // namespace orvella
