/*
 * Flattens a review and its snapshot into the plain rows the list shows. suggestionRows() copies
 * the texts as given, together with the user's strikes and edits, and shown() later cleans and
 * shortens those of a single line. Nothing is cached here, so a row reflects the review at the
 * moment it was built.
 */
#include "app/editing/suggestionrow.h"

#include "model/proposalreview.h"
#include "model/servicetext.h"
#include "model/updateshelp.h"

using namespace Qt::StringLiterals;

namespace orvella {

Channel suggestionTone(const QString &kindName)
{
    if (kindName == u"add" || kindName == u"complete")
        return Channel::Meeting;
    if (kindName == u"update")
        return Channel::Self;
    if (kindName == u"remove")
        return Channel::Email;
    return Channel::Teams;
}

SuggestionRow::Shown SuggestionRow::shown() const
{
    Shown texts;
    // A note's text is passed on as it is, without the line limit, and its other texts stay empty.
    if (kind != Kind::Line) {
        texts.text = given;
        return texts;
    }
    // Each the start of a text the agent may send at any length.
    texts.text = ServiceText::shownLine(given);
    if (givenReason)
        texts.reason = ServiceText::shownLine(*givenReason, ServiceText::sentenceLimit);
    // The field starts from the title's start: an untouched field sends no
    // edit, so the service keeps the title whole.
    texts.fieldText = typed.value_or(ReviewModel::fieldStart(givenTitle));
    // An edit that emptied the field is still an edit: it holds an empty string, so the proposed
    // title does not come back.
    if (givenSource)
        texts.source = ServiceText::shownLine(*givenSource);
    return texts;
}

QList<SuggestionRow> suggestionRows(const ReviewModel &review, const ReviewSnapshot &snapshot, bool busy)
{
    QList<SuggestionRow> rows;
    // Room for every line plus the three possible notes.
    rows.reserve(snapshot.applicable.size() + 3);
    if (snapshot.replacedNote) {
        SuggestionRow row;
        row.kind = SuggestionRow::Kind::ReplacedNote;
        row.id = u"#replaced"_s;
        row.given = *snapshot.replacedNote;
        rows.append(std::move(row));
    }
    for (qsizetype i = 0; i < snapshot.applicable.size(); ++i) {
        const ResolvedDelta &line = snapshot.applicable.at(i);
        const QString kind = line.wire().kindName();
        SuggestionRow row;
        row.id = line.id();
        // Only the line that opens the run of rules carries the heading, so the others have none
        // to lay out.
        if (snapshot.isFirstRule(i))
            row.ruleHeading = ServiceText::shownLine(review.ruleHeading());
        row.verb = UpdatesHelp::verb(kind);
        row.tone = suggestionTone(kind);
        row.given = ProposalReview::describe(line);
        row.givenReason = line.wire().reason();
        row.struck = review.isStruck(row.id);
        row.busy = busy;
        if (const auto *add = line.wire().as<WireDelta::Add>()) {
            // Needs the strike state set above. A struck add line loses its field but keeps the
            // typed text in the row, so restoring it brings the edit back.
            row.editable = !row.struck;
            row.givenTitle = add->item.title;
            row.typed = review.edit(row.id);
            row.channel = add->item.channel;
            row.highPriority = add->item.priority == Priority::High;
            row.givenSource = add->item.source;
        }
        rows.append(std::move(row));
    }
    // The two closing notes are appended in this order; the delegate leaves no gap above the
    // newer-format note because it expects the skipped note before it.
    if (const std::optional<QString> note = snapshot.skippedNote()) {
        SuggestionRow row;
        row.kind = SuggestionRow::Kind::SkippedNote;
        row.id = u"#skipped"_s;
        row.given = *note;
        rows.append(std::move(row));
    }
    if (const std::optional<QString> note = snapshot.newerFormatNote()) {
        SuggestionRow row;
        row.kind = SuggestionRow::Kind::NewerFormatNote;
        row.id = u"#newer"_s;
        row.given = *note;
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace orvella
