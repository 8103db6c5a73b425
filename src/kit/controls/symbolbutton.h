#pragma once

#include <QAbstractButton>
#include <QColor>

namespace orvella {

struct Palette;

// A borderless button that is only a symbol, in a colour of the current set,
// optionally turned about its centre. Also serves as a plain decoration when
// it takes no clicks.
class SymbolButton : public QAbstractButton
{
    Q_OBJECT

public:
    // `size` is the text size (on the 13-point scale) the symbol sits beside;
    // the button leaves 2 pixels of room around it.
    SymbolButton(QString symbol, QColor Palette::*colour, qreal size, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(QString symbol);
    QColor Palette::*colour() const { return m_colour; }
    void setColour(QColor Palette::*colour);
    // The colour while pressed; unset, the colour darkened.
    void setPressedColour(QColor Palette::*colour);
    // The symbol `side` pixels square with `room` pixels around it.
    void setSymbolSide(qreal side, int room);
    // Degrees, clockwise.
    qreal rotation() const { return m_rotation; }
    void setRotation(qreal degrees);
    // Shows the symbol without taking clicks or focus.
    void makeDecoration();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor Palette::*m_colour;
    QColor Palette::*m_pressedColour = nullptr;
    qreal m_side;
    int m_room = 2;
    qreal m_rotation = 0;
};

} // namespace orvella
