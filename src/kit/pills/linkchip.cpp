/*
 * Shows a link as an outlined capsule button that hands its URL to the opener when clicked. The
 * constructor and setLink both call describe() to keep the accessible texts and tooltip in step
 * with the link. The row is rebuilt for each measurement and each paint, so it follows the current
 * link and palette.
 */
#include "kit/pills/linkchip.h"

#include "kit/drawing/drawing.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "platform/linkopener.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

const QMarginsF chipPadding(6, 2.5, 6, 2.5);

} // namespace

LinkChip::LinkChip(const ItemLink &link, LinkOpener &opener, QWidget *parent)
    : QAbstractButton(parent)
    , m_link(link)
    , m_opener(opener)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    describe();
    // Reads m_link at the click, so after setLink the same connection opens the new link.
    connect(this, &QAbstractButton::clicked, this, [this] { m_opener.open(m_link.url()); });
}

void LinkChip::setLink(const ItemLink &link)
{
    if (link == m_link)
        return;
    m_link = link;
    describe();
    updateGeometry();
    update();
}

void LinkChip::describe()
{
    setAccessibleName(shownText(m_link.label, TextPlace::OneLine));
    setAccessibleDescription(m_link.address);
    setToolTip(plainToolTip(m_link.address));
}

PillRow LinkChip::row() const
{
    const QColor accent = paletteOf(*this).accent;
    PillRow row(3);
    row.addSymbol(u"link"_s, 9, accent);
    row.addText(shownText(m_link.label, TextPlace::OneLine), systemFont(11, QFont::Medium), accent, true);
    return row;
}

QSize LinkChip::sizeHint() const
{
    return ceilSize(row().size().grownBy(chipPadding));
}

QSize LinkChip::minimumSizeHint() const
{
    // Room for the symbol and the start of the label.
    const QSize full = sizeHint();
    // The smaller width wins, so the minimum never exceeds sizeHint. Were the symbol's side 10,
    // the limit would be 10 * 4 + 12 = 52: a chip 200 wide could shrink to 52, while one 45 wide
    // keeps its 45.
    return {std::min(full.width(), int(std::ceil(symbolSide(9) * 4 + chipPadding.left() * 2))),
            full.height()};
}

void LinkChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds(rect());
    const Palette &palette = paletteOf(*this);
    // A button: its outline is a control's edge, which stands out on the dark grounds too.
    paintCapsule(painter, bounds, isDown() ? std::optional(palette.accentSoft) : std::nullopt,
                 controlEdge(palette));
    row().paint(painter, bounds.marginsRemoved(chipPadding));
    // Painted last, so that the capsule and the row don't cover the ring.
    if (showsFocusRing(this))
        paintFocusRing(painter, bounds, palette.accent);
}

} // namespace orvella
