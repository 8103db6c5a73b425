#pragma once

// The list of the AI pane's history, credits and tune screens: a list view
// as tall as its rows, so the screen's column scrolls and the list does not.
// Rows are painted by a delegate; nothing here is a widget per row.

#include <QListView>
#include <QTimer>

#include <functional>

namespace orvella {

// Roles the lists of these screens share.
namespace TuneRoles {
// QStringList: every text a row shows, in reading order.
inline constexpr int ShownTexts = Qt::UserRole + 100;
// QString: the line under a row's text.
inline constexpr int Subtitle = Qt::UserRole + 101;
// bool: the row's button can be pressed.
inline constexpr int ButtonEnabled = Qt::UserRole + 102;
// bool: the row is drawn faded while its request runs.
inline constexpr int Dimmed = Qt::UserRole + 103;
} // namespace TuneRoles

class TuneListView : public QListView
{
    Q_OBJECT

public:
    explicit TuneListView(QWidget *parent = nullptr);

    // Return, Enter or Space on the current row.
    void setOnTrigger(std::function<void(const QModelIndex &index)> onTrigger);

    // The turn of the loading marks the rows paint, in degrees; it moves
    // only while `setTurning(true)`.
    int turn() const { return m_turn; }
    void setTurning(bool turning);

    void setModel(QAbstractItemModel *model) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
    // The height of every row together, at the view's current width.
    int rowsHeight() const;

    // Where `row` lies in the view's own coordinates.
    QRect rowRect(int row) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitToRows();

    std::function<void(const QModelIndex &index)> m_onTrigger;
    QList<QMetaObject::Connection> m_watching;
    QTimer m_turner;
    int m_turn = 0;
    int m_fittedWidth = -1;
};

} // namespace orvella
