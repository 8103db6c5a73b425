/*
 * Cuts a line edit's text back to a character limit: every change runs the check, which rewrites
 * the field only when something was cut.
 */
#include "kit/text/limitedtext.h"

#include "model/graphemes.h"

#include <QLineEdit>

namespace orvella {

LimitedText::LimitedText(int limit, QLineEdit *field)
    : QObject(field)
    , m_limit(limit)
    , m_field(field)
{
    connect(field, &QLineEdit::textChanged, this, &LimitedText::check);
}

qsizetype LimitedText::characterCount(const QString &text)
{
    return Graphemes::count(text);
}

QString LimitedText::leading(const QString &text, qsizetype limit)
{
    return Graphemes::leading(text, limit);
}

void LimitedText::check(const QString &text)
{
    const QString kept = leading(text, m_limit);
    // Also ends the nested check that setText below sets off through textChanged.
    if (kept.size() == text.size())
        return;
    // Read before setText, which moves the cursor to the end.
    const int cursor = m_field->cursorPosition();
    m_field->setText(kept);
    m_field->setCursorPosition(std::min(cursor, int(kept.size())));
}

} // namespace orvella
