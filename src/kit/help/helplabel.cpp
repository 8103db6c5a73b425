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

HelpLabel::Measured HelpLabel::measuredNow() const
{
    return {text(),      font(),    contentsMargins(), margin(), indent(), frameWidth(), layoutDirection(),
            alignment(), wordWrap()};
}

int HelpLabel::heightForWidth(int width) const
{
    Measured now = measuredNow();
    if (now != m_measured) {
        m_measured = std::move(now);
        m_heights.clear();
    }
    for (const auto &[asked, height] : std::as_const(m_heights))
        if (asked == width)
            return height;
    ++m_measurements;
    const int height = QLabel::heightForWidth(width);
    // A handful covers a layout's passes; an old width is rarely asked again.
    constexpr qsizetype kept = 4;
    if (m_heights.size() == kept)
        m_heights.removeFirst();
    m_heights.append({width, height});
    return height;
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
