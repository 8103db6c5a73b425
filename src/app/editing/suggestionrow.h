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
    // The texts as the service (or the review) gave them: what the line does
    // or the note's text, the agent's reason, an add line's proposed title
    // and who it is from. They are cleaned and cut for the screen only when
    // the row is shown (shown()): an update of thousands of lines is opened
    // without cleaning the lines out of sight.
    QString given;
    std::optional<QString> givenReason;
    QString givenTitle;
    std::optional<QString> givenSource;
    // What the user typed into an add line's title field.
    std::optional<QString> typed;
    bool struck = false;
    // An add line that is not struck: its title is a field.
    bool editable = false;
    // For add lines: the proposed item's channel and priority.
    std::optional<Channel> channel;
    bool highPriority = false;
    // A submission is under way: the strike button is disabled.
    bool busy = false;

    // The row's texts as they are shown.
    struct Shown
    {
        // What the line does, or the note's text.
        QString text;
        std::optional<QString> reason;
        // The field's text: what the user typed, else the proposed title's start.
        QString fieldText;
        std::optional<QString> source;
    };
    Shown shown() const;

    const QString &key() const { return id; }
    friend bool operator==(const SuggestionRow &, const SuggestionRow &) = default;
};

// The channel whose colours a kind of line is tagged with.
Channel suggestionTone(const QString &kindName);

// The rows of the list: the note of a replaced update, each applicable
// line, then the notes that apply to them.
QList<SuggestionRow> suggestionRows(const ReviewModel &review, const ReviewSnapshot &snapshot, bool busy);

} // namespace orvella
