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
    if ((left || event->key() == Qt::Key_Right) && event->modifiers() == Qt::NoModifier && sectionCount() > 0) {
        const int part = std::clamp(currentSectionIndex() + (left ? -1 : 1), 0, sectionCount() - 1);
        setCurrentSectionIndex(part);
        setSelectedSection(currentSection());
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace orvella
