#pragma once

#include <QAbstractButton>
#include <QColor>

namespace orvella {

struct Palette;

// A borderless button that shows one symbol in a colour of the current set,
// optionally turned about its centre. Also serves as a plain decoration when
// it takes no clicks.
class SymbolButton : public QAbstractButton
{
    Q_OBJECT

public:
    // `size` is the text size (on the 13-point scale) the symbol sits beside.
    SymbolButton(QString symbol, QColor Palette::*colour, qreal size, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(QString symbol);
    QColor Palette::*colour() const { return m_colour; }
    void setColour(QColor Palette::*colour);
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
    qreal m_size;
    qreal m_rotation = 0;
};

} // namespace orvella
