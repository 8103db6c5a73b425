#pragma once

// The small pieces the AI pane's screens are built from: plain-text labels in
// a palette colour, rounded boxes, symbol buttons, the three button styles
// and a spinner. Colours are read from the palette when a piece is made;
// the screens rebuild or restyle their pieces when the scheme changes.

#include "kit/controls/symbolbutton.h"
#include "kit/drawing/symbolview.h" // the pane's symbols, SymbolView
#include "kit/theme/palette.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace orvella {

using PaletteColour = QColor Palette::*;

// Outside text is never read as markup.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);
void setTextColour(QWidget *widget, const QColor &colour);

// A rounded rectangle (radius 10) filled and outlined inside its edge.
class RoundedBox : public QWidget
{
    Q_OBJECT

public:
    RoundedBox(PaletteColour fill, std::optional<PaletteColour> outline, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PaletteColour m_fill;
    std::optional<PaletteColour> m_outline;
};

// A rounded rectangle (radius 10) filled with a palette colour at a
// lightness white text reads on, for white content.
class WhiteInkBox : public QWidget
{
    Q_OBJECT

public:
    WhiteInkBox(PaletteColour tint, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PaletteColour m_tint;
};

// A borderless symbol button in the muted colour, 22 pixels square, its tool
// tip as its name.
SymbolButton *symbolButton(const QString &symbol, const QString &tip, QWidget *parent);

// A one-line link that gives up width: its text is cut with "…" to fit.
class ElidedLinkButton : public QPushButton
{
    Q_OBJECT

public:
    ElidedLinkButton(const QString &text, QWidget *parent = nullptr);

    const QString &fullText() const { return m_full; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QString m_full;
};

enum class ButtonLook {
    Prominent, // filled with the tint, white text
    Bordered, // outlined, on the surface colour
    Link, // the tint's text alone
};

enum class ButtonSize { Small, Regular };

QPushButton *makeButton(const QString &text, ButtonLook look, ButtonSize size, QWidget *parent = nullptr);
// (Re)applies the look in the colours of `palette`; `tint` for prominent and link buttons.
void styleButton(QPushButton *button, ButtonLook look, ButtonSize size, const Palette &palette,
                 const QColor &tint);

// The progress mark at `angle` degrees of its turn, for rows that paint one.
void paintSpinner(QPainter &painter, const QRectF &box, const Palette &palette, int angle);

// A small indeterminate progress mark; it turns only while shown.
class Spinner : public QWidget
{
    Q_OBJECT

public:
    explicit Spinner(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_turn;
    int m_angle = 0;
};

} // namespace orvella
