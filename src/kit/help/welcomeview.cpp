/*
 * Builds a sheet with a title, three paragraphs and one button in a column of limited width, over
 * a background that fills the rest. A click on the button, or Return or Enter reaching the sheet,
 * ends in the same callback, and closing the sheet is left to that callback. The second paragraph
 * and its label are kept so that it can be reworded later.
 */
#include "kit/help/welcomeview.h"

#include "kit/help/helplabel.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/welcometext.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr int padding = 24;

// The sheet's one prominent button, as wide as the column.
class FilledButton : public QAbstractButton
{
public:
    explicit FilledButton(const QString &title, QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setText(title);
        setAccessibleName(title);
        setFont(textStyleFont(TextStyle::Headline));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Padding of 12 on every side: a title 80 wide and 20 high asks for 104 by 44.
        return {metrics.horizontalAdvance(text()) + 2 * 12, metrics.height() + 2 * 12};
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Palette &colours = paletteOf(*this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The focus ring takes the text colour, since an accent ring would be lost on the accent
        // fill.
        painter.setPen(showsFocusRing(this) ? QPen(colours.text, 2) : QPen(Qt::NoPen));
        painter.setBrush(isDown() ? colours.accent.darker(115) : colours.accent);
        // A 2-pixel ring reaches 1 pixel outside the shape's edge; the inset keeps that half from
        // being clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
        painter.setPen(colours.surface);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

HelpLabel *paragraph(const QString &text, QWidget *parent)
{
    auto *label = new HelpLabel(text, textStyleFont(TextStyle::Subheadline), &Palette::muted, parent);
    label->setObjectName(u"paragraph"_s);
    return label;
}

} // namespace

// The button takes m_column as its parent, so the class must declare m_column before m_button:
// members are initialised in the order of declaration.
WelcomeView::WelcomeView(const QString &briefingsLabel, std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent)
    , m_column(new QWidget(this))
    , m_button(new FilledButton(WelcomeText::button, m_column))
    , m_onDismiss(std::move(onDismiss))
    , m_briefingsLabel(briefingsLabel)
{
    auto *title = new HelpLabel(WelcomeText::title, textStyleFont(TextStyle::Title2, QFont::DemiBold),
                                &Palette::text, m_column);
    title->setObjectName(u"title"_s);

    auto *paragraphs = new QVBoxLayout;
    paragraphs->setContentsMargins(0, 0, 0, 0);
    paragraphs->setSpacing(14);
    paragraphs->addWidget(paragraph(WelcomeText::paragraph1(), m_column));
    m_briefingParagraph = paragraph(WelcomeText::paragraph2(briefingsLabel), m_column);
    paragraphs->addWidget(m_briefingParagraph);
    paragraphs->addWidget(paragraph(WelcomeText::paragraph3(), m_column));

    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(padding, padding, padding, padding);
    // With no spacing of its own, the column sets its gaps by hand: 14 under the title and 22
    // above the button.
    column->setSpacing(0);
    column->addWidget(title);
    column->addSpacing(14);
    column->addLayout(paragraphs);
    column->addSpacing(22);
    column->addWidget(m_button);
    // A sheet taller than its content keeps its spacing and leaves the rest below.
    column->addStretch(1);
    m_column->setMaximumWidth(maximumColumnWidth);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Wider than the column, the sheet centres it and its background fills the rest.
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addStretch(1);
    // At 1000 against 1 and 1, the column takes nearly all the width until it reaches its maximum;
    // beyond that the two stretches share the rest equally.
    outer->addWidget(m_column, 1000);
    outer->addStretch(1);

    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_onDismiss)
            m_onDismiss();
    });
}

void WelcomeView::setCreditHeld(bool held)
{
    // HelpLabel compares its text before reusing a kept height, so the reworded paragraph is
    // measured afresh.
    m_briefingParagraph->setText(WelcomeText::paragraph2(m_briefingsLabel, held));
}

void WelcomeView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Going through click() keeps one path to the callback for keys and mouse. A key that the
        // focused child ignores comes up to the sheet and lands here.
        m_button->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QSize WelcomeView::sizeHint() const
{
    // The height comes from the layout, which asks the wrapped labels, so it is what the content
    // needs at the widest column.
    return {maximumColumnWidth, heightForWidth(maximumColumnWidth)};
}

void WelcomeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), paletteOf(*this).surface);
}

} // namespace orvella
