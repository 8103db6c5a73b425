/*
 * Builds a small banner of a bold title, a line of text and a dismiss button, and paints its
 * rounded panel. The constructor picks the line's widget by whether help is offered: a clickable
 * wrapping text or a plain label. Clicks on the two buttons leave as signals, and the banner
 * itself changes nothing in answer. Text colours are pushed into the children's palettes and
 * pushed again when the banner's palette changes, while the panel and the buttons look theirs up
 * as they paint.
 */
#include "kit/controls/screenhint.h"

#include "kit/drawing/drawing.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Sets both text roles so one call serves either kind of line: a label draws with WindowText,
// WrappingTextButton with ButtonText.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// A button that is only its text, wrapped onto as many lines as it needs.
class WrappingTextButton : public QAbstractButton
{
public:
    // The words are kept in m_text and text() stays empty, so the accessible name has to be given
    // here.
    explicit WrappingTextButton(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
        , m_text(text)
    {
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        // Reached by Tab alone: a mouse click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::TabFocus);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return textRect(width).height(); }
    QSize sizeHint() const override
    {
        // The preferred size is the whole text on one line, with a pixel to spare; wrapping starts
        // when the layout gives less width.
        const QRect oneLine = fontMetrics().boundingRect(m_text);
        return {oneLine.width() + 1, fontMetrics().height()};
    }
    QSize minimumSizeHint() const override
    {
        // About eight characters wide, so a long line can be squeezed and wrapped instead of
        // holding the whole banner wide.
        return {fontMetrics().averageCharWidth() * 8, fontMetrics().height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::ButtonText));
        // Wraps at the same width as textRect() measures; if the two differed, the height reserved
        // could cut off the last line.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
        if (showsFocusRing(this)) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }

private:
    QRect textRect(int width) const
    {
        // The box is far taller than the text will need, so width alone decides where lines break.
        return fontMetrics().boundingRect(QRect(0, 0, width, 100000), Qt::AlignLeft | Qt::TextWordWrap,
                                          m_text);
    }

    QString m_text;
};

// "Got it": its words in a thin rounded outline.
class OutlinedButton : public QAbstractButton
{
public:
    explicit OutlinedButton(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setAccessibleName(text);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Leaves 10 pixels at each side and 5 above and below, as the text is painted centred:
        // words 44 by 14 give a button of 64 by 24.
        return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 10};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &colours = paletteOf(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in, so that a one-pixel pen runs along pixel centres and stays sharp under
        // antialiasing.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The painter starts with no brush, so the button is filled only while held down.
        if (isDown())
            painter.setBrush(colours.surfaceSunk);
        const bool ring = showsFocusRing(this);
        painter.setPen(QPen(ring ? colours.accent : colours.border, ring ? 2 : 1));
        painter.drawRoundedRect(frame, 8, 8);
        painter.setPen(colours.muted);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

} // namespace

ScreenHint::ScreenHint(const QString &title, const QString &line, Help help, QWidget *parent)
    : QWidget(parent)
    , m_help(help)
    , m_title(new QLabel(this))
{
    // Plain text, so that characters such as < in the title are shown and not read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setWordWrap(true);
    m_title->setFont(textStyleFont(TextStyle::Subheadline, QFont::DemiBold));

    if (help == Help::Offered) {
        auto *button = new WrappingTextButton(line, this);
        connect(button, &QAbstractButton::clicked, this, &ScreenHint::helpRequested);
        m_line = button;
    } else {
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setText(line);
        label->setWordWrap(true);
        m_line = label;
    }
    m_line->setFont(textStyleFont(TextStyle::Subheadline));

    m_dismiss = new OutlinedButton(u"Got it"_s, this);
    m_dismiss->setFont(textStyleFont(TextStyle::Footnote, QFont::Medium));
    // Passed on as a signal; hiding or deleting the banner is left to whoever listens.
    connect(m_dismiss, &QAbstractButton::clicked, this, &ScreenHint::dismissRequested);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->setContentsMargins(0, 0, 0, 0);
    text->addWidget(m_title);
    text->addWidget(m_line);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    // The text takes the spare width; the button keeps its own size and, aligned to the top, stays
    // level with the title when the line wraps.
    row->addLayout(text, 1);
    row->addWidget(m_dismiss, 0, Qt::AlignTop);

    // Needs m_title and m_line to exist, so it comes after both are made.
    applyColours();
}

// The palettes set here belong to the children, so the change they cause does not come back to
// this widget's changeEvent().
void ScreenHint::applyColours()
{
    const Palette &colours = paletteOf(*this);
    setTextColour(m_title, colours.text);
    setTextColour(m_line, m_help == Help::Offered ? colours.accent : colours.muted);
}

void ScreenHint::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colours set on a child explicitly are no longer inherited from the parent, so a new palette
    // would leave the old text colours standing without this.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void ScreenHint::paintEvent(QPaintEvent *)
{
    const Palette &colours = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(colours.surface);
    // A plain edge: the accent's rounded outline is what marks the control
    // with the keyboard, and a banner is no control.
    painter.setPen(QPen(colours.border, 1));
    painter.drawRoundedRect(frame, 10, 10);
}

} // namespace orvella
