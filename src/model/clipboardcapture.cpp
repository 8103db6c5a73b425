/*
 * Copied text goes through one pass: line endings become line feeds, the outer white space goes,
 * and the first line is split from the rest. Only a first line over titleMax is cut, and its tail
 * then goes ahead of the rest in the note. Lengths are counted in grapheme clusters, while cuts
 * are made at the code-unit positions Graphemes returns.
 */
#include "model/clipboardcapture.h"

#include "model/graphemes.h"
#include "model/optionaltext.h"
#include "model/whitespace.h"

#include <vector>

namespace orvella::ClipboardCapture {

namespace {

QString withLineFeeds(QString text)
{
    // Pairs go first; otherwise "\r\n" would turn into two line feeds and add an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Where the title ends: after the last lone space among the characters at
// positions cutWindowStart to titleMax - 1, else after titleMax characters.
qsizetype cutPoint(const QString &line, const std::vector<qsizetype> &ends)
{
    // Needs at least titleMax entries in ends. Character k starts where character k - 1 ends,
    // hence the index one lower.
    for (qsizetype k = titleMax - 1; k >= cutWindowStart; --k) {
        const qsizetype start = ends[size_t(k - 1)];
        // The length test leaves out a space that carries a combining mark, since that cluster is
        // longer than one code unit.
        if (ends[size_t(k)] - start == 1 && line.at(start) == u' ')
            return start;
    }
    return ends[size_t(titleMax - 1)];
}

QString firstCharacters(const QString &text, qsizetype limit)
{
    // Asking for one character beyond the limit is enough to tell whether anything must be cut.
    const std::vector<qsizetype> ends = Graphemes::leadingEnds(text, limit + 1);
    return qsizetype(ends.size()) > limit ? text.first(ends[size_t(limit - 1)]) : text;
}

} // namespace

std::optional<Draft> draft(const QString &text)
{
    const QString trimmed = Whitespace::trimmedWithLineBreaks(withLineFeeds(text));
    if (trimmed.isEmpty())
        return std::nullopt;

    const qsizetype lineEnd = trimmed.indexOf(u'\n');
    QString title = Whitespace::trimmedHorizontally(lineEnd < 0 ? trimmed : trimmed.first(lineEnd));
    const QString rest = lineEnd < 0 ? QString() : trimmed.mid(lineEnd + 1);

    QString noteText = rest;
    const std::vector<qsizetype> ends = Graphemes::leadingEnds(title, titleMax + 1);
    if (qsizetype(ends.size()) > titleMax) {
        // With 250 characters and the last lone space of the window at position 150, the title
        // keeps 150 characters and the 99 after the space lead the note.
        const qsizetype cut = cutPoint(title, ends);
        const QString overflow = Whitespace::trimmedHorizontally(title.mid(cut));
        noteText = rest.isEmpty() ? overflow : overflow + u'\n' + rest;
        title = Whitespace::trimmedHorizontally(title.first(cut));
    }

    // The limit applies after joining, so the title's tail uses up part of noteMax and the end of
    // the note is lost first.
    const QString note = firstCharacters(Whitespace::trimmedWithLineBreaks(noteText), noteMax);
    return Draft {title, textOrNothing(note)};
}

} // namespace orvella::ClipboardCapture
