/*
 * Puts a symbol and a wrapping label side by side in one palette colour, the symbol sized from the
 * label's font; the text starts empty and is set later.
 */
#include "app/account/noticeline.h"

#include "kit/drawing/symbolview.h"
#include "kit/help/helplabel.h"
#include "kit/text/outsidetext.h"

#include <QFontMetrics>
#include <QHBoxLayout>

namespace orvella {

NoticeLine::NoticeLine(const QString &symbol, const QFont &font, QColor Palette::*colour, QWidget *parent)
    : QWidget(parent)
{
    const QFontMetrics metrics(font);
    m_symbol = new SymbolView(symbol, qRound(metrics.height() * 0.85), colour, this);
    m_text = new HelpLabel(QString(), font, colour, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The symbol sits beside the first line, however many lines follow.
    auto *symbolBox = new QVBoxLayout;
    symbolBox->setContentsMargins(0, std::max(0, (metrics.height() - m_symbol->height()) / 2), 0, 0);
    symbolBox->addWidget(m_symbol);
    symbolBox->addStretch();
    layout->addLayout(symbolBox);
    layout->addWidget(m_text, 1);
}

QString NoticeLine::text() const
{
    return m_text->text();
}

void NoticeLine::setText(const QString &text)
{
    showOutsideText(*m_text, text);
}

} // namespace orvella
