#pragma once

// The rows of painted lists: their text blocks (wrappedtext.h) and single
// lines, the hit areas of the controls drawn in them, the press that makes a
// click on one, and their tool tips. A delegate only arranges its blocks and
// controls; what it paints, what a click hits, and the rectangle it gives
// tests and screen readers all come from the same rectangles through here.

#include "kit/drawing/wrappedtext.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <concepts>
#include <optional>

class QColor;
class QEvent;
class QFont;
class QHelpEvent;
class QPainter;
class QString;
class QWidget;

namespace orvella {

// The gap between two single lines of one row.
inline constexpr int rowLineGap = 2;

// Where a pointer reaches a control painted in `painted`: a small control's
// hit area reaches `reach` beyond what is drawn, on every side.
inline QRectF hitArea(const QRectF &painted, qreal reach = 0)
{
    return painted.adjusted(-reach, -reach, reach, reach);
}

// Whether a pointer at `at` is on the control painted in `painted`; a
// control with nothing painted is never hit.
inline bool hitsControl(const QRectF &painted, const QPointF &at, qreal reach = 0)
{
    return !painted.isEmpty() && hitArea(painted, reach).contains(at);
}

// The same in whole pixels, as QRect reads them (its right and bottom
// pixels are inside), for a pointer rounded to a pixel.
inline bool hitsControl(const QRect &painted, const QPoint &at, int reach = 0)
{
    return !painted.isEmpty() && painted.adjusted(-reach, -reach, reach, reach).contains(at);
}

// The rectangle of a control that tests and screen readers are given: its
// hit area, in whole pixels.
inline QRect controlRect(const QRectF &painted, qreal reach = 0)
{
    return painted.isEmpty() ? QRect() : hitArea(painted, reach).toAlignedRect();
}

// Whether `index` is the last row of its model.
inline bool isLastRow(const QModelIndex &index)
{
    return index.row() + 1 >= index.model()->rowCount();
}

// Paints `text` on one line of `rect` in `font` and `colour`, cut with "…"
// where it does not fit.
void paintElidedLine(QPainter &painter, const QRect &rect, const QString &text, const QFont &font,
                     const QColor &colour, int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);

// Shows `text` as the tool tip of a painted control on `widget`, exactly as
// written, never as markup, for as long as the pointer stays in `area` of
// `widget` (anywhere on it when `area` is empty); an empty text hides any
// tool tip shown.
void showControlToolTip(const QHelpEvent &event, QWidget *widget, const QString &text, const QRect &area = {});

// What a mouse event does to the painted controls of a row.
struct PointerStep
{
    enum Kind { Other, Press, Release };
    Kind kind = Other;
    bool left = false; // the left button's
    QPointF at;

    // A press, a double click (when `doubleClickPresses`: else Other) or a
    // release of a mouse button; any other event is Other.
    static PointerStep of(const QEvent &event, bool doubleClickPresses = false);

    bool isPress() const { return kind == Press; }
    bool isRelease() const { return kind == Release; }
};

// The one control of a row that is its only button.
struct RowControl
{
    friend bool operator==(RowControl, RowControl) = default;
};

// A press on a painted control of a row, so that only a release over the
// same control of the same row acts. The row is followed as the model
// moves it; a row the model drops takes its press with it.
template<typename Control = RowControl>
class ControlPress
{
public:
    // A press on `control` of the row `index`, or on no control.
    void press(const QModelIndex &index, const std::optional<Control> &control)
    {
        m_control = control;
        m_row = control ? QPersistentModelIndex(index) : QPersistentModelIndex();
    }
    void press(const QModelIndex &index, bool onControl) requires std::same_as<Control, RowControl>
    {
        press(index, onControl ? std::optional(RowControl {}) : std::nullopt);
    }

    // A release over `control` of `index`: whether it ends a press on that
    // same control of that same row. The press ends either way.
    bool release(const QModelIndex &index, const std::optional<Control> &control)
    {
        const bool same = control && m_control == control && m_row.isValid() && m_row == index;
        clear();
        return same;
    }
    bool release(const QModelIndex &index, bool onControl) requires std::same_as<Control, RowControl>
    {
        return release(index, onControl ? std::optional(RowControl {}) : std::nullopt);
    }

    void clear()
    {
        m_control.reset();
        m_row = QPersistentModelIndex();
    }

    // Whether a control of the row `index` is held down, to paint it pressed.
    bool isPressed(const QModelIndex &index) const { return m_control && m_row.isValid() && m_row == index; }
    // Which control of the row `index` is held down, if one is.
    std::optional<Control> pressedOn(const QModelIndex &index) const
    {
        return isPressed(index) ? m_control : std::nullopt;
    }

private:
    std::optional<Control> m_control;
    QPersistentModelIndex m_row;
};

} // namespace orvella
