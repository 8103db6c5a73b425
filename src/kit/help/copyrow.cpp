/*
 * Shows a labelled value with a button that copies it. A click on the button reaches
 * CopyRow::copy, which hands over the full value, then marks the button and renames it. The mark
 * starts an animation whose steps set m_progress and repaint, fading one glyph into the other.
 * Shortening happens only when the value is drawn, so the stored text stays whole.
 */
#include "kit/help/copyrow.h"

#include "kit/controls/pressedagain.h"
#include "kit/drawing/drawing.h"
#include "kit/help/glyph.h"
#include "kit/help/helplabel.h"
#include "kit/text/pasteboard.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr int buttonSide = 34;
constexpr int transitionMs = 200;

// Mixes each channel linearly: red going from 0.2 to 0.6 at t = 0.25 gives 0.3. Alpha is not
// carried over, so the result is opaque.
QColor blend(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * float(t),
                            from.greenF() + (to.greenF() - from.greenF()) * float(t),
                            from.blueF() + (to.blueF() - from.blueF()) * float(t));
}

} // namespace

MiddleElidedLabel::MiddleElidedLabel(const QString &text, const QFont &font, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QString MiddleElidedLabel::displayedText() const
{
    // Worked out from the current width on each call, so it follows a resize; text that fits comes
    // back unchanged.
    return fontMetrics().elidedText(m_text, Qt::ElideMiddle, width());
}

QSize MiddleElidedLabel::sizeHint() const
{
    // The width at which nothing needs shortening.
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height()};
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    // Room for four ellipses, so a layout may squeeze the line well below its full text.
    return {fontMetrics().horizontalAdvance(u"…"_s) * 4, fontMetrics().height()};
}

void MiddleElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(paletteOf(*this).muted);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayedText());
}

CopyButton::CopyButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(buttonSide, buttonSide);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize CopyButton::sizeHint() const
{
    return {buttonSide, buttonSide};
}

void CopyButton::markCopied()
{
    // A repeated press keeps the check mark; going on would start a second animation and replay
    // the fade from the copy mark.
    if (m_copied)
        return;
    m_copied = true;
    m_transition = new QVariantAnimation(this);
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    m_transition->setDuration(transitionMs);
    m_transition->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
    // The animation deletes itself at the end, which clears the QPointer. paintEvent takes that
    // null, with m_copied set, as a finished fade.
    m_transition->start(QAbstractAnimation::DeleteWhenStopped);
}

void CopyButton::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    // A finished or never started transition reads from the flag alone.
    const qreal t = m_copied ? (m_transition ? m_progress : 1.0) : 0.0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline shows the button where its fill barely differs from the row's (dark scheme).
    const bool ring = showsFocusRing(this);
    painter.setPen(QPen(ring ? colours.accent : colours.border, ring ? 2 : 1));
    painter.setBrush(isDown() ? colours.border : colours.surfaceSunk);
    // A pen 2 wide reaches 1 pixel to either side of the path, so the inset of 1 keeps the focus
    // ring inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);

    const qreal glyphSide = QFontMetricsF(textStyleFont(TextStyle::Headline)).height() * 0.9;
    // Centred in the button: a glyph of side 18 in the 34-pixel square starts at 17 - 9 = 8.
    const QRectF box(width() / 2.0 - glyphSide / 2, height() / 2.0 - glyphSide / 2, glyphSide, glyphSide);
    const QColor colour = blend(colours.accent, colours.done, t);
    // The two marks overlap during the fade: at t = 0.25 the copy mark has opacity 0.75 and the
    // check mark 0.25, both in the same blended colour. At t = 0 or 1 just one is drawn.
    if (t < 1) {
        painter.setOpacity(1 - t);
        paintGlyph(painter, Glyph::Copy, box, colour, 1.7);
    }
    if (t > 0) {
        painter.setOpacity(t);
        paintGlyph(painter, Glyph::Checkmark, box, colour, 2.0);
    }
}

// The child widgets belong to the row through their parent. The clipboard is only pointed to, so
// it has to stay alive for as long as the button can be pressed.
CopyRow::CopyRow(const QString &label, const QString &hint, const QString &value, QClipboard *clipboard,
                 QWidget *parent)
    : QWidget(parent)
    , m_label(new HelpLabel(label, systemFont(12, QFont::DemiBold), &Palette::text, this))
    , m_hint(new HelpLabel(hint, systemFont(11), &Palette::faint, this))
    , m_value(new MiddleElidedLabel(value, monospacedFont(12), this))
    , m_button(new CopyButton(this))
    , m_clipboard(clipboard)
{
    m_button->setAccessibleName(u"Copy "_s + label);
    // Only a symbol: its name shows on hover too.
    m_button->setToolTip(plainToolTip(m_button->accessibleName()));

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    texts->addWidget(m_label);
    texts->addWidget(m_hint);
    texts->addWidget(m_value);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    // The stretch of 1 gives spare width to the texts, while the button keeps its fixed size.
    layout->addLayout(texts, 1);
    layout->addWidget(m_button, 0, Qt::AlignVCenter);

    connect(m_button, &QAbstractButton::clicked, this, &CopyRow::copy);
}

QString CopyRow::label() const
{
    return m_label->text();
}

QString CopyRow::hint() const
{
    return m_hint->text();
}

QString CopyRow::value() const
{
    return m_value->text();
}

void CopyRow::copy()
{
    // The whole value, not the shortened text on screen. A clipboard that
    // refuses it cannot tell us, so the row marks itself copied regardless.
    Pasteboard::copySecret(m_clipboard, m_value->text());
    m_button->markCopied();
    const QString copied = u"Copied "_s + m_label->text();
    sayPressedAgain(m_button, copied);
    // The new name stays, as the mark does. A later press copies the value again and sets this
    // same text.
    m_button->setAccessibleName(copied);
    m_button->setToolTip(plainToolTip(m_button->accessibleName()));
}

void CopyRow::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    // Taken by value, so that lowering the alpha leaves the palette's own colour alone.
    QColor fill = colours.surfaceSunk;
    fill.setAlphaF(0.6f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // On the dark set's background the fill alone hardly shows; the outline
    // marks the row's shape.
    painter.setPen(QPen(colours.border, 1));
    painter.setBrush(fill);
    // A 1-pixel pen is centred on its path; the half-pixel inset makes it cover whole pixels at
    // the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace orvella
