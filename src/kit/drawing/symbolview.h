#pragma once

#include "kit/theme/palette.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <variant>

namespace orvella {

// One of the icon table's symbols as a fixed square decoration, in one
// colour: a colour of the window's scheme, read each time it paints, or a
// colour given outright.
class SymbolView : public QWidget
{
    Q_OBJECT

public:
    SymbolView(const QString &symbol, int side, QColor Palette::*colour, QWidget *parent = nullptr);
    SymbolView(const QString &symbol, int side, const QColor &colour, QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    void setColour(QColor Palette::*colour);
    void setColour(const QColor &colour);

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    std::variant<QColor Palette::*, QColor> m_colour;
};

} // namespace orvella
