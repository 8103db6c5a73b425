#pragma once

// A paragraph or heading of the help, welcome and copy-field views: always
// plain text (never read as markup), wrapped over as many lines as it needs,
// and coloured from the colour set of its window's scheme, again whenever that
// changes.

#include "kit/theme/helpstyle.h"
#include "kit/theme/palette.h"

#include <QLabel>

namespace orvella {

class HelpLabel : public QLabel
{
    Q_OBJECT

public:
    using Colour = QColor Palette::*;

    HelpLabel(const QString &text, const QFont &font, Colour colour, QWidget *parent = nullptr);

    Colour colour() const { return m_colour; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColour();

    Colour m_colour;
    bool m_applying = false;
};

} // namespace orvella
