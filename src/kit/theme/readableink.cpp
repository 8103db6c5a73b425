/*
 * Runs one colour through `withContrast` for three grounds in turn, each pass starting from the
 * last result.
 */
#include "kit/theme/readableink.h"

#include "kit/theme/theme.h"

namespace orvella {

QColor readableOnGrounds(const QColor &colour, const Palette &palette)
{
    QColor moved = colour;
    for (const QColor &ground : {palette.bg, palette.surface, palette.surfaceSunk})
        moved = withContrast(moved, ground, readableContrast);
    return moved;
}

} // namespace orvella
