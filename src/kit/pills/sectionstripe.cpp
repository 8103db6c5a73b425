/*
 * Paints a narrow vertical capsule in a section's colour, at reduced opacity when dimmed. The
 * colour is looked up in the palette at each paint rather than stored. The section's name appears
 * only as tool tip and accessible name, so setSection() has to renew both along with the picture.
 */
#include "kit/pills/sectionstripe.h"

#include "kit/drawing/drawing.h"
#include "kit/pills/labels.h"
#include "kit/theme/theme.h"

#include <QPainter>

namespace orvella {

SectionStripe::SectionStripe(Section section, bool dimmed, QWidget *parent)
    : QWidget(parent)
    , m_section(section)
    , m_dimmed(dimmed)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setToolTip(plainToolTip(sectionLabel(section)));
    setAccessibleName(sectionLabel(section));
}

void SectionStripe::setSection(Section section)
{
    if (section == m_section)
        return;
    m_section = section;
    setToolTip(plainToolTip(sectionLabel(section)));
    setAccessibleName(sectionLabel(section));
    update();
}

void SectionStripe::setDimmed(bool dimmed)
{
    if (dimmed == m_dimmed)
        return;
    m_dimmed = dimmed;
    // Dimming changes only the opacity, so the layout is left alone.
    update();
}

void SectionStripe::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(opacity());
    paintCapsule(painter, QRectF(0, 0, stripeWidth, height()), paletteOf(*this).section(m_section),
                 std::nullopt);
}

} // namespace orvella
