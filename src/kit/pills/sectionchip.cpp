/*
 * Shows a filter as a capsule with a symbol, a title and perhaps a count, filled with the tint
 * when selected. row() builds the content both for the size hints and for painting, so the space
 * asked for matches what is drawn. Changes to the count or the selection go through changed(); a
 * click alters nothing by itself, and the owner answers it with setSelected().
 */
#include "kit/pills/sectionchip.h"

#include "kit/drawing/drawing.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QMarginsF chipPadding(9, 5, 9, 5);

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The opaque colour seen when `top` is laid on `ground` at `alpha`. With alpha 0.15, a channel of
// 1.0 below and 0.0 above gives 0.85. The alpha of the two colours themselves is ignored.
QColor over(const QColor &ground, const QColor &top, qreal alpha)
{
    const auto channel = [alpha](float below, float above) {
        return float(below + (above - below) * alpha);
    };
    return QColor::fromRgbF(channel(ground.redF(), top.redF()), channel(ground.greenF(), top.greenF()),
                            channel(ground.blueF(), top.blueF()));
}

constexpr qreal badgeAlpha = 0.15;

} // namespace

SectionChip::SectionChip(const QString &title, const QString &symbol, const QColor &tint,
                         std::optional<int> count, bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_count(count)
    , m_selected(selected)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    // Checkable so a screen reader hears which filter is on.
    setCheckable(true);
    setChecked(selected);
    changed();
}

void SectionChip::setCount(std::optional<int> count)
{
    if (count == m_count)
        return;
    m_count = count;
    changed();
}

void SectionChip::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    // The tint affects neither the size nor the tool tip, so a repaint is enough.
    update();
}

void SectionChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // The checked state has to be set here, since nextCheckState() keeps a click from toggling it.
    // Without this a screen reader would announce the old state.
    setChecked(selected);
    changed();
}

QString SectionChip::toolTipText(const QString &title, std::optional<int> count, bool selected)
{
    // Selection comes before the count. On an unselected chip a count of 0 is still told as "0
    // outstanding", though it gets no badge.
    if (selected)
        return u"Showing "_s + title + u" only — click to show everything"_s;
    if (count)
        return title + u": "_s + QString::number(*count) + u" outstanding"_s;
    return u"Show "_s + title + u" only"_s;
}

void SectionChip::changed()
{
    setToolTip(plainToolTip(toolTipText(m_title, m_count, m_selected)));
    updateGeometry();
    update();
}

void SectionChip::setCountDrawn(bool drawn)
{
    if (drawn == m_countDrawn)
        return;
    m_countDrawn = drawn;
    updateGeometry();
    update();
}

// Equal to widthWithoutCount() when there is no count of at least one, as row() then adds no badge
// either way.
int SectionChip::widthWithCount() const
{
    return ceilSize(row(true).size().grownBy(chipPadding)).width();
}

int SectionChip::widthWithoutCount() const
{
    return ceilSize(row(false).size().grownBy(chipPadding)).width();
}

PillRow SectionChip::row(bool withCount) const
{
    // A light tint is darkened (a dark one lightened) until its title reads
    // on the chip and on its count badge, which sits on a wash of the tint.
    const Palette &palette = paletteOf(*this);
    const QColor content = m_selected ? QColor(Qt::white) : inkOn(palette.surfaceSunk);
    PillRow row(5);
    row.addSymbol(m_symbol, 10, content);
    row.addText(m_title, systemFont(11, QFont::DemiBold), content);
    // showsCountBadge() also guarantees that m_count holds a value, which the badge's text
    // dereferences.
    if (withCount && showsCountBadge()) {
        const QColor fill = m_selected ? withAlpha(Qt::white, 0.25) : withAlpha(m_tint, badgeAlpha);
        row.addBadge(QString::number(*m_count), systemFont(10, QFont::DemiBold), content, fill,
                     QMarginsF(4, 1, 4, 1));
    }
    return row;
}

QColor SectionChip::inkOn(const QColor &ground) const
{
    // The search is repeated only when the tint or the ground differs from the last one. m_ink is
    // tested as well, because the stored keys start at 0 and would match a fully transparent black
    // before anything was found.
    if (!m_ink || m_inkTint != m_tint.rgba() || m_inkGround != ground.rgba()) {
        m_ink = withContrast(m_tint, over(ground, m_tint, badgeAlpha), readableContrast);
        m_inkTint = m_tint.rgba();
        m_inkGround = ground.rgba();
    }
    return *m_ink;
}

QSize SectionChip::sizeHint() const
{
    return ceilSize(row(m_countDrawn).size().grownBy(chipPadding));
}

void SectionChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    const Palette &palette = paletteOf(*this);
    const bool ring = showsFocusRing(this);
    // On a chosen chip's fill the ring would not show: it stands apart from
    // the fill, in the text colour, with a gap of the background between.
    const QRectF body = ring && m_selected ? bounds.adjusted(3, 3, -3, -3) : bounds;
    if (m_selected)
        paintCapsule(painter, body, fillUnderWhite(m_tint), std::nullopt);
    else
        paintCapsule(painter, body, palette.surfaceSunk, controlEdge(palette));
    // The pressed wash goes over the fill but under the text, so it has to be painted between the
    // two.
    if (isDown())
        paintCapsule(painter, body, withAlpha(palette.text, 0.08), std::nullopt);
    // Placed by the full bounds, not by `body`, so the text stays put when a focus ring shrinks
    // the fill by 3 pixels on each side.
    row(m_countDrawn).paint(painter, bounds.marginsRemoved(chipPadding));
    if (ring)
        paintFocusRing(painter, bounds, m_selected ? palette.text : palette.accent);
}

} // namespace orvella
