#pragma once

// One row of the review's list as plain values: a suggested change with its
// tag, texts and the user's choice about it, or one of the two notes under
// the suggestions. Built afresh from the review on every change; the list
// model compares rows by key to tell the view what really changed.

#include "app/editing/reviewmodel.h"
#include "model/wireenums.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvella {

struct SuggestionRow
{
    enum class Kind { Line, SkippedNote, NewerFormatNote, ReplacedNote };

    Kind kind = Kind::Line;
    // The line's id; the notes have keys no line id can take.
    QString id;

    // The heading over a run of rule lines, when this line opens one.
    std::optional<QString> ruleHeading;
    QString verb;
    // Whose pill colours the tag borrows.
    Channel tone = Channel::Other;
    // What the line does, or the note's text.
    QString text;
    std::optional<QString> reason;
    bool struck = false;
    // An add line that is not struck: its title is a field.
    bool editable = false;
    // The field's text: what the user typed, else the proposed title.
    QString fieldText;
    // For add lines: the proposed item's channel, priority and who.
    std::optional<Channel> channel;
    bool highPriority = false;
    std::optional<QString> source;
    // A submission is under way: the strike button is disabled.
    bool busy = false;

    const QString &key() const { return id; }
    friend bool operator==(const SuggestionRow &, const SuggestionRow &) = default;
};

// The channel whose colours a kind of line is tagged with.
Channel suggestionTone(const QString &kindName);

// The rows of the list: the note of a replaced update, each applicable
// line, then the notes that apply to them.
QList<SuggestionRow> suggestionRows(const ReviewModel &review, const ReviewSnapshot &snapshot, bool busy);

} // namespace orvella
