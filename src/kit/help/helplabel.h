#pragma once

// A paragraph or heading of the help, welcome and copy-field views: always
// plain text (never read as markup), wrapped over as many lines as it needs,
// and coloured from the colour set of its window's scheme, again whenever that
// changes.

#include "kit/theme/helpstyle.h"
#include "kit/theme/palette.h"

#include <QLabel>
#include <QList>

#include <utility>

namespace orvella {

class HelpLabel : public QLabel
{
    Q_OBJECT

public:
    using Colour = QColor Palette::*;

    HelpLabel(const QString &text, const QFont &font, Colour colour, QWidget *parent = nullptr);

    Colour colour() const { return m_colour; }

    // QLabel lays its text out afresh for every height asked, and a layout
    // asks the same width several times (its minimum and its hint, with and
    // without a scroll bar beside it): the heights are kept for the last
    // widths asked, as long as the text and everything laying it out stay.
    int heightForWidth(int width) const override;
    // How many times the text was laid out to answer a height.
    int measurements() const { return m_measurements; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColour();

    // What the kept heights were measured for.
    struct Measured
    {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        int frame = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        Qt::Alignment alignment;
        bool wordWrap = false;
        bool operator==(const Measured &) const = default;
    };
    Measured measuredNow() const;

    Colour m_colour;
    bool m_applying = false;
    mutable Measured m_measured;
    mutable QList<std::pair<int, int>> m_heights;
    mutable int m_measurements = 0;
};

} // namespace orvella
