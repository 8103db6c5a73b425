#pragma once

#include "model/rule.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

namespace orvella {

// One rule in the rules pane: its sentence and who made it, why it exists,
// where it came from and how often it applied, and its pause button.
class RuleDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    RuleDelegate(QAbstractItemView &view, std::function<void(const Rule &rule)> onTogglePause,
                 QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where a row's pause button sits, in view coordinates.
    QRect pauseButtonRect(const QModelIndex &index) const;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    struct Layout;
    Layout layoutOf(const Rule &rule, const QRect &rect) const;
    const Rule *ruleOf(const QModelIndex &index) const;

    QPointer<QAbstractItemView> m_view;
    std::function<void(const Rule &rule)> m_onTogglePause;
};

} // namespace orvella
