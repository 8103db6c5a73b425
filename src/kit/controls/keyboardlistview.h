#pragma once

#include <QListView>

namespace orvella {

// A list view that tells assistive technology its current row has focus only
// while the list has the keyboard. Qt's list view reports focus on every new
// current row, so a list filled or moved while the user is elsewhere would
// pull a screen reader away from where the user is.
class KeyboardListView : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};

} // namespace orvella
