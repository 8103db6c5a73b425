/*
 * Keeps a line edit within a number of user-perceived characters by cutting the text after each
 * change. Counting goes by grapheme, so an accented letter or a joined emoji is one character and
 * is never split.
 */
#include "kit/limitedtext.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>

namespace orvella {

namespace {

// The position just after the `count`th character, or -1 when the text has fewer.
qsizetype endOfCharacters(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < count) {
        position = finder.toNextBoundary();
        // The finder returns -1 past the end. Text of exactly `count` characters still gets its
        // full length here.
        if (position < 0)
            return -1;
        ++seen;
    }
    return position;
}

} // namespace

LimitedText::LimitedText(int limit, QLineEdit *field)
    : QObject(field)
    , m_limit(limit)
    , m_field(field)
{
    connect(field, &QLineEdit::textChanged, this, &LimitedText::check);
}

qsizetype LimitedText::characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QString LimitedText::leading(const QString &text, qsizetype limit)
{
    if (limit <= 0)
        return {};
    // The result is in UTF-16 units: with a limit of 1, "e" plus a combining accent gives 2.
    const qsizetype end = endOfCharacters(text, limit);
    return end < 0 ? text : text.left(end);
}

void LimitedText::check(const QString &text)
{
    const QString kept = leading(text, m_limit);
    if (kept.size() == text.size())
        return;
    const int cursor = m_field->cursorPosition();
    // This emits textChanged and re-enters check(), which returns at once because the text now
    // fits. It also moves the cursor to the end, hence the restore below.
    m_field->setText(kept);
    m_field->setCursorPosition(std::min(cursor, int(kept.size())));
}

} // namespace orvella
