/*
 * Draws the undo offer as a capsule inside a wider widget whose margins hold the shadow. Size
 * hints, button placement and painting share the same insets and capsuleRect(), so a change to one
 * measure must suit them all. The blurred shadow is costly to make and is kept as an image:
 * resizes and palette or font changes drop it, and the next paint makes it again. A press of the
 * inner button leaves the widget as undoPressed().
 */
#include "app/window/undotoast.h"

#include "app/window/windowtexts.h"
#include "kit/drawing/blur.h"
#include "kit/drawing/drawing.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

namespace orvella {

namespace {

constexpr int horizontalInset = 14;
constexpr int verticalInset = 8;
// Between the message and the Undo button.
constexpr int messageGap = 12;
constexpr qreal shadowBlur = 10;
constexpr int shadowDrop = 3;

// A plain text button in the accent colour.
class UndoButton : public QAbstractButton
{
public:
    explicit UndoButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(QString::fromUtf16(WindowTexts::undoButton));
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the button, but a click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(buttonFont());
        return {metrics.horizontalAdvance(text()), metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &palette = paletteOf(*this);
        QPainter painter(this);
        QColor colour = palette.accent;
        if (isDown())
            colour.setAlphaF(0.6f);
        painter.setPen(colour);
        painter.setFont(buttonFont());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
        if (hasFocus() && showsFocusRing(this))
            paintFocusRing(painter, QRectF(rect()).adjusted(-3, -1, 3, 1), palette.accent);
    }

private:
    QFont buttonFont() const { return systemFont(12, QFont::DemiBold); }
};

} // namespace

UndoToast::UndoToast(QWidget *parent)
    : QWidget(parent)
    , m_button(new UndoButton(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_button, &QAbstractButton::clicked, this, &UndoToast::undoPressed);
}

void UndoToast::setMessage(const QString &message)
{
    if (message == m_message)
        return;
    m_message = message;
    // Heard, the offer says how to take it: the Undo button is many Tabs
    // away, the key works from anywhere in the window.
    setAccessibleName(message + QStringLiteral(u" \u2014 Ctrl+Z to undo"));
    // The size hint includes the message's width, so the surrounding layout has to ask for it
    // again; update() alone would only repaint at the old size.
    updateGeometry();
    update();
}

QMargins UndoToast::shadowRoom()
{
    // The shadow falls 3 pixels, so room moves from the top to the bottom: with a blur of 10 the
    // margins are 10 left, 7 top, 10 right and 13 bottom.
    const int spread = int(shadowBlur);
    return {spread, spread - shadowDrop, spread, spread + shadowDrop};
}

QRect UndoToast::capsuleRect() const
{
    return rect().marginsRemoved(shadowRoom());
}

QFont UndoToast::messageFont() const
{
    return systemFont(12);
}

QSize UndoToast::sizeHint() const
{
    const QFontMetrics metrics(messageFont());
    const QSize button = m_button->sizeHint();
    // A message 150 wide with a button 30 wide gives 14 + 150 + 12 + 30 + 14 = 220 for the
    // capsule, and 240 once the shadow's side margins are added.
    const int width =
        horizontalInset + metrics.horizontalAdvance(m_message) + messageGap + button.width() + horizontalInset;
    const int height = verticalInset + std::max(metrics.height(), button.height()) + verticalInset;
    return QSize(width, height).grownBy(shadowRoom());
}

QSize UndoToast::minimumSizeHint() const
{
    // The message counts for no width here because painting can shorten it, while the button must
    // stay whole. The height is that of sizeHint(), with the shadow's room taken off first because
    // grownBy() adds it back.
    const QSize button = m_button->sizeHint();
    return QSize(2 * horizontalInset + messageGap + button.width(),
                 sizeHint().height() - shadowRoom().top() - shadowRoom().bottom())
        .grownBy(shadowRoom());
}

void UndoToast::resizeEvent(QResizeEvent *)
{
    const QRect capsule = capsuleRect();
    const QSize button = m_button->sizeHint();
    // QRect::right() is the last pixel inside, hence the + 1. For a capsule at 10 that is 200
    // wide, right() is 209, and a button 50 wide starts at 210 - 14 - 50 = 146.
    m_button->setGeometry(capsule.right() + 1 - horizontalInset - button.width(),
                          capsule.top() + (capsule.height() - button.height()) / 2, button.width(),
                          button.height());
    m_shadow = {};
}

void UndoToast::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        m_shadow = {};
    QWidget::changeEvent(event);
}

const QImage &UndoToast::shadow()
{
    const qreal dpr = devicePixelRatioF();
    // Only the pixel ratio is compared, as when the window moves to another screen. A new size
    // needs no test here because resizeEvent() has already emptied the image.
    if (!m_shadow.isNull() && qFuzzyCompare(m_shadow.devicePixelRatio(), dpr))
        return m_shadow;
    QImage image((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the blur works on the image's pixels.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(dpr, dpr);
        painter.fillPath(capsulePath(QRectF(capsuleRect()).translated(0, shadowDrop)),
                         QColor::fromRgbF(0, 0, 0, 0.33f));
    }
    // The image is in device pixels, so the radius grows with the ratio: 5 at a ratio of 1, 10 at
    // 2.
    blurImage(image, shadowBlur / 2 * dpr);
    // Set only after painting: QPainter applies an image's ratio by itself, which would double the
    // scale() above.
    image.setDevicePixelRatio(dpr);
    m_shadow = std::move(image);
    return m_shadow;
}

void UndoToast::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, shadow());
    const QRect capsule = capsuleRect();
    paintCapsule(painter, capsule, palette.surface, palette.borderStrong);

    const QFont font = messageFont();
    // The text ends messageGap before the button. With the capsule at 10 and the button at 146 it
    // starts at 24 and gets 146 - 12 - 10 - 14 = 110 pixels; a longer message is elided.
    const QRect text(capsule.left() + horizontalInset, capsule.top(),
                     m_button->geometry().left() - messageGap - capsule.left() - horizontalInset,
                     capsule.height());
    painter.setFont(font);
    painter.setPen(palette.muted);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(font).elidedText(m_message, Qt::ElideRight, text.width()));
}

} // namespace orvella
