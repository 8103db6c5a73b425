#pragma once

#include "app/ai/tuneglyphs.h"
#include "kit/drawing/paintedrow.h"

#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

namespace orvella {

class TuneListView;

// A row of a boxed list of the tune screen: its text (13 points, wrapping),
// an optional line under it, and an icon-only button at the far end whose
// tool tip is the row's. Rows are inset 12 points at the sides and 8 at top
// and bottom, with a hairline under them.
class TuneButtonRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Look
    {
        TuneGlyph glyph;
        Qt::Alignment buttonAlignment; // Qt::AlignTop or Qt::AlignVCenter
        bool dividerAfterLast;
    };

    TuneButtonRowDelegate(TuneListView &view, Look look,
                          std::function<void(const QModelIndex &index)> onButton, QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the button of the row at `index` sits, in the view's coordinates.
    QRect buttonRect(const QModelIndex &index) const;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    struct Layout;
    Layout layoutOf(const QModelIndex &index, const QRect &item) const;

    QPointer<TuneListView> m_view;
    Look m_look;
    std::function<void(const QModelIndex &index)> m_onButton;
    QFont m_textFont;
    QFont m_subtitleFont;
    QFontMetrics m_textMetrics;
    QFontMetrics m_subtitleMetrics;
    ControlPress<> m_press;
};

} // namespace orvella
