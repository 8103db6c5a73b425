/*
 * Shows either an entry area or a notice, switched by setSlots, and asks its owner through
 * mintRequested to create a connection; it sends no request itself. Typing and setBusy both end in
 * updateButton, whose result on the button is also what submit checks, so click and Return obey
 * one rule. The owner reads trimmedName, then reports back with setBusy, setFailure and clearName.
 * Layout follows the width on each resize, and the background is painted here because the field
 * itself is transparent.
 */
#include "app/account/mintrow.h"

#include "app/account/accountcard.h"
#include "app/account/connectiontexts.h"
#include "app/account/noticeline.h"
#include "kit/drawing/symbolview.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/whitespace.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

MintRow::MintRow(QWidget *parent)
    : QWidget(parent)
{
    m_entry = new QWidget(this);
    auto *entryLayout = new QVBoxLayout(m_entry);
    entryLayout->setContentsMargins(12, 9, 12, 9);
    entryLayout->setSpacing(6);

    auto *line = new QHBoxLayout;
    m_line = line;
    line->setSpacing(8);
    line->addWidget(new SymbolView(u"plus.circle"_s, qRound(QFontMetrics(systemFont(13)).height() * 0.9),
                                   &Palette::faint, m_entry));
    m_name = new QLineEdit(m_entry);
    m_name->setPlaceholderText(u"Name a new connection — “My AI”, “iPad”…"_s);
    m_name->setAccessibleName(u"Connection name"_s);
    m_name->setFrame(false);
    m_name->setAttribute(Qt::WA_MacShowFocusRect, false);
    line->addWidget(m_name, 1);
    m_generate = new QPushButton(u"Generate token"_s, m_entry);
    // The button starts beside the field, matching the initial true of m_buttonBeside; placeButton
    // relies on the two agreeing, as it moves the button only when that value changes.
    line->addWidget(m_generate);
    entryLayout->addLayout(line);
    m_buttonLine = new QHBoxLayout;
    // The stretch keeps the button at the right end when it moves down to this line.
    m_buttonLine->addStretch(1);
    entryLayout->addLayout(m_buttonLine);

    m_failure =
        new NoticeLine(u"exclamationmark.triangle.fill"_s, systemFont(11), &Palette::overdue, m_entry);
    m_failure->hide();
    entryLayout->addWidget(m_failure);

    m_notice = new NoticeLine(u"info.circle"_s, systemFont(12), &Palette::muted, this);
    m_notice->setContentsMargins(12, 10, 12, 10);
    m_notice->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_entry);
    layout->addWidget(m_notice);

    connect(m_name, &QLineEdit::textChanged, this, &MintRow::updateButton);
    connect(m_name, &QLineEdit::returnPressed, this, &MintRow::submit);
    connect(m_generate, &QPushButton::clicked, this, &MintRow::submit);
    updateButton();
    applyFieldColours();
}

// The new palette is set on the field and not on this row, so handling the change does not set off
// another one here.
void MintRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyFieldColours();
}

void MintRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButton();
}

void MintRow::placeButton()
{
    const QMargins margins = m_entry->layout()->contentsMargins();
    // The symbol was the first item added to the line and has to stay first, as it is found here
    // by position.
    QWidget *symbolView = m_line->itemAt(0)->widget();
    const int symbol = symbolView->sizeHint().width();
    // The hint's advance and the field's own margins round its text.
    const int field = QFontMetrics(m_name->font()).horizontalAdvance(m_name->placeholderText()) + 12;
    // With a symbol 14 wide, a field of 312 and a button of 110, this is 12 + 14 + 8 + 312 + 8 +
    // 110 + 12 = 476. Below that the button goes down a line; below 358, the sum without the
    // button and its spacing, the symbol goes too.
    const int needed = margins.left() + symbol + m_line->spacing() + field + m_line->spacing() +
                       m_generate->sizeHint().width() + margins.right();
    const bool beside = width() >= needed;
    // Narrower still, the field takes the symbol's room too.
    symbolView->setVisible(width() >= margins.left() + symbol + m_line->spacing() + field + margins.right());
    if (beside == m_buttonBeside)
        return;
    m_buttonBeside = beside;
    if (beside) {
        // Taken out of one line before it joins the other, as a widget belongs to one layout at a
        // time. Both lines lie in m_entry, so its parent stays the same.
        m_buttonLine->removeWidget(m_generate);
        m_line->addWidget(m_generate);
    } else {
        m_line->removeWidget(m_generate);
        m_buttonLine->addWidget(m_generate);
    }
}

