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

QList<SuggestionRow> suggestionRows(const ReviewModel &review, const ReviewSnapshot &snapshot, bool busy)
{
    QList<SuggestionRow> rows;
    if (snapshot.replacedNote) {
        SuggestionRow row;
        row.kind = SuggestionRow::Kind::ReplacedNote;
        row.id = u"#replaced"_s;
        row.text = *snapshot.replacedNote;
        rows.append(std::move(row));
    }
    for (qsizetype i = 0; i < snapshot.applicable.size(); ++i) {
        const ResolvedDelta &line = snapshot.applicable.at(i);
        const QString kind = line.wire().kindName();
        SuggestionRow row;
        row.id = line.id();
        if (snapshot.isFirstRule(i))
            row.ruleHeading = ServiceText::shownLine(review.ruleHeading());
        row.verb = UpdatesHelp::verb(kind);
        row.tone = suggestionTone(kind);
        // What a row lays out is made here, once per line: the start of a
        // text the agent may send at any length.
        row.text = ServiceText::shownLine(ProposalReview::describe(line));
        if (const std::optional<QString> reason = line.wire().reason())
            row.reason = ServiceText::shownLine(*reason, ServiceText::sentenceLimit);
        row.struck = review.isStruck(row.id);
        row.busy = busy;
        if (const auto *add = line.wire().as<WireDelta::Add>()) {
            row.editable = !row.struck;
            // The field starts from the title's start: an untouched field
            // sends no edit, so the service keeps the title whole.
            row.fieldText = review.edit(row.id).value_or(ReviewModel::fieldStart(add->item.title));
            row.channel = add->item.channel;
            row.highPriority = add->item.priority == Priority::High;
            if (add->item.source)
                row.source = ServiceText::shownLine(*add->item.source);
        }
        rows.append(std::move(row));
    }
    if (const std::optional<QString> note = snapshot.skippedNote()) {
        SuggestionRow row;
        row.kind = SuggestionRow::Kind::SkippedNote;
        row.id = u"#skipped"_s;
        row.text = *note;
        rows.append(std::move(row));
    }
    if (const std::optional<QString> note = snapshot.newerFormatNote()) {
        SuggestionRow row;
        row.kind = SuggestionRow::Kind::NewerFormatNote;
        row.id = u"#newer"_s;
        row.text = *note;
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace orvella
