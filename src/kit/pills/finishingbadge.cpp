/*
 * Supplies a status badge with the symbol, text, tooltip and accent colour for the wait on earlier
 * changes.
 */
#include "kit/pills/finishingbadge.h"

#include "kit/drawing/drawing.h"
#include "kit/theme/palette.h"

using namespace Qt::StringLiterals;

namespace orvella {

// The label() function is static, so calling it before the base is constructed touches no
// unfinished object.
FinishingBadge::FinishingBadge(QWidget *parent)
    : StatusBadge(u"hourglass"_s, label(), parent)
{
    setToolTip(plainToolTip(toolTipText()));
}

QString FinishingBadge::label()
{
    return u"Finishing earlier changes…"_s;
}

QString FinishingBadge::toolTipText()
{
    return u"Changes sent before Orvella last closed may still be on their way. "
           u"Your new edits are kept and go out once they have landed."_s;
}

QColor FinishingBadge::symbolColour(const Palette &palette) const
{
    return palette.accent;
}

} // namespace orvella
