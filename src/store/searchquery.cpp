#include "store/searchquery.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvella {

namespace {

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

char16_t asciiLower(char16_t c)
{
    return char16_t(c | (unsigned(c - u'A') < 26u ? 0x20 : 0));
}

// Every character but the halves of a surrogate pair and the dotted capital I
// lowers to exactly one character, so text and lowered text line up.
bool lowersOneForOne(char16_t c)
{
    return c < 0x80 || (!QChar::isSurrogate(c) && c != 0x130);
}

char16_t lowerOne(char16_t c)
{
    return c < 0x80 ? asciiLower(c) : char16_t(QChar::toLower(char32_t(c)));
}

enum class Answer { Found, Absent, Unsure };

// The first position from `from` on where the search could start: a character
// whose lower case may be `first`, or any character beyond ASCII (which the
// caller looks at more closely). `mask` is 0x20 when `first` is a letter, so
// that both of its cases count; 0 otherwise.
qsizetype nextCandidate(const char16_t *text, qsizetype from, qsizetype end, char16_t first, char16_t mask)
{
    qsizetype i = from;
#if defined(__SSE2__)
    // Eight characters at a time: most of a list's text is plain ASCII.
    const __m128i wanted = _mm_set1_epi16(short(first));
    const __m128i caseBit = _mm_set1_epi16(short(mask));
    const __m128i asciiMax = _mm_set1_epi16(0x7f);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= end; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i same = _mm_cmpeq_epi16(_mm_or_si128(chunk, caseBit), wanted);
        const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(chunk, asciiMax), zero);
        const int hits = _mm_movemask_epi8(_mm_or_si128(same, _mm_andnot_si128(ascii, _mm_set1_epi16(-1))));
        if (hits != 0)
            return i + std::countr_zero(unsigned(hits)) / 2;
    }
#endif
    for (; i < end; ++i) {
        if (text[i] >= 0x80 || char16_t(text[i] | mask) == first)
            return i;
    }
    return end;
}

// The search lowering the text as it goes, without a copy; unsure when the
// text holds a character that does not lower one for one.
Answer searchInPlace(QStringView text, QStringView query)
{
    const char16_t *const h = text.utf16();
    const char16_t *const q = query.utf16();
    const char16_t first = q[0];
    const char16_t mask = first >= u'a' && first <= u'z' ? 0x20 : 0;
    const qsizetype starts = std::max<qsizetype>(text.size() - query.size() + 1, 0);
    for (qsizetype i = nextCandidate(h, 0, starts, first, mask); i < starts;
         i = nextCandidate(h, i + 1, starts, first, mask)) {
        if (!lowersOneForOne(h[i]))
            return Answer::Unsure;
        if (lowerOne(h[i]) != first)
            continue;
        qsizetype j = 1;
        for (; j < query.size(); ++j) {
            const char16_t d = h[i + j];
            if (!lowersOneForOne(d))
                return Answer::Unsure;
            if (lowerOne(d) != q[j])
                break;
        }
        if (j == query.size())
            return Answer::Found;
    }
    // The characters no start position reached could still lengthen the text.
    for (qsizetype i = starts; i < text.size(); ++i) {
        if (!lowersOneForOne(h[i]))
            return Answer::Unsure;
    }
    return Answer::Absent;
}

} // namespace

SearchQuery::SearchQuery(QStringView search)
    : m_text(trimmed(search).toString().toLower())
{
}

QStringView SearchQuery::trimmed(QStringView search)
{
    qsizetype begin = 0;
    qsizetype end = search.size();
    while (begin < end && isHorizontalSpace(search[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(search[end - 1]))
        --end;
    return search.sliced(begin, end - begin);
}

bool SearchQuery::matches(QStringView text) const
{
    if (m_text.isEmpty())
        return true;
    switch (searchInPlace(text, m_text)) {
    case Answer::Found:
        return true;
    case Answer::Absent:
        return false;
    case Answer::Unsure:
        break;
    }
    m_scratch.resize(0);
    appendLowered(text, m_scratch);
    return QStringView(m_scratch).contains(m_text);
}

void SearchQuery::appendLowered(QStringView text, QString &out)
{
    // At most two characters for each one (the dotted capital I); cut to size after.
    const qsizetype start = out.size();
    out.resize(start + 2 * text.size());
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
    char16_t *o = begin + start;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (lowersOneForOne(c)) {
            *o++ = lowerOne(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < size &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(c, text[++i].unicode()));
            *o++ = QChar::highSurrogate(lower);
            *o++ = QChar::lowSurrogate(lower);
        } else if (c == 0x130) {
            // The one character whose lower case is two: i and a combining dot above.
            *o++ = u'i';
            *o++ = 0x307;
        } else {
            // Lone surrogates are left as they are.
            *o++ = c;
        }
    }
    out.resize(o - begin);
}

} // namespace orvella
