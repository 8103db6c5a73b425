#pragma once

#include "kit/controls/keyboardlistview.h"

#include <functional>

namespace orvella {

class EmptyStateView;

// The item list's view: rows of different heights scrolled by the pixel,
// hover tracked for the rows' flags, and a placeholder over its centre while
// it is empty. A change of its rows keeps the row at the top where it was.
class ItemListView : public KeyboardListView
{
    Q_OBJECT

public:
    explicit ItemListView(QWidget *parent = nullptr);

    EmptyStateView *emptyState() const { return m_empty; }
    void setEmptyShown(bool shown);
    bool isEmptyShown() const;

    // Runs `change` on the model, then scrolls so the row that was at the
    // top is again where it was; when it went, the scroll position stays. A
    // list scrolled to its top stays at its top.
    void keepingTopRow(const std::function<void()> &change);

    void setModel(QAbstractItemModel *model) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void placeEmptyState();
    void tellReaderOfMoves();
    // Whether every row shown above `index` is a group's heading.
    bool onlyHeadingsAbove(const QModelIndex &index) const;

    EmptyStateView *m_empty;
};

} // namespace orvella
