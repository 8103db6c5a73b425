/*
 * Keeps the mark as a dynamic property on the heading widget, so the lookup needs no registry of
 * headings.
 */
#include "kit/chrome/paneheading.h"

#include <QVariant>
#include <QWidget>

namespace orvella {

namespace {

constexpr char headingProperty[] = "orvellaPaneHeading";

} // namespace

void markPaneHeading(QWidget *heading)
{
    heading->setProperty(headingProperty, true);
}

bool inPaneHeading(const QWidget *widget, const QWidget *pane)
{
    // The climb stops before `pane`, so a mark on the pane itself does not count.
    for (const QWidget *up = widget; up && up != pane; up = up->parentWidget())
        if (up->property(headingProperty).toBool())
            return true;
    return false;
}

} // namespace orvella
