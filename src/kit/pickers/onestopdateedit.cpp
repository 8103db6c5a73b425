#include "kit/pickers/onestopdateedit.h"

#include <QKeyEvent>

#include <algorithm>

namespace orvella {

bool OneStopDateEdit::focusNextPrevChild(bool next)
{
    // Past the picker, not on to its next part.
    return QWidget::focusNextPrevChild(next);
}

void OneStopDateEdit::keyPressEvent(QKeyEvent *event)
{
    const bool left = event->key() == Qt::Key_Left;
    // Space is the gap between the parts: Qt moves on with it as with Tab,
    // which here leaves the picker altogether, from its last part as from
    // any. It moves to the next part, as Right does.
    const bool gap = event->key() == Qt::Key_Space;
    if ((left || gap || event->key() == Qt::Key_Right) && event->modifiers() == Qt::NoModifier &&
        sectionCount() > 0) {
        const int part = std::clamp(currentSectionIndex() + (left ? -1 : 1), 0, sectionCount() - 1);
        setCurrentSectionIndex(part);
        setSelectedSection(currentSection());
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace orvella
