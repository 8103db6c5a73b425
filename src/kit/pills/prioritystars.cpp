/*
 * Draws a priority as a row of stars and hides the widget while there are none to draw. Setters
 * that change something go through changed(), which renews the texts, the visibility and the size.
 * Two things decide visibility: what the caller last asked for, and whether the star count is
 * zero; they are kept apart so that a change of priority can bring the stars back without
 * overruling a caller's hide.
 */
#include "kit/pills/prioritystars.h"

#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/theme/theme.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr qreal starSpacing = 1;

} // namespace

PriorityStars::PriorityStars(Priority priority, bool alwaysShow, QWidget *parent)
    : QWidget(parent)
    , m_priority(priority)
    , m_alwaysShow(alwaysShow)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    changed();
}

void PriorityStars::setPriority(Priority priority)
{
    if (priority == m_priority)
        return;
    m_priority = priority;
    changed();
}

void PriorityStars::setAlwaysShow(bool alwaysShow)
{
    if (alwaysShow == m_alwaysShow)
        return;
    m_alwaysShow = alwaysShow;
    changed();
}

int PriorityStars::starCount(Priority priority, bool alwaysShow)
{
    switch (priority) {
    case Priority::Low:
        return 1;
    case Priority::Medium:
        return alwaysShow ? 2 : 0;
    case Priority::High:
        return 3;
    }
    // Reached only by a value outside the three named ones, which then draws nothing.
    return 0;
}

int PriorityStars::starCount() const
{
    return starCount(m_priority, m_alwaysShow);
}

void PriorityStars::setVisible(bool visible)
{
    m_wish = visible ? Wish::Shown : Wish::Hidden;
    // Remembers a wish to show that cannot be met yet. Asking to hide clears it, so
    // followStarCount() will not bring back a widget its caller has hidden.
    m_hiddenWhileEmpty = visible && starCount() == 0;
    QWidget::setVisible(visible && !m_hiddenWhileEmpty);
}

void PriorityStars::followStarCount()
{
    if (starCount() == 0) {
        // Hidden explicitly, so that neither a parent nor a layout shows it.
        if (m_wish != Wish::Hidden) {
            // The base class's setVisible is used here, since this class's own would record the
            // hiding as the caller's wish.
            m_hiddenWhileEmpty = true;
            QWidget::setVisible(false);
        }
    } else if (m_hiddenWhileEmpty) {
        // A child going from Medium (0 stars) to High (3 stars) comes through here and appears
        // again.
        m_hiddenWhileEmpty = false;
        // A child is shown with its parent; a window only when its caller showed it.
        if (!isWindow() || m_wish == Wish::Shown)
            QWidget::setVisible(true);
    }
}

void PriorityStars::changed()
{
    const QString raw = rawValue(m_priority);
    setAccessibleName(raw + u" priority"_s);
    setToolTip(plainToolTip(raw.left(1).toUpper() + raw.mid(1) + u" priority"_s));
    followStarCount();
    updateGeometry();
    update();
}

QSize PriorityStars::starsSize(int count)
{
    if (count <= 0)
        return {0, 0};
    const qreal side = symbolSide(8);
    // There is one gap fewer than there are stars: three take 3 * side + 2. The size is rounded up
    // to whole pixels.
    return ceilSize(QSizeF(count * side + (count - 1) * starSpacing, side));
}

void PriorityStars::paintStars(QPainter &painter, const QRectF &bounds, int count, Priority priority,
                               const Palette &palette)
{
    const QColor colour = priority == Priority::High ? palette.overdue : palette.faint;
    const qreal side = symbolSide(8);
    const qreal top = bounds.top() + (bounds.height() - side) / 2.0;
    for (int i = 0; i < count; ++i)
        Icons::paint(painter, u"star.fill", QRectF(bounds.left() + i * (side + starSpacing), top, side, side),
                     colour);
}

QSize PriorityStars::sizeHint() const
{
    return starsSize(starCount());
}

void PriorityStars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStars(painter, QRectF(rect()), starCount(), m_priority, paletteOf(*this));
}

} // namespace orvella
