/*
 * Lays out an explained button: a chip with its title and an optional swipe caption on one line,
 * the explanation beneath. The constructor decides whether the caption exists; without one its two
 * pointers stay null, and the swipe accessors report that as nullopt.
 */
#include "kit/help/helpactionrow.h"

#include "kit/help/helplabel.h"
#include "kit/theme/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr int chipPaddingX = 10;
constexpr int chipPaddingY = 4;

QFont chipFont()
{
    return textStyleFont(TextStyle::Caption, QFont::DemiBold);
}

} // namespace

HelpChip::HelpChip(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    // Set on the widget itself, because sizeHint measures with font() and a painter opened on the
    // widget starts with the same font.
    setFont(chipFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize HelpChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Padding counts on both sides: text 50 wide and 14 high gives a chip of 70 by 22.
    return {metrics.horizontalAdvance(m_text) + 2 * chipPaddingX, metrics.height() + 2 * chipPaddingY};
}

void HelpChip::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline sits inside the capsule's edge.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height as radius turns both ends into half circles.
    const qreal radius = capsule.height() / 2;
    painter.setPen(QPen(colours.border, 1));
    painter.setBrush(colours.surface);
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setPen(colours.text);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

HelpActionRow::HelpActionRow(const QString &label, const QString &does, const std::optional<QString> &swipe,
                             QWidget *parent)
    : QWidget(parent)
    , m_chip(new HelpChip(label, this))
    , m_does(new HelpLabel(does, textStyleFont(TextStyle::Subheadline), &Palette::muted, this))
{
    // Created without a parent; addLayout further down hands it to the outer layout, which then
    // owns it.
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(8);
    top->addWidget(m_chip, 0, Qt::AlignVCenter);
    if (swipe) {
        // The comparison is exact and case-sensitive, and this one result picks both the words and
        // the arrow, so they cannot disagree.
        const bool right = *swipe == u"right"_s;
        const QFont captionFont = textStyleFont(TextStyle::Caption2);
        m_swipeText =
            new HelpLabel(right ? u"Swipe right"_s : u"Swipe left"_s, captionFont, &Palette::faint, this);
        // Keeps the caption on one line beside its arrow.
        m_swipeText->setWordWrap(false);
        // The arrow's side follows the caption's font: a line height of 15 gives an arrow of 13.
        m_swipeGlyph = new GlyphView(right ? Glyph::ArrowRight : Glyph::ArrowLeft,
                                     QFontMetrics(captionFont).height() - 2, &Palette::faint, this);
        auto *caption = new QHBoxLayout;
        caption->setContentsMargins(0, 0, 0, 0);
        caption->setSpacing(3);
        caption->addWidget(m_swipeText, 0, Qt::AlignVCenter);
        caption->addWidget(m_swipeGlyph, 0, Qt::AlignVCenter);
        top->addLayout(caption);
    }
    // Takes up the spare width, so the chip and caption stay together at the left.
    top->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addWidget(m_does);
}

QString HelpActionRow::label() const
{
    return m_chip->text();
}

QString HelpActionRow::does() const
{
    return m_does->text();
}

std::optional<QString> HelpActionRow::swipeCaption() const
{
    // Null when the row was built without a swipe, so this check must come before the label is
    // read.
    if (!m_swipeText)
        return std::nullopt;
    return m_swipeText->text();
}

std::optional<Glyph> HelpActionRow::swipeGlyph() const
{
    if (!m_swipeGlyph)
        return std::nullopt;
    return m_swipeGlyph->glyph();
}

} // namespace orvella
