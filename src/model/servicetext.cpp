/*
 * Cuts texts to a length and strips what would upset a line, without splitting a character the
 * user sees. Cuts fall on grapheme ends, held as UTF-16 offsets; error bodies start as bytes and
 * are cut twice, first at a UTF-8 boundary and then at a grapheme end. shownLine caps before it
 * cleans, so cleaning runs only on what the cap left.
 */
#include "model/servicetext.h"

#include "model/graphemes.h"

#include <algorithm>
#include <vector>

namespace orvella::ServiceText {

namespace {

constexpr char16_t ellipsis = u'\u2026';

bool becomesSpace(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\u0085' ||
           c == u'\u2028' || c == u'\u2029';
}

bool isDirectionControl(char16_t c)
{
    return (c >= u'\u202A' && c <= u'\u202E') || (c >= u'\u2066' && c <= u'\u2069') || c == u'\u200E' ||
        c == u'\u200F' || c == u'\u061C';
}

// In characters: enough of a value to recognise it in an error text.
constexpr qsizetype quotedLimit = 40;

// Where the character that holds byte `at` starts.
qsizetype utf8Start(const QByteArray &bytes, qsizetype at)
{
    // Continuation bytes look like 10xxxxxx; stepping back over them reaches the lead byte. With
    // `at` equal to the size nothing moves.
    while (at > 0 && at < bytes.size() && (uchar(bytes[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

} // namespace

QString capped(const QString &text, qsizetype limit)
{
    // A character takes at least one UTF-16 unit, so this case needs no grapheme search.
    if (text.size() <= limit)
        return text;
    // One end more than the limit tells exactly full from too long: for limit 3, "abcd" gives four
    // ends and is cut after the third.
    const std::vector<qsizetype> ends = Graphemes::leadingEnds(text, limit + 1);
    if (qsizetype(ends.size()) <= limit)
        return text;
    return text.first(limit > 0 ? ends[size_t(limit - 1)] : 0) + ellipsis;
}

QString errorBody(const QByteArray &body)
{
    if (!body.isValidUtf8())
        return {};
    if (body.size() <= errorBodyBytes)
        return QString::fromUtf8(body);
    const qsizetype cut = utf8Start(body, errorBodyBytes);
    const qsizetype kept = QString::fromUtf8(body.first(cut)).size();
    // A little past the cut, so the character boundary at the cut is known
    // (it depends on what follows).
    const QString window = QString::fromUtf8(body.first(utf8Start(body, std::min(body.size(), cut + 64))));
    const std::vector<qsizetype> ends = Graphemes::leadingEnds(window, window.size());
    // Finds the last whole character ending at or before the cut; one that straddles it is
    // dropped.
    const auto last = std::upper_bound(ends.cbegin(), ends.cend(), kept);
    const qsizetype end = last == ends.cbegin() ? 0 : *(last - 1);
    return window.first(end) + ellipsis;
}

QString oneLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Must come before the control test, since line feed and tab are control characters too
        // and would vanish, joining two words.
        if (becomesSpace(c)) {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            line.append(u' ');
        } else if (QChar::category(c) == QChar::Other_Control || isDirectionControl(c)) {
            continue;
        } else {
            line.append(QChar(c));
        }
    }
    return line.trimmed();
}

QString severalLines(const QString &text)
{
    QString lines;
    lines.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029' || c == u'\u0085') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            lines.append(u'\n');
        } else if (becomesSpace(c)) {
            lines.append(u' ');
        } else if (QChar::category(c) == QChar::Other_Control || isDirectionControl(c)) {
            continue;
        } else {
            lines.append(QChar(c));
        }
    }
    return lines;
}

QString shownLine(const QString &text, qsizetype limit)
{
    return oneLine(capped(text, limit));
}

QString quoted(const QString &value)
{
    return shownLine(value, quotedLimit);
}

} // namespace orvella::ServiceText
