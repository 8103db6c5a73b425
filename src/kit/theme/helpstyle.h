#pragma once

// The kit's one type ramp. The layouts name their text either by a text style
// or by a size in points on a 13-point body scale; both map onto the
// application font, with the desktop's base size standing for the body size,
// so kit text sits beside the standard widgets at the sizes the user chose.
// No text comes out smaller than the desktop's small font.

#include <QFont>

#include <optional>

class QWidget;

namespace orvella {

enum class TextStyle {
    LargeTitle,
    Title1,
    Title2,
    Title3,
    Headline,
    Body,
    Callout,
    Subheadline,
    Footnote,
    Caption,
    Caption2,
};

// The style's own weight unless `weight` says otherwise.
QFont textStyleFont(TextStyle style, std::optional<QFont::Weight> weight = std::nullopt);

// The application font at a size given on the 13-point body scale.
QFont systemFont(qreal points, QFont::Weight weight = QFont::Normal);
// The desktop's fixed-pitch font at a size on the same scale.
QFont monospacedFont(qreal points);

// Whether a painted button should draw its focus ring: only once the keyboard
// has moved focus in its window, as the platform's own buttons do.
bool showsFocusRing(const QWidget *widget);

} // namespace orvella
