/*
 * Runs a text field in two kinds: a title whose fixed height follows its wrapped lines, and a note
 * whose height comes from its layout. Typed changes arrive in userChange(), which cuts the text to
 * the limit before announcing it. Text set by the program skips that step because the field's own
 * signals are blocked meanwhile. The title's height still follows, since it listens to the
 * document, which is a separate sender.
 */
#include "app/editing/plaintextfield.h"

#include "kit/controls/wholetextaccess.h"
#include "kit/theme/fieldfocusmark.h"
#include "model/graphemes.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextLayout>

namespace orvella {

PlainTextField::PlainTextField(Kind kind, const QString &placeholder, const QFont &font, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_kind(kind)
{
    setFont(font);
    // NoteBox measures paragraphs with the document's default font, so it has to match the
    // widget's.
    document()->setDefaultFont(font);
    setPlaceholderText(placeholder);
    setFrameShape(QFrame::NoFrame);
    markFieldFocus(this);
    if (kind == Kind::Title)
        readWrappedLinesWhole(this);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form behind shows through: the field has no background of its own.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
    if (kind == Kind::Title) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(document(), &QTextDocument::contentsChanged, this, &PlainTextField::fitHeight);
        fitHeight();
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    connect(this, &QPlainTextEdit::textChanged, this, &PlainTextField::userChange);
}

QString PlainTextField::text() const
{
    // The raw text keeps no-break spaces, which toPlainText() would turn into plain ones. Each
    // separator is swapped for one line feed, so an index into the result is also a position in
    // the document; userChange() relies on that.
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    raw.replace(QChar::LineSeparator, u'\n');
    return raw;
}

void PlainTextField::setTextQuietly(const QString &text)
{
    // setPlainText() would clear the undo history and move the caret even for the same text.
    if (text == this->text())
        return;
    const QSignalBlocker quiet(this);
    setPlainText(text);
    // The caret waits where typing extends the text, as a line field's does:
    // a letter typed on coming in lands after the title, not before it.
    moveCursor(QTextCursor::End);
    fitHeight();
}

void PlainTextField::setMaxLines(int lines)
{
    // At least 1, as std::clamp() in fitHeight() and sizeHint() needs an upper bound no lower than
    // its lower one.
    m_maxLines = std::max(1, lines);
    fitHeight();
}

void PlainTextField::userChange()
{
    // Removing the tail below fires textChanged again; the nested call stops here, so one change
    // gives one `edited`, with the cut text.
    if (m_cutting)
        return;
    if (m_limit > 0) {
        const QString now = text();
        // A character is at least one code unit: only a longer text can be over.
        if (now.size() > m_limit) {
            // With a limit of 3, "abcde" keeps 3 units and loses "de", wherever the caret was.
            // Three emoji of two units each are longer than 3 units but stay whole.
            const qsizetype keep = Graphemes::leading(now, m_limit).size();
            if (keep < now.size()) {
                m_cutting = true;
                QTextCursor tail(document());
                tail.setPosition(int(keep));
                tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
                tail.removeSelectedText();
                m_cutting = false;
            }
        }
    }
    Q_EMIT edited(text());
}

void PlainTextField::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_kind == Kind::Title && isReturn) {
        if (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) {
            insertPlainText(QStringLiteral("\n"));
        } else {
            Q_EMIT submitted();
        }
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void PlainTextField::resizeEvent(QResizeEvent *event)
{
    // The base class wraps the text to the new width first; fitHeight() then counts the new lines.
    QPlainTextEdit::resizeEvent(event);
    if (m_kind == Kind::Title)
        fitHeight();
}

int PlainTextField::lineCount() const
{
    int lines = 0;
    // A paragraph wrapped onto three lines and an empty one make 4; one not laid out yet has no
    // lines and counts as 1.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    return std::max(1, lines);
}

int PlainTextField::heightFor(int lines) const
{
    const QFontMetrics metrics(font());
    const int margins = int(2 * document()->documentMargin()) + contentsMargins().top() +
        contentsMargins().bottom() + 2 * frameWidth();
    // A pixel to spare, so rounding never scrolls the first line away.
    return lines * metrics.lineSpacing() + margins + 2;
}

void PlainTextField::fitHeight()
{
    if (m_kind != Kind::Title)
        return;
    const int lines = lineCount();
    // Up to its most lines the whole text shows; only beyond them does it scroll.
    setVerticalScrollBarPolicy(lines > m_maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Six lines with a maximum of 4 get the height of 4 and a scroll bar when needed.
    const int wanted = heightFor(std::clamp(lines, 1, m_maxLines));
    if (wanted != height())
        setFixedHeight(wanted);
}

// A title's hint uses the same clamped line count as fitHeight(), so the layout and the fixed
// height agree.
QSize PlainTextField::sizeHint() const
{
    if (m_kind == Kind::Title)
        return {QPlainTextEdit::sizeHint().width(), heightFor(std::clamp(lineCount(), 1, m_maxLines))};
    return QPlainTextEdit::sizeHint();
}

QSize PlainTextField::minimumSizeHint() const
{
    if (m_kind == Kind::Title)
        return {50, heightFor(1)};
    return QPlainTextEdit::minimumSizeHint();
}

} // namespace orvella
