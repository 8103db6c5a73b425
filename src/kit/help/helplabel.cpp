#include "kit/help/helplabel.h"

#include "kit/theme/readableink.h"
#include "kit/theme/theme.h"

#include <QEvent>

namespace orvella {

HelpLabel::HelpLabel(const QString &text, const QFont &font, Colour colour, QWidget *parent)
    : QLabel(parent)
    , m_colour(colour)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    applyColour();
}

void HelpLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColour();
}

void HelpLabel::applyColour()
{
    // Setting the palette sends a palette change of its own.
    if (m_applying)
        return;
    m_applying = true;
    QPalette own = palette();
    // Help is there to be read: a faint colour is deepened until it reads.
    const Palette &colours = paletteOf(*this);
    own.setColor(QPalette::WindowText, readableOnGrounds(colours.*m_colour, colours));
    setPalette(own);
    m_applying = false;
}

} // namespace orvella
