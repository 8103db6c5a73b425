#pragma once

#include <QString>
#include <QStringView>

namespace orvella::testsupport {

// A text whose characters past its start cannot be read at all: the rest of
// it is address space with no access. A function said to look only at the
// start of a huge text stops the test with a fault the moment it looks
// further, however fast or slow the machine is.
class GuardedText
{
public:
    // `size` characters, `pattern` repeated; only the first `readable` (rounded
    // up to whole pages) can be read.
    GuardedText(QStringView pattern, qsizetype size, qsizetype readable);
    ~GuardedText();
    GuardedText(const GuardedText &) = delete;
    GuardedText &operator=(const GuardedText &) = delete;

    // Shares the guarded characters; copying it copies no characters either.
    const QString &text() const { return m_text; }
    // The first `count` characters as an ordinary string, for comparisons.
    QString start(qsizetype count) const;

private:
    QString m_pattern;
    void *m_base = nullptr;
    size_t m_bytes = 0;
    QString m_text;
};

} // namespace orvella::testsupport
