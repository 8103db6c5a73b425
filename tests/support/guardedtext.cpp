/*
 * Builds a string over mapped memory whose leading pages alone are accessible. The constructor
 * reserves the whole range, opens and fills the start, then wraps it without copying. start()
 * builds its string from the pattern, not the mapping.
 */
#include "guardedtext.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace orvella::testsupport {

namespace {

size_t roundedToPages(size_t bytes)
{
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    // Rounds up: with 4096-byte pages, 5000 bytes become 8192.
    return (bytes + page - 1) / page * page;
}

} // namespace

GuardedText::GuardedText(QStringView pattern, qsizetype size, qsizetype readable)
    : m_pattern(pattern.toString())
    , m_bytes(roundedToPages(size_t(size) * sizeof(QChar)))
{
    // Reserved, never backed: the unreadable part costs no memory.
    m_base = mmap(nullptr, m_bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m_base == MAP_FAILED)
        std::abort();
    const size_t open = std::min(m_bytes, roundedToPages(size_t(readable) * sizeof(QChar)));
    if (mprotect(m_base, open, PROT_READ | PROT_WRITE) != 0)
        std::abort();
    auto *characters = static_cast<QChar *>(m_base);
    // Counts whole opened pages, so the pattern also fills what rounding added past `readable`.
    const qsizetype written = qsizetype(open / sizeof(QChar));
    for (qsizetype i = 0; i < written; ++i)
        characters[i] = m_pattern.at(i % m_pattern.size());
    m_text = QString::fromRawData(characters, size);
}

GuardedText::~GuardedText()
{
    // Copies of text() point into the mapping too, so they must not be read after this.
    m_text = QString();
    munmap(m_base, m_bytes);
}

QString GuardedText::start(qsizetype count) const
{
    QString kept;
    kept.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        kept.append(m_pattern.at(i % m_pattern.size()));
    return kept;
}

} // namespace orvella::testsupport
