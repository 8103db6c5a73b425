/*
 * Answers a screen reader about one row of a combo box by asking the box afresh each time, so no
 * copy of its text or choice can go stale. The box is held by a guarded pointer, since the reading
 * may outlive it.
 */
#include "kit/controls/shownchoicereading.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QWindow>

namespace orvella {

ShownChoiceReading::ShownChoiceReading(QComboBox *box, int row)
    : m_box(box)
    , m_row(row)
{
}

bool ShownChoiceReading::isValid() const
{
    return m_box && m_row < m_box->count();
}

QWindow *ShownChoiceReading::window() const
{
    return m_box ? m_box->window()->windowHandle() : nullptr;
}

QAccessibleInterface *ShownChoiceReading::parent() const
{
    return QAccessible::queryAccessibleInterface(m_box.data());
}

QString ShownChoiceReading::text(QAccessible::Text type) const
{
    return type == QAccessible::Name && isValid() ? m_box->itemText(m_row) : QString();
}

QRect ShownChoiceReading::rect() const
{
    return m_box ? QRect(m_box->mapToGlobal(QPoint(0, 0)), m_box->size()) : QRect();
}

QAccessible::State ShownChoiceReading::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const bool shown = m_box->currentIndex() == m_row;
    state.invisible = !shown;
    state.focusable = state.selectable = true;
    state.selected = shown;
    // An open list has its own entries to carry the focus, so this one claims it just while the
    // list is hidden.
    state.focused = shown && m_box->hasFocus() && !m_box->view()->isVisible();
    return state;
}

} // namespace orvella
