#pragma once

// The form style: the text styles and small painted pieces the forms of every
// window share (the item editor and the new-task form, the AI pane's and the
// account windows' forms). Colours come from the palette of the widget's own
// scheme each time it paints or its palette changes, so light and dark follow
// at once.

#include "kit/drawing/symbolview.h" // the forms' symbols, SymbolView
#include "kit/theme/palette.h"

#include <QAbstractButton>
#include <QFont>
#include <QLabel>
#include <QWidget>

class QFrame;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace orvella {

// The desktop's counterparts of the platform text styles these forms use.
namespace EditingType {
QFont title3();
QFont headline();
QFont body();
QFont callout();
QFont caption();
// The 11-point line of a shared task's status.
QFont small();
} // namespace EditingType

// A line of plain text (never read as markup) in one of the palette's colours.
class ToneLabel : public QLabel
{
    Q_OBJECT

public:
    using Tone = QColor Palette::*;

    ToneLabel(const QString &text, const QFont &font, Tone tone, QWidget *parent = nullptr);

    Tone tone() const { return m_tone; }
    void setTone(Tone tone);
    // For a line the user must read where the tone is too faint for it: the
    // tone's lightness is moved until it reads at 4.5:1 on the set's grounds.
    void setReadable(bool readable);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTone();

    Tone m_tone;
    bool m_readable = false;
    bool m_applying = false;
};

// A borderless button drawn as a link: an optional symbol and the title in
// the accent colour, faint while disabled.
class TextLinkButton : public QAbstractButton
{
    Q_OBJECT

public:
    TextLinkButton(const QString &title, const QFont &font, QWidget *parent = nullptr);

    // A symbol of the icon table drawn before the title.
    void setSymbol(const QString &symbol);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal symbolSide() const;

    QString m_symbol;
};

// The strip pinned under a form for its two buttons: the bar colour with a
// hairline on top and 12 points of room on every side.
class ButtonBar : public QWidget
{
    Q_OBJECT

public:
    ButtonBar(QAbstractButton *leading, QAbstractButton *trailing, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The column of a form's blocks, laid out on `content`.
QVBoxLayout *formColumn(QWidget *content);
// Scrolls `content` up and down on the form's own background.
QScrollArea *formScroller(QWidget *content, QWidget *parent);

// The two columns of a form's labelled rows, laid out on `grid`.
QGridLayout *formGrid(QWidget *grid);
// The muted name of a form's row or block, its text held to the top left
// beside a control taller than it.
ToneLabel *formRowLabel(const QString &text, QWidget *parent);

// The "Who" field of both forms, holding `text` and then held to `limit`
// characters.
QLineEdit *whoField(const QString &text, int limit, QWidget *parent);

// A footer or button-bar button that leaves Return to the form's own default.
QPushButton *formButton(const QString &title, const QString &name, QWidget *parent);

// A plain horizontal rule; its owner colours it through the palette's
// WindowText when the scheme changes.
QFrame *ruleLine(QWidget *parent);

} // namespace orvella
