#include "app/ai/onelinelabel.h"

#include "app/ai/aiwidgets.h"
#include "kit/drawing/drawing.h"
#include "kit/text/outsidetext.h"

namespace orvella {

OneLineLabel::OneLineLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
    : QLabel(parent)
    , m_full(shownText(text, TextPlace::OneLine))
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFont(font);
    setTextColour(this, colour);
    setAccessibleName(m_full);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Whole until laid out: the first resize cuts it if it must.
    setText(m_full);
}

QSize OneLineLabel::minimumSizeHint() const
{
    // A few letters and the ellipsis: enough to tell what was cut.
    const int cut = fontMetrics().horizontalAdvance(m_full.left(4) + u'\u2026');
    return {qMin(cut, sizeHint().width()), QLabel::minimumSizeHint().height()};
}

QSize OneLineLabel::sizeHint() const
{
    // A pixel of slack each side: eliding measures the text to a fraction of
    // a pixel, and a whole-pixel width could cut a text that just fits.
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(m_full) + 2 + margins.left() + margins.right(),
            QLabel::sizeHint().height()};
}

void OneLineLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void OneLineLabel::fit()
{
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, contentsRect().width());
    setText(shown);
    setToolTip(shown == m_full ? QString() : plainToolTip(m_full));
}

} // namespace orvella
