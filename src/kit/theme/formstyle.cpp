/*
 * Builds the shared pieces of forms: fonts, labels and buttons coloured from the palette, and
 * factory functions for the layouts, fields and scroll area. The painted widgets look their
 * colours up at paint time, while ToneLabel copies its colour into its own QPalette and so has to
 * redo that when the palette changes. formScroller also attaches a ScrollBarRoom, which watches
 * the scroll bar's holder and trades a right margin on the content for the bar's width.
 */
#include "kit/theme/formstyle.h"

#include "kit/drawing/icons.h"
#include "kit/text/limitedtext.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/fieldfocusmark.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/readableink.h"
#include "kit/theme/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace orvella {

namespace EditingType {

QFont title3()
{
    return systemFont(15);
}

QFont headline()
{
    return textStyleFont(TextStyle::Headline);
}

QFont body()
{
    return systemFont(13);
}

QFont callout()
{
    return systemFont(12);
}

QFont caption()
{
    return textStyleFont(TextStyle::Caption);
}

QFont small()
{
    return systemFont(11);
}

} // namespace EditingType

ToneLabel::ToneLabel(const QString &text, const QFont &font, Tone tone, QWidget *parent)
    : QLabel(parent)
    , m_tone(tone)
{
    showOutsideText(*this, text);
    setFont(font);
    applyTone();
}

void ToneLabel::setTone(Tone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    applyTone();
}

void ToneLabel::setReadable(bool readable)
{
    if (readable == m_readable)
        return;
    m_readable = readable;
    applyTone();
}

void ToneLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyTone();
}

void ToneLabel::applyTone()
{
    // Setting the palette sends a palette change of its own.
    if (m_applying)
        return;
    m_applying = true;
    QPalette own = palette();
    // m_tone points to a member of Palette, not to a colour, so the same tone gives the matching
    // colour of whichever set paletteOf returns now.
    const Palette &colours = paletteOf(*this);
    const QColor tone = colours.*m_tone;
    own.setColor(QPalette::WindowText, m_readable ? readableOnGrounds(tone, colours) : tone);
    setPalette(own);
    m_applying = false;
}

TextLinkButton::TextLinkButton(const QString &title, const QFont &font, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Tab can reach the link, but a click leaves focus where it was, for instance in the field
    // being edited.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextLinkButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    // The symbol widens sizeHint() and the size policy is fixed, so the layout has to ask again;
    // update() is needed too for a swap between two symbols, which leaves the size as it was.
    updateGeometry();
    update();
}

qreal TextLinkButton::symbolSide() const
{
    return m_symbol.isEmpty() ? 0 : QFontMetricsF(font()).ascent();
}

QSize TextLinkButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Has to add up to what paintEvent uses: 1 pixel at each side, then the symbol and a gap of 4.
    // A title 60.3 wide with an ascent of 12 gives 60.3 + 2 + 16 = 78.3, rounded up to 79 so the
    // last letter is not cut.
    qreal width = metrics.horizontalAdvance(text()) + 2;
    if (!m_symbol.isEmpty())
        width += symbolSide() + 4;
    return {int(std::ceil(width)), int(std::ceil(metrics.height())) + 2};
}

QSize TextLinkButton::minimumSizeHint() const
{
    return sizeHint();
}

void TextLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette &colours = paletteOf(*this);
    QColor colour = isEnabled() ? colours.accent : colours.faint;
    if (isDown())
        colour = colour.darker(130);
    const QFontMetricsF metrics(font());
    qreal x = 1;
    if (!m_symbol.isEmpty()) {
        const qreal side = symbolSide();
        Icons::paint(painter, m_symbol, QRectF(x, (height() - side) / 2.0, side, side), colour);
        x += side + 4;
    }
    painter.setFont(font());
    painter.setPen(colour);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (showsFocusRing(this)) {
        painter.setPen(QPen(colours.accent, 1));
        painter.setBrush(Qt::NoBrush);
        // Inset by half a pixel so the 1-pixel line runs along pixel centres and stays wholly
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}

ButtonBar::ButtonBar(QAbstractButton *leading, QAbstractButton *trailing, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->addWidget(leading);
    row->addStretch();
    row->addWidget(trailing);
}

void ButtonBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Palette &colours = paletteOf(*this);
    painter.fillRect(rect(), colours.surfaceSunk);
    painter.fillRect(QRect(0, 0, width(), 1), colours.border);
}

QVBoxLayout *formColumn(QWidget *content)
{
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    return column;
}

namespace {

// Keeps the vertical scroll bar's width free beside the content while the bar
// is hidden, so the bar coming (a Save bar taking height, a longer note)
// takes that room instead of narrowing and reflowing every field.
class ScrollBarRoom : public QObject
{
public:
    ScrollBarRoom(QScrollArea *scroller, QWidget *content)
        : QObject(scroller)
        , m_scroller(scroller)
        , m_bar(scroller->verticalScrollBar())
        , m_content(content)
    {
        // The scroll area shows and hides the bar's holder, not the bar.
        m_holder = m_bar->parentWidget();
        m_holder->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // These two events report the holder's own show and hide even while the window is not on
        // screen, which matches the isVisibleTo test in follow().
        if (watched == m_holder && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            followOncePerTurn();
        return QObject::eventFilter(watched, event);
    }

private:
    // The bar shows and hides in the middle of the scroll area resizing the
    // content, and a margin changed there changes the content's height for its
    // width, which can show or hide the bar again, and again, until the stack
    // runs out. The first change of an event-loop turn is made at once (no
    // reflow is seen); any later one waits for the next turn.
    void followOncePerTurn()
    {
        // Nothing is lost by dropping the change: the queued call below reads the holder's state
        // afresh. With show, hide, show in one turn, the first is followed at once and the last
        // state is picked up by the queued call.
        if (m_followedThisTurn)
            return;
        m_followedThisTurn = true;
        follow();
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before follow(), so a show or hide set off by this very margin change is
                // followed too and queues a further check instead of being dropped.
                m_followedThisTurn = false;
                follow();
            },
            Qt::QueuedConnection);
    }

    void follow()
    {
        // Keeps the fields' width equal in both states. In an area 400 wide with a 14-pixel bar, a
        // hidden bar leaves a viewport of 400 less a margin of 14, and a shown bar a viewport of
        // 386 with no margin: 386 both times.
        const int room = m_holder->isVisibleTo(m_scroller) ? 0 : m_bar->sizeHint().width();
        // The other three margins are zeroed along with the right one, so a form's outer spacing
        // belongs in its layout, as in formColumn.
        if (m_content->contentsMargins().right() != room)
            m_content->setContentsMargins(0, 0, room, 0);
    }

    QScrollArea *m_scroller;
    QScrollBar *m_bar;
    QWidget *m_holder;
    QWidget *m_content;
    bool m_followedThisTurn = false;
};

} // namespace

QScrollArea *formScroller(QWidget *content, QWidget *parent)
{
    auto *scroller = new QScrollArea(parent);
    // Tab goes to the controls inside, and the area scrolls to them; a stop
    // on the area itself would show the keyboard nowhere.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(content);
    new ScrollBarRoom(scroller, content);
    scroller->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns the content's background fill on.
    content->setAutoFillBackground(false);
    return scroller;
}

QGridLayout *formGrid(QWidget *grid)
{
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(14);
    layout->setVerticalSpacing(12);
    layout->setColumnStretch(1, 1);
    return layout;
}

ToneLabel *formRowLabel(const QString &text, QWidget *parent)
{
    auto *label = new ToneLabel(text, EditingType::callout(), &Palette::muted, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLineEdit *whoField(const QString &text, int limit, QWidget *parent)
{
    auto *who = new QLineEdit(parent);
    who->setObjectName(QStringLiteral("who"));
    who->setAccessibleName(QStringLiteral("Who"));
    who->setFont(EditingType::callout());
    who->setPlaceholderText(QStringLiteral("Nobody in particular"));
    who->setToolTip(QStringLiteral("Who it involves, or where it came from — a person or an occasion"));
    who->setText(text);
    markFieldFocus(who);
    new LimitedText(limit, who);
    return who;
}

QPushButton *formButton(const QString &title, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    // Inside a dialog a push button is auto-default and would take over Return once it had focus.
    button->setAutoDefault(false);
    return button;
}

QFrame *ruleLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    return line;
}

} // namespace orvella
