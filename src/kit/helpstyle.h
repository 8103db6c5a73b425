#pragma once

// How the help, welcome and copy-field views look: their colour set and their
// text styles. The colours are the program's palette (kit/palette.h) for the
// scheme of the application palette, read afresh each time a view paints or
// restyles, so a change of light or dark scheme recolours every view at once.

#include <QColor>
#include <QFont>

#include <optional>

class QWidget;

namespace orvella {

struct HelpColours
{
    QColor bg; // page background
    QColor surface; // chips, buttons, the welcome sheet
    QColor surfaceSunk; // cards, copy rows
    QColor border; // outlines, dividers
    QColor text; // headings
    QColor muted; // paragraphs
    QColor faint; // hints, captions
    QColor accent; // links, step numbers, the welcome button
    QColor accentSoft; // step number discs
    QColor overdue; // warnings
    QColor done; // the copied mark

    static HelpColours current();
};

// The text styles the views are written in, scaled from the application font
// so that they follow the user's font size.
enum class TextStyle { Title2, Headline, Subheadline, Caption, Caption2 };

// The style's own weight unless `weight` says otherwise.
QFont textStyleFont(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);

// The application font at a size given on the 13-point body scale the styles use.
QFont systemFont(qreal points, QFont::Weight weight = QFont::Normal);
QFont monospacedFont(qreal points);

// Whether a painted button should draw its focus ring: only once the keyboard
// has moved focus in its window, as the platform's own buttons do.
bool showsFocusRing(const QWidget *widget);

} // namespace orvella
