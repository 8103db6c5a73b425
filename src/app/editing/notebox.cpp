#include "app/editing/notebox.h"

#include "kit/theme/formstyle.h"
#include "app/editing/plaintextfield.h"
#include "kit/theme/theme.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvella {

NoteBox::NoteBox(int minimumHeight, QWidget *parent)
    : QWidget(parent)
    , m_field(new PlainTextField(PlainTextField::Kind::Note, QString(), EditingType::body(), this))
    , m_floor(minimumHeight)
{
    setMinimumHeight(minimumHeight);
    m_field->setAccessibleName(QStringLiteral("Note"));
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->viewport()->installEventFilter(this);
    connect(m_field->document(), &QTextDocument::contentsChanged, this, &NoteBox::fitText);
    // The form scrolls for the field: the line being typed stays in sight.
    connect(m_field, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            auto *scroller = qobject_cast<QScrollArea *>(up);
            if (!scroller || !scroller->widget() || !scroller->widget()->isAncestorOf(this))
                continue;
            const QRect caret = m_field->cursorRect().translated(m_field->viewport()->mapTo(scroller->widget(), QPoint()));
            scroller->ensureVisible(caret.center().x(), caret.center().y(), 0, caret.height());
            return;
        }
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_field);
    setFocusProxy(m_field);
}

bool NoteBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field->viewport() && event->type() == QEvent::Resize)
        fitTextNextTurn();
    return QWidget::eventFilter(watched, event);
}

// A new width arrives in the middle of the form's scroll area laying out its
// content; a height changed there changes whether its scroll bar shows, which
// changes the width again, and the two can chase each other until the stack
// runs out. The height follows a new width on the next turn instead.
void NoteBox::fitTextNextTurn()
{
    if (m_fitQueued)
        return;
    m_fitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fitQueued = false;
            fitText();
        },
        Qt::QueuedConnection);
}

void NoteBox::fitText()
{
    // The field lays out only what it shows; the text's whole height comes
    // from laying each paragraph out at the field's width here.
    QTextDocument *document = m_field->document();
    const qreal width = m_field->viewport()->width() - 2 * document->documentMargin();
    if (width <= 0)
        return;
    QTextOption option = document->defaultTextOption();
    qreal height = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), document->defaultFont());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            height += line.height();
        }
        layout.endLayout();
    }
    const QMargins outer = layout()->contentsMargins();
    const int chrome = outer.top() + outer.bottom() + int(2 * document->documentMargin()) +
                       m_field->contentsMargins().top() + m_field->contentsMargins().bottom() +
                       2 * m_field->frameWidth();
    // A line to spare below the text, where the next one typed goes.
    const int wanted = int(std::ceil(height)) + QFontMetrics(document->defaultFont()).lineSpacing() + chrome;
    const int floor = std::max(m_floor, wanted);
    if (floor != minimumHeight())
        setMinimumHeight(floor);
}

void NoteBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The faintest fill of the text colour: a field without a border.
    QColor fill = paletteOf(*this).text;
    fill.setAlphaF(0.06);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

} // namespace orvella
