#pragma once

#include <QListView>

namespace orvella {

// A list view that tells assistive technology its current row has focus only
// while the list has the keyboard. Qt's list view reports focus on every new
// current row, so a list filled or moved while the user is elsewhere would
// pull a screen reader away from where the user is. Coming into the list, a
// screen reader says the row the keyboard is on, not only that this is a list.
// Home and End (with Ctrl or without) go to the first and last row the
// keyboard can be on, past headers that take no keyboard.
class KeyboardListView : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void focusInEvent(QFocusEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
};

} // namespace orvella
