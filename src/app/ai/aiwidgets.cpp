/*
 * Builds the labels, boxes, buttons and spinner of the pane, and holds the look they share.
 * makeButton() sets a button up once and leaves its colours to styleButton(), which replaces the
 * whole style sheet and so can be called again with another palette or tint. The boxes and the
 * spinner look their colours up at each paint, while labels and styled buttons keep the colours
 * they were given until they are set again.
 */
#include "app/ai/aiwidgets.h"

#include "kit/drawing/drawing.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Keeps the alpha, as #AARRGGBB, which style sheets read; without it the dimmed fill of a disabled
// button would come out opaque.
QString cssColour(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    showOutsideText(*label, text);
    label->setWordWrap(true);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    setTextColour(label, colour);
    return label;
}

// Sets three roles because widgets differ in which one they draw their text with: a label uses
// WindowText, a push button ButtonText. It starts from the widget's own palette, so the other
// roles stay.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

RoundedBox::RoundedBox(PaletteColour fill, std::optional<PaletteColour> outline, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_outline(outline)
{
}

void RoundedBox::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the outline's centre half a pixel in, so that a 1 pixel pen fills whole pixels and
    // stays inside the widget: at width 100 it covers pixel columns 0 and 99.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(colours.*m_fill);
    if (m_outline)
        painter.setPen(QPen(colours.*(*m_outline), 1));
    else
        painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(frame, 10, 10);
}

WhiteInkBox::WhiteInkBox(PaletteColour tint, QWidget *parent)
    : QWidget(parent)
    , m_tint(tint)
{
}

void WhiteInkBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillUnderWhite(paletteOf(*this).*m_tint));
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

SymbolButton *symbolButton(const QString &symbol, const QString &tip, QWidget *parent)
{
    auto *button = new SymbolButton(symbol, &Palette::muted, 13, parent);
    button->setSymbolSide(16, 3);
    button->setPressedColour(&Palette::text);
    button->setToolTip(plainToolTip(tip));
    button->setAccessibleName(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

ElidedLinkButton::ElidedLinkButton(const QString &text, QWidget *parent)
    : QPushButton(parent)
    , m_full(text)
{
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fit();
}

QSize ElidedLinkButton::minimumSizeHint() const
{
    // Without this the button would ask for its text's width as a minimum, and a layout could not
    // narrow it enough for the text to be cut.
    return {fontMetrics().averageCharWidth() * 6, QPushButton::minimumSizeHint().height()};
}

QSize ElidedLinkButton::sizeHint() const
{
    // Measured from the full text, not the cut one: otherwise a button once narrowed would not ask
    // for its width back. The 4 pixels are those fit() takes off again.
    return {fontMetrics().horizontalAdvance(m_full) + 4, QPushButton::sizeHint().height()};
}

void ElidedLinkButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    fit();
}

void ElidedLinkButton::fit()
{
    // Cut before the ampersands are doubled, so the measuring sees the text as it is drawn and the
    // cut cannot split a pair.
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, width() - 4));
    // A title holding "&" must not turn it into a keyboard mnemonic.
    setText(QString(shown).replace(u'&', u"&&"_s));
}

QPushButton *makeButton(const QString &text, ButtonLook look, ButtonSize size, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // A label holding "&" must not turn it into a keyboard mnemonic.
    button->setText(QString(text).replace(u'&', u"&&"_s));
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without a parent there is no scheme to follow, so the light colours stand until
    // styleButton() is called again.
    const Palette &colours = parent ? paletteOf(*parent) : Palette::light();
    styleButton(button, look, size, colours, colours.accent);
    return button;
}

void styleButton(QPushButton *button, ButtonLook look, ButtonSize size, const Palette &palette,
                 const QColor &tint)
{
    button->setFont(size == ButtonSize::Small ? textStyleFont(TextStyle::Caption, QFont::Medium)
                                              : systemFont(13));
    const QString padding = size == ButtonSize::Small ? u"3px 10px"_s : u"5px 14px"_s;
    // The same size with the focus ring's 2 pixels taken from the padding.
    const QString ringPadding = size == ButtonSize::Small ? u"1px 8px"_s : u"3px 12px"_s;
    QString sheet;
    switch (look) {
    case ButtonLook::Prominent: {
        // The text stays white; the fill gives way where the tint is light.
        const QColor fill = fillUnderWhite(tint);
        QColor dimmed = fill;
        dimmed.setAlphaF(0.45);
        // The fill stops 2 pixels short of the edge; there the keyboard's ring
        // stands in the text colour, which the pane's background sets off in
        // either scheme.
        sheet = u"QPushButton { background: %1; color: #ffffff; border: 2px solid transparent; "
                u"background-clip: padding; border-radius: 8px; padding: %2; }"
                u"QPushButton:pressed { background: %3; }"
                u"QPushButton:disabled { background: %4; color: rgba(255,255,255,180); }"
                u"QPushButton:focus { border-color: %5; }"_s.arg(cssColour(fill), ringPadding,
                                                                 cssColour(fill.darker(115)),
                                                                 cssColour(dimmed), cssColour(palette.text));
        break;
    }
    case ButtonLook::Bordered:
        sheet = u"QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; "
                u"padding: %4; }"
                u"QPushButton:pressed { background: %5; }"
                u"QPushButton:disabled { color: %6; }"_s.arg(
                    cssColour(palette.surface), cssColour(palette.text), cssColour(controlEdge(palette)),
                    padding, cssColour(palette.surfaceSunk), cssColour(palette.faint));
        break;
    case ButtonLook::Link:
        sheet = u"QPushButton { background: transparent; color: %1; border: none; padding: 0px; text-align: "
                u"left; }"
                u"QPushButton:pressed { color: %2; }"
                u"QPushButton:disabled { color: %3; }"_s.arg(cssColour(tint), cssColour(tint.darker(130)),
                                                             cssColour(palette.faint));
        break;
    }
    button->setStyleSheet(sheet);
}

Spinner::Spinner(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(16, 16);
    // Twelve steps of 30 degrees at 80 ms make a turn in 960 ms. The timer is only set up here;
    // showEvent() starts it.
    m_turn.setInterval(80);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void paintSpinner(QPainter &painter, const QRectF &box, const Palette &palette, int angle)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = box.adjusted(2, 2, -2, -2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.border, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(palette.muted, 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock, so the minus
    // sign turns the mark clockwise. At angle 30 the arc starts at -480 and spans 1600, which is
    // 100 degrees.
    painter.drawArc(ring, -angle * 16, 100 * 16);
    painter.restore();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSpinner(painter, QRectF(rect()), paletteOf(*this), m_angle);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn.start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Stopping the timer leaves m_angle alone, so the mark goes on from the same angle when shown
    // again.
    m_turn.stop();
}



} // namespace orvella
