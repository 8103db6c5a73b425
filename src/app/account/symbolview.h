#pragma once

#include "kit/palette.h"

#include <QWidget>

namespace orvella {

// One of the icon table's symbols as a small square widget, tinted from the
// colour set of its window's scheme each time it paints.
class AccountSymbol : public QWidget
{
    Q_OBJECT

public:
    AccountSymbol(const QString &symbol, int side, QColor Palette::*colour, QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor Palette::*m_colour;
};

} // namespace orvella
