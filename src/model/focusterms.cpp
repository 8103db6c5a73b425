/*
 * Cleans, compares and matches focus terms, with folded() as the one form for every comparison.
 * normalise() makes the list to be stored, FocusMatch looks for its terms in an item's text, and
 * FocusDraft checks a typed term against the list before it is added. Nothing is kept between
 * calls.
 */
#include "model/focusterms.h"

#include "model/graphemes.h"
#include "model/whitespace.h"

#include <QSet>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The form two terms are compared in.
QString folded(const QString &text)
{
    // Composing first makes an accented letter equal whether it is one code point or a letter plus
    // a mark. Lowercasing can leave text that is no longer composed, so it is composed again.
    return text.normalized(QString::NormalizationForm_C).toLower().normalized(QString::NormalizationForm_C);
}

QString controlsAsSpaces(const QString &term)
{
    QString out;
    out.reserve(term.size());
    // Walks code points, not code units, so a character outside the basic plane gets its own
    // category and not that of a surrogate.
    for (const char32_t c : term.toUcs4()) {
        // Tabs and line breaks are control characters; the zero-width joiner is a format
        // character, so an emoji sequence built with it comes apart.
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            out += u' ';
        else
            out += QStringView(QChar::fromUcs4(c));
    }
    return out;
}

// Letters, marks and numbers of any script, and nothing else.
bool isWordChar(QStringView character)
{
    if (character.isEmpty())
        return false;
    // Every code point must qualify: a letter with its accents passes, an emoji does not.
    for (const char32_t c : character.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

QStringList FocusLimits::normalise(const QStringList &terms)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &term : terms) {
        QString cleaned = controlsAsSpaces(term).split(u' ', Qt::SkipEmptyParts).join(u' ');
        cleaned = Whitespace::trimmedWithLineBreaks(cleaned);
        // The cut may fall just after a space, so the term is trimmed a second time.
        cleaned = Whitespace::trimmedWithLineBreaks(Graphemes::leading(cleaned, maxLength));
        if (cleaned.isEmpty())
            continue;
        // The key is taken after the cut, so two long terms that differ only beyond maxLength
        // count as repeats and the first is kept.
        const QString key = folded(cleaned);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(cleaned);
        // Blanks and repeats were skipped before this count, so they take none of the ten places.
        if (out.size() == maxTerms)
            break;
    }
    return out;
}

bool FocusMatch::matches(const QString &text, const QString &term)
{
    const QString haystack = folded(text);
    const QString needle = folded(Whitespace::trimmedWithLineBreaks(term));
    if (needle.isEmpty() || haystack.isEmpty())
        return false;

    // One finder serves the whole search; each use sets its position first, so the uses do not
    // disturb each other.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, haystack);
    // The whole character that ends at `at`, or the one that starts there.
    const auto before = [&](qsizetype at) {
        characters.setPosition(at);
        const qsizetype start = characters.toPreviousBoundary();
        return QStringView(haystack).mid(start, at - start);
    };
    const auto after = [&](qsizetype at) {
        characters.setPosition(at);
        const qsizetype end = characters.toNextBoundary();
        return QStringView(haystack).mid(at, end - at);
    };

    // The search resumes one code unit on, since a later hit may pass where this one fails. For
    // "Ann" in "Annex Ann", the hit at 0 is followed by "e" and fails; the one at 6 matches.
    for (qsizetype lo = haystack.indexOf(needle); lo >= 0; lo = haystack.indexOf(needle, lo + 1)) {
        const qsizetype hi = lo + needle.size();
        characters.setPosition(lo);
        const bool startsOnCharacter = characters.isAtBoundary();
        characters.setPosition(hi);
        const bool endsOnCharacter = characters.isAtBoundary();
        if (!startsOnCharacter || !endsOnCharacter)
            continue; // part of a character is not a hit
        // The test for the text's edge must come first: before() and after() need a character on
        // their side.
        const bool front = lo == 0 || !isWordChar(before(lo));
        const bool back = hi == haystack.size() || !isWordChar(after(hi));
        if (front && back)
            return true;
    }
    return false;
}

QStringList FocusMatch::hits(const Item &item, const QStringList &terms)
{
    if (terms.isEmpty())
        return {};
    QStringList fields;
    for (const QString *field :
         {&item.title, item.note ? &*item.note : nullptr, item.source ? &*item.source : nullptr})
        if (field && !field->isEmpty())
            fields.append(*field);
    // The line feed is no word character, so a term at the very start or end of a field still
    // stands as a whole word.
    const QString text = fields.join(u'\n');
    if (text.isEmpty())
        return {};
    QStringList found;
    for (const QString &term : terms)
        if (matches(text, term))
            found.append(term);
    return found;
}

bool FocusMatch::isFocused(const Item &item, const QStringList &terms)
{
    return !hits(item, terms).isEmpty();
}

bool FocusDraft::duplicate(const QString &draft, const QStringList &terms)
{
    // Only the draft is trimmed here. The listed terms are compared as they are, so they should
    // already be trimmed, as normalise() leaves them.
    const QString wanted = folded(Whitespace::trimmedWithLineBreaks(draft));
    if (wanted.isEmpty())
        return false;
    return std::any_of(terms.cbegin(), terms.cend(),
                       [&](const QString &term) { return folded(term) == wanted; });
}

bool FocusDraft::addable(const QString &draft, const QStringList &terms, bool saving)
{
    // With nine terms a tenth may be added; with ten the list is full.
    if (terms.size() > FocusLimits::maxTerms - 1 || saving || duplicate(draft, terms))
        return false;
    // A blank draft is never a duplicate, so it has to be turned away separately.
    return !Whitespace::trimmedWithLineBreaks(draft).isEmpty();
}

} // namespace orvella
