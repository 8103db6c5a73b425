#pragma once

// What makes a screen's controls hard to find or read, measured on a grab of
// the shown window: a button's or a field's text under 4.5:1 against the
// control's fill, a control whose boundary (its fill or its edge) stands
// under 3:1 against what surrounds it, and a selected state that is hard to
// tell from the unselected one. Labels are measured with the layout's faults.

#include "kit/controls/segmentedcontrol.h"
#include "layoutfaults.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace orvella::testsupport {

inline constexpr double textFloor = 4.5;
inline constexpr double edgeFloor = 3.0;
// Below this a control shows no boundary at all: a link, a plain text or a
// symbol button, which are meant to have none.
inline constexpr double noBoundary = 1.25;

inline QRect rectInWindow(const QWidget &widget, const QWidget &window)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// The colour most of `area` has.
inline QColor dominantColour(const QImage &grab, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area & grab.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[grab.pixel(x, y)];
    if (counts.isEmpty())
        return {};
    return QColor::fromRgb(std::max_element(counts.cbegin(), counts.cend()).key());
}

// The pixel of `area` that stands out most against `against`.
inline double strongestContrast(const QImage &grab, const QRect &area, QColor against)
{
    double best = 1.0;
    const QRect inside = area & grab.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, contrastRatio(against, QColor::fromRgb(grab.pixel(x, y))));
    return best;
}

// The text a control shows, or nothing where it shows none.
inline QString shownText(const QWidget &widget)
{
    if (const auto *tool = qobject_cast<const QToolButton *>(&widget)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return button->text();
    if (const auto *field = qobject_cast<const QLineEdit *>(&widget))
        return field->text().isEmpty() ? field->placeholderText() : field->text();
    return {};
}

inline bool hasBoundary(const QWidget &widget)
{
    if (qobject_cast<const SegmentedControl *>(&widget) || qobject_cast<const QComboBox *>(&widget) ||
        qobject_cast<const QAbstractSpinBox *>(&widget))
        return true;
    if (const auto *field = qobject_cast<const QLineEdit *>(&widget))
        return field->hasFrame();
    if (const auto *tool = qobject_cast<const QToolButton *>(&widget))
        return !tool->autoRaise();
    if (const auto *push = qobject_cast<const QPushButton *>(&widget))
        return !push->isFlat();
    // The kit's own buttons (chips and the like); a box or a dot is the style's.
    return qobject_cast<const QAbstractButton *>(&widget) && !qobject_cast<const QCheckBox *>(&widget) &&
        !qobject_cast<const QRadioButton *>(&widget);
}

// How far a control's boundary stands out from what surrounds it: its fill,
// or else the edge drawn along its top, its bottom and at least one side.
inline double boundaryContrast(const QRect &control, const QImage &grab)
{
    // A ring just outside the control, wide enough that the surroundings win it.
    QHash<QRgb, int> around;
    const QRect outer = control.adjusted(-3, -3, 3, 3) & grab.rect();
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!control.adjusted(-1, -1, 1, 1).contains(x, y))
                ++around[grab.pixel(x, y)];
    if (around.isEmpty())
        return 21.0;
    const QColor outside = QColor::fromRgb(std::max_element(around.cbegin(), around.cend()).key());
    const double fill = contrastRatio(dominantColour(grab, control.adjusted(3, 3, -3, -3)), outside);
    // The middle of each side, clear of rounded corners, two pixels deep.
    const int w = control.width();
    const int h = control.height();
    const auto side = [&](QRect band) {
        return strongestContrast(grab, band.translated(control.topLeft()), outside);
    };
    const double top = side(QRect(w / 4, 0, w / 2, 2));
    const double bottom = side(QRect(w / 4, h - 2, w / 2, 2));
    const double left = side(QRect(0, h / 4, 2, h / 2));
    const double right = side(QRect(w - 2, h / 4, 2, h / 2));
    return std::max(fill, std::min({top, bottom, std::max(left, right)}));
}

// A widget under a fade that is not complete is between two looks: it cannot be measured.
inline bool fading(const QWidget &widget)
{
    for (const QWidget *up = &widget; up; up = up->parentWidget()) {
        const auto *fade = qobject_cast<const QGraphicsOpacityEffect *>(up->graphicsEffect());
        if (fade && fade->isEnabled() && fade->opacity() < 1.0)
            return true;
    }
    return false;
}

inline void collectColourFaults(const QWidget &widget, const QWidget &window, const QImage &grab,
                                QStringList &faults)
{
    for (const QWidget *child : widget.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisible() || child->size().isEmpty())
            continue;
        collectColourFaults(*child, window, grab, faults);
    }
    // Inactive controls are exempt, and a control half scrolled away cannot be measured.
    if (&widget == &window || !widget.isEnabled() || !fullyVisible(widget) || fading(widget))
        return;
    const QRect rect = rectInWindow(widget, window);

    const QString text = shownText(widget);
    if (!text.trimmed().isEmpty()) {
        // Inside the edge, where only the fill, the text and any symbol are.
        const QRect inner = rect.adjusted(3, 3, -3, -3);
        const double ratio = strongestContrast(grab, inner, dominantColour(grab, inner));
        if (ratio < textFloor)
            faults << QStringLiteral("%1 \"%2\" reads at %3:1").arg(describe(&widget), text.left(40)).arg(ratio, 0, 'f', 1);
    }

    if (hasBoundary(widget)) {
        const double edge = boundaryContrast(rect, grab);
        if (edge >= noBoundary && edge < edgeFloor)
            faults << QStringLiteral("%1 \"%2\" stands out at %3:1")
                          .arg(describe(&widget), text.left(40))
                          .arg(edge, 0, 'f', 1);
    }
}

// Every control of `window` too faint against its background, one line each.
inline QStringList colourFaults(const QWidget &window, const QImage &grab)
{
    QStringList faults;
    collectColourFaults(window, window, grab, faults);
    faults.removeDuplicates();
    return faults;
}

// How far a selected state stands apart from the unselected one: the colour
// most of `area` has in each of two grabs, against each other.
inline double stateContrast(const QImage &before, const QImage &after, const QRect &area)
{
    return contrastRatio(dominantColour(before, area), dominantColour(after, area));
}

} // namespace orvella::testsupport
