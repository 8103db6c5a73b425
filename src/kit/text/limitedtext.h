#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace orvella {

// Keeps a text field from growing past a number of characters, counted as
// the user sees them (an emoji or a letter with its accents is one). Each
// change that makes the text too long is cut back to its first `limit`
// characters. A text that is already too long when the limit is attached
// stays until its next change.
class LimitedText : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the field.
    LimitedText(int limit, QLineEdit *field);

    int limit() const { return m_limit; }

    static qsizetype characterCount(const QString &text);
    // The first `limit` characters; never splits one.
    static QString leading(const QString &text, qsizetype limit);

private:
    void check(const QString &text);

    int m_limit;
    QLineEdit *m_field;
};

} // namespace orvella
