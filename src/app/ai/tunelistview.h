#pragma once

// The list of the AI pane's history, credits and tune screens: a list view
// as tall as its rows, so the screen's column scrolls and the list does not.
// Rows are painted by a delegate; nothing here is a widget per row.

#include "kit/controls/keyboardlistview.h"

#include <QListView>
#include <QString>
#include <QTimer>

#include <functional>

class QMenu;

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

class TuneListView : public KeyboardListView
{
    Q_OBJECT

public:
    explicit TuneListView(QWidget *parent = nullptr);

    // Return, Enter or Space on the current row.
    void setOnTrigger(std::function<void(const QModelIndex &index)> onTrigger);

    // A row's one action, where it changes something on the service (remove
    // a term, let a finding come back). Space and Return are pressed without
    // a second thought, so they leave it alone; Delete on the current row and
    // the row's menu (the Menu key or Shift+F10 for the current row, a right
    // click for the row under the pointer) offer it under `label`. The menu
    // entry is enabled as the row's button is (TuneRoles::ButtonEnabled).
    void setRowAction(const QString &label, std::function<void(const QModelIndex &index)> act);
    // The row's menu, as the keyboard or a right click opens it.
    QMenu *rowMenu(const QModelIndex &index);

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
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // The keyboard always has a row to act on: the one at `row`, or the
    // last when the list has grown shorter.
    void keepCurrentRow(int row);
    void popUpRowMenu(const QModelIndex &index, const QPoint &at, bool byKeyboard);

    void fitToRows();

    std::function<void(const QModelIndex &index)> m_onTrigger;
    QString m_actionLabel;
    std::function<void(const QModelIndex &index)> m_rowAction;
    QList<QMetaObject::Connection> m_watching;
    QTimer m_turner;
    int m_turn = 0;
    int m_fittedWidth = -1;
    int m_rowBeforeReset = -1;
};

} // namespace orvella