void MintRow::applyFieldColours()
{
    const Palette &colours = paletteOf(*this);
    // Starts from the row's palette so that the roles not set below keep following it.
    QPalette field = palette();
    field.setColor(QPalette::Base, Qt::transparent);
    field.setColor(QPalette::Text, colours.text);
    field.setColor(QPalette::PlaceholderText, placeholderText(colours));
    m_name->setPalette(field);
}

QString MintRow::trimmedName() const
{
    return Whitespace::trimmedHorizontally(m_name->text());
}

void MintRow::clearName()
{
    m_name->clear();
}

void MintRow::setBusy(bool busy)
{
    m_busy = busy;
    updateButton();
}

// An empty string still shows the line, and failure() then returns an empty string; only nullopt
// hides it.
void MintRow::setFailure(const std::optional<QString> &failure)
{
    m_failure->setText(failure.value_or(QString()));
    m_failure->setVisible(failure.has_value());
}

std::optional<QString> MintRow::failure() const
{
    if (m_failure->isHidden())
        return std::nullopt;
    return m_failure->text();
}

void MintRow::setSlots(qsizetype count, qint64 max)
{
    // Five or six connections for 5 slots both count as full. A name already typed is kept while
    // the field is hidden and is there again once a slot frees up.
    const bool full = count >= max;
    m_notice->setText(ConnectionTexts::slotsFullNotice(max));
    m_entry->setVisible(!full);
    m_notice->setVisible(full);
    update();
}

// Asks whether the entry was itself hidden, which stays false when merely the pane or window
// around it is off screen.
bool MintRow::isFull() const
{
    return m_entry->isHidden();
}

QString MintRow::noticeText() const
{
    return m_notice->text();
}

void MintRow::updateButton()
{
    // A name of spaces and tabs alone counts as empty, and the end of a creation does not enable
    // the button unless a name is there.
    const bool enabled = !m_busy && !trimmedName().isEmpty();
    // A disabled button passes the keyboard on to the connections below,
    // where Return revokes one: keep it in the field instead.
    if (!enabled && window()->focusWidget() == m_generate && m_name->isVisible())
        m_name->setFocus(Qt::OtherFocusReason);
    m_generate->setEnabled(enabled);
}

// Return arrives here even while the button is disabled, so its state has to be checked again.
void MintRow::submit()
{
    if (m_generate->isEnabled() && !isFull())
        Q_EMIT mintRequested();
}

void MintRow::paintEvent(QPaintEvent *)
{
    if (isFull())
        return;
    // The last thing in its card: the card's lower corners round it off.
    const qreal radius = AccountCard::cornerRadius - 1;
    const QRectF box(rect());
    QPainterPath shape;
    // Square at the top, rounded below: with a radius of 11 in a box 400 by 44, the right edge
    // stops at (400, 33) and curves to (389, 44), pulled towards the corner.
    shape.moveTo(box.topLeft());
    shape.lineTo(box.topRight());
    shape.lineTo(box.right(), box.bottom() - radius);
    shape.quadTo(box.bottomRight(), QPointF(box.right() - radius, box.bottom()));
    shape.lineTo(box.left() + radius, box.bottom());
    shape.quadTo(box.bottomLeft(), QPointF(box.left(), box.bottom() - radius));
    shape.closeSubpath();
    QColor fill = paletteOf(*this).surfaceSunk;
    fill.setAlphaF(0.6f);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
}

} // namespace orvella
