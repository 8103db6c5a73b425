#pragma once

#include "app/editing/suggestionrow.h"

#include <QFont>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

#include <optional>
#include <QTextEdit>

class QAbstractItemView;

namespace orvella {

// The title field of a suggested new task: borderless, growing downwards as
// the text wraps. Return does not break the line: a title is one line.
class SuggestionTitleEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit SuggestionTitleEdit(QWidget *parent = nullptr);

    // The field's height for `width`, the same as the row's measure of it.
    static qreal heightFor(const QFont &font, const QString &text, qreal width);
    static QString placeholder();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();
};

// Paints the review's rows, the title of an add line as its field shows it,
// and makes that field for the one line being edited, which the view keeps
// open as a persistent editor: an update of thousands of lines holds one.
class SuggestionRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SuggestionRowDelegate(QAbstractItemView &view, QObject *parent = nullptr);

    // A row measured is as tall as measured. A line never measured is given
    // the height of the first line of its shape measured (guessedHeight):
    // measuring every line of an update of thousands held the window as it
    // opened. The view's owner measures the lines as they come in sight
    // (measuredHeight) and lays them out again where they differ.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The row's height as it is painted at the view's width, measured now
    // unless it was before.
    int measuredHeight(const QModelIndex &index) const;
    // Whether the row was measured at the view's width and font as it reads now.
    bool isMeasured(const QModelIndex &index) const;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The line whose title field is open (none when invalid): its field
    // draws the title, and the row is as tall as the field. A line whose
    // height that changes is laid out again.
    void setFieldRow(const QModelIndex &index);
    // Where an add line's title field sits, in view coordinates; empty for
    // any other row.
    QRect fieldRect(const QModelIndex &index) const;

    // Where a row's strike button sits, in view coordinates; empty for a note.
    // The view's owner takes the clicks: a row with a field never passes them
    // to the delegate.
    QRect strikeButtonRect(const QModelIndex &index) const;

    // The row `id` eases towards its struck or unstruck look; `progress` runs
    // from 0 (the look before) to 1. No row eases without a call.
    void setStrikeEase(const QString &id, qreal progress);
    void clearStrikeEase();
    std::optional<qreal> strikeEase(const QString &id) const;

    // How many times a row was laid out (its texts measured and wrapped): once
    // per row, width and font, not on every paint.
    int layoutsMade() const { return m_layoutsMade; }

private:
    struct Layout
    {
        QRectF heading;
        QRectF tag;
        QRectF title;
        QRectF reason;
        QRectF pill;
        QRectF stars;
        QRectF source;
        QRectF button;
        QRectF note;
        qreal height = 0;
    };
    // A row's layout at the top left of a row of `width`, and what it was made from.
    struct KeptLayout
    {
        SuggestionRow row;
        int width = 0;
        QFont font;
        bool fieldOpen = false;
        Layout layout;
    };
    Layout layoutOf(const QModelIndex &index, const SuggestionRow &row, const QRect &rect) const;
    // The texts of the row at `index` as shown, cleaned when asked.
    SuggestionRow::Shown textsOf(const QModelIndex &index) const;
    const KeptLayout *keptFor(const SuggestionRow &row, int width, const QFont &font) const;
    Layout measure(const SuggestionRow &row, const SuggestionRow::Shown &texts, int width, bool fieldOpen) const;
    // The blocks of a row, not counted as a row laid out.
    Layout arrange(const SuggestionRow &row, const SuggestionRow::Shown &texts, int width, bool fieldOpen) const;
    // What a row not measured yet is taken to need: as much as the first
    // line of its shape measured, or before any was, a line of its shape
    // whose texts each take one line.
    qreal guessedHeight(const SuggestionRow &row, int width, const QFont &font) const;
    void learnHeight(const SuggestionRow &row, int width, const QFont &font, qreal height) const;
    int shapeOf(const SuggestionRow &row) const;
    void followWidthAndFont(int width, const QFont &font) const;
    bool fieldOpenIn(const SuggestionRow &row) const { return row.editable && row.id == m_fieldRow; }
    const SuggestionRow *rowOf(const QModelIndex &index) const;

    QPointer<QAbstractItemView> m_view;
    // By where the row's id keeps its characters, which the kept row holds
    // on to: the view asks every row's size at each layout, thousands of
    // times for a long update, and reading each id's characters to hash
    // them was most of that. A row made afresh with an id of its own is
    // measured again; one kept under the same place but now another row
    // is told apart by the row it was made from.
    mutable QHash<const QChar *, KeptLayout> m_layouts;
    mutable int m_layoutsMade = 0;
    struct Guess
    {
        qreal height = 0;
        // Taken from a line measured, not from one-line texts.
        bool measured = false;
    };
    // By shape, at this width and font.
    mutable QHash<int, Guess> m_guesses;
    mutable int m_guessWidth = -1;
    mutable QFont m_guessFont;
    QString m_easing;
    qreal m_easeProgress = 1;
    QString m_fieldRow;
    QPersistentModelIndex m_fieldIndex;
};

} // namespace orvella
