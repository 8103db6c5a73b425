#pragma once

// The short lists of the people screens (connected people, invitations still
// out, the shared inbox's cards): rows of plain-text lines with one or two
// painted buttons, drawn by one delegate. The list is as tall as its rows, so
// it sits in the pane's own scrolling column.

#include "kit/controls/keyboardlistview.h"
#include "kit/theme/palette.h"

#include <QAbstractListModel>
#include <QFont>
#include <QList>
#include <QListView>
#include <QString>
#include <QStyledItemDelegate>

class QMenu;

namespace orvella {

struct PeopleRow
{
    struct Line
    {
        QString text; // plain text, never read as markup; wraps between words
        QFont font;
        QColor Palette::*tone;
    };
    struct Action
    {
        QString title;
        bool prominent = false; // filled in the accent colour; else a borderless muted title
        // Ends something on the service: Space and Return, pressed without a
        // second thought, leave it to Delete and the row's menu.
        bool destructive = false;
    };

    QString id;
    QList<Line> lines;
    QList<Action> actions;
    bool enabled = true; // false greys the buttons and ignores their clicks
};

enum class PeopleRowStyle {
    Plain, // lines tight on the left, the buttons at the trailing edge
    Card, // a sunken card with the lines 6 apart and small buttons below them
};

class PeopleRowModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<PeopleRow> rows);
    const QList<PeopleRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    // Display: the lines joined, for accessibility and tests.
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<PeopleRow> m_rows;
};

class PeopleRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    PeopleRowDelegate(PeopleRowStyle style, int gap, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // Height of a row laid out `width` wide, its gap to the next included.
    int rowHeight(const PeopleRow &row, int width, bool last) const;
    // Where the row's buttons sit inside `rect` (the row's rectangle).
    QList<QRect> actionRects(const PeopleRow &row, const QRect &rect, bool last) const;

Q_SIGNALS:
    void triggered(const QString &id, int action);

private:
    struct Layout
    {
        QList<QRect> lines;
        QList<QRect> actions;
        QRect card;
        int height = 0;
    };
    Layout layOut(const PeopleRow &row, const QRect &rect, bool last) const;
    QFont actionFont() const;
    QSize actionSize(const PeopleRow::Action &action) const;

    PeopleRowStyle m_style;
    int m_gap;
};

class PeopleRowList : public KeyboardListView
{
    Q_OBJECT

public:
    PeopleRowList(PeopleRowStyle style, int gap, QWidget *parent = nullptr);

    void setRows(QList<PeopleRow> rows);
    const QList<PeopleRow> &rows() const { return m_model->rows(); }
    // A row's button, in the viewport's coordinates; empty when there is none.
    QRect actionRect(int row, int action) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The menu of every button of `row`, as the Menu key or Shift+F10 opens
    // it for the current row; the caller shows it.
    QMenu *menuFor(int row);

Q_SIGNALS:
    void triggered(const QString &id, int action);

protected:
    // From the keyboard the current row stands for the pointer: Space or
    // Return presses its first button unless that one is destructive, Delete
    // presses the destructive one, the Menu key and Shift+F10 offer them all.
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The hovered button is drawn brighter, and the cursor turns to a hand over it.
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void trigger(int row, int action);
    void popUpMenu(const QModelIndex &index, const QPoint &at, bool byKeyboard);
    int contentHeight(int width) const;
    void fitHeight();

    PeopleRowModel *m_model;
    PeopleRowDelegate *m_delegate;
    PeopleRowStyle m_style;
    // The current row as new rows come: its place and its entry.
    int m_keptRow = 0;
    QString m_keptId;
};

} // namespace orvella
