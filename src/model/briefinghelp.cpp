/*
 * Holds the fixed texts of the briefing help and the table that ties each recorded answer to its
 * wording. The help functions return references to lists and notes that are built on the first
 * call and then shared by all callers. `sectionTitle` searches the same groups the help shows, so
 * a section and its help entry can't have different titles. `dispositionLabel` and `historyWord`
 * both go through `answer`, which finds the one entry for a disposition word.
 */
#include "model/briefinghelp.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace orvella::BriefingHelp {

namespace {

// Two groups close with the same explanation of "Ignore".
// clang-format off
const QString ignoreForThirtyDays = u"Hides this finding for thirty days. The task itself is left exactly as it was."_s;
// clang-format on

} // namespace

// The list is a local static: it is built once, on the first call, and lives until the program
// exits, so a caller may keep the reference. The notes appear in the order written here.
const QList<Note> &intro()
{
    // clang-format off
    static const QList<Note> notes = {
        {u"What a briefing is"_s,
         u"Once a day, or whenever you ask for one, Claude reads your open list and reports the handful of things you would miss by skimming it. It never edits anything on its own. Every card below is a suggestion, and nothing happens until you press one of its buttons."_s},
        // The first sentence here is ours; the second is the shared text.
        {u"What it costs"_s,
         u"Briefings draw on your account's AI credits. The Credits tab shows what you have left and when it comes back."_s},
        {u"Telling it what you care about"_s,
         u"Under Tune you can set up to ten focus terms — a project, a client, someone’s name. Claude weighs them when it decides what is worth raising, and anything that touches one is marked with a Focus chip. Focus changes what gets noticed; it does not move a task between sections and it does not make anything urgent."_s},
    };
    // clang-format on
    return notes;
}

// The title says four, so it has to change together with the number of entries in `groups()`.
const Note &groupsHeading()
{
    // clang-format off
    static const Note note {u"The four sections"_s,
                            u"A briefing sorts what it found into these, and each one earns its own buttons."_s};
    // clang-format on
    return note;
}

// Each entry gives the kind, title, explanation and actions in the order of `Group`'s fields. The
// kind must equal the raw value of a finding kind, because `sectionTitle` looks entries up by it.
// An action's last value is its swipe side: the first action of each group is on the right and the
// last on the left, while Escalate has none and is a button only. The seven days in Chase's text
// match `BriefingAction::chaseDays`, so change both together. The table copies `Labels` and
// `ignoreForThirtyDays` on the first call, so don't call this from another source's static
// initialisers.
const QList<Group> &groups()
{
    // clang-format off
    static const QList<Group> table = {
        {u"critical"_s, u"What's critical"_s,
         u"Open tasks Claude thinks need to happen now — a deadline that has arrived, or something quietly holding up other work."_s,
         {
             {Labels::doToday,
              u"Flags the task as urgent — a flag appears on its row, and the Flagged filter shows only flagged tasks. Nothing else changes: no due date, no priority."_s,
              u"right"_s},
             {Labels::ignore,
              ignoreForThirtyDays,
              u"left"_s},
         }},
        {u"chase"_s, u"Who to chase"_s,
         u"Things you are waiting on from someone else, where the ball has been in their court long enough to be worth a nudge."_s,
         {
             {Labels::chase,
              u"Says you have nudged them, and moves the reminder to seven days from today — never seven days from the old date, which would leave something a month overdue still overdue."_s,
              u"right"_s},
             {Labels::escalate,
              u"Leaves the waiting task alone and adds a new one for you — “Schedule a call with…” — because pushing the same date forever is how a chase list quietly dies. Three choices do not fit on two swipe edges, so this one is a button only."_s,
              std::nullopt},
             {Labels::ignore,
              ignoreForThirtyDays,
              u"left"_s},
         }},
        {u"drop"_s, u"What to drop"_s,
         u"Tasks that look dead — overtaken, abandoned, or no longer worth carrying."_s,
         {
             {Labels::drop,
              u"Deletes the task. A bar appears at the bottom of the screen for six seconds with Undo on it, and that is the only way back — there is no deleted-items list."_s,
              u"right"_s},
             {Labels::ignore,
              u"Keeps the task and hides this finding for thirty days."_s,
              u"left"_s},
         }},
        {u"observation"_s, u"Other observations"_s,
         u"A remark about a pattern rather than a single task — too much waiting on one person, a fortnight of work with no dates on it. It lists the tasks it was drawn from, and has no bulk edit of its own on purpose."_s,
         {
             {Labels::gotIt,
              u"Marks it read and nothing else. If the pattern is still true next time, Claude may raise it again — which is usually what you want."_s,
              u"right"_s},
             {Labels::stopTelling,
              u"Thirty days of silence about this particular observation."_s,
              u"left"_s},
         }},
    };
    // clang-format on
    return table;
}

// The sides named here must agree with those in `groups()`, where the first action is on the right
// and the last on the left.
const Note &swiping()
{
    // clang-format off
    static const Note note {u"Swiping"_s,
                            u"On any card, swipe right for the first action and left to ignore it — the same two fates the buttons offer, on the side the buttons sit."_s};
    // clang-format on
    return note;
}

// The thirty days named here also stand in the texts of `groups()`, so a change to the period has
// to reach both places.
const QList<Note> &outro()
{
    // clang-format off
    static const QList<Note> notes = {
        {u"Changing your mind"_s,
         u"Every button here also tells your briefing to leave that finding alone for thirty days — Flag it just as much as Ignore. They are all listed under Tune, in Already handled, and deleting one there lets the finding come back."_s},
        {u"Where the tasks live"_s,
         u"A briefing never holds anything of its own. Every card points at a task on your list, and that list stays the truth — edit or delete a task there and the briefing follows."_s},
    };
    // clang-format on
    return notes;
}

namespace {

// Each answer: the word recorded for it, its button's label, its history word.
struct Answer
{
    // The look-up key, taken from `Dispositions`: "doToday", not the button text "Flag it".
    QString disposition;
    // Comes from the same `Labels` constants as the buttons in `groups()`, so the two can't drift
    // apart.
    QString label;
    // A past form for five of the answers, such as "Chased" for "Chase"; "Got it" and "Stop
    // telling me" repeat their label.
    QString history;
};

// Walks the seven entries in order and returns a pointer into the static list. The list is const
// and never rebuilt, so the pointer stays valid after the call and must not be deleted.
const Answer *answer(QStringView disposition)
{
    // clang-format off
    static const QList<Answer> answers = {
        {Dispositions::doToday, Labels::doToday, u"Flagged"_s},
        {Dispositions::chase, Labels::chase, u"Chased"_s},
        {Dispositions::escalate, Labels::escalate, u"Escalated"_s},
        {Dispositions::drop, Labels::drop, u"Dropped"_s},
        {Dispositions::ignore, Labels::ignore, u"Ignored"_s},
        {Dispositions::gotIt, Labels::gotIt, Labels::gotIt},
        {Dispositions::stopTelling, Labels::stopTelling, Labels::stopTelling},
    };
    // clang-format on
    for (const Answer &entry : answers) {
        // The comparison is case-sensitive and covers the whole text: "chase" finds its entry,
        // "Chase" and "chase " don't.
        if (entry.disposition == disposition)
            return &entry;
    }
    // Null stands for an unknown or empty word, so each caller has to test it before reading a
    // field.
    return nullptr;
}

} // namespace

std::optional<QString> dispositionLabel(QStringView disposition)
{
    // An unknown word gives no label rather than an empty one, which leaves the fallback to the
    // caller.
    if (const Answer *entry = answer(disposition))
        return entry->label;
    return std::nullopt;
}

std::optional<QString> historyWord(QStringView disposition)
{
    // `BriefingAction::recordLine` relies on the empty result for an unknown word: it then writes
    // "No action".
    if (const Answer *entry = answer(disposition))
        return entry->history;
    return std::nullopt;
}

QString sectionTitle(BriefingAction::Kind kind)
{
    // Fetched once before the loop, since the groups are keyed by text and not by the enum. The
    // raw value "drop" gives "What to drop".
    const QString raw = rawValue(kind);
    for (const Group &group : groups()) {
        if (group.kind == raw)
            return group.title;
    }
    return {}; // unreachable: every kind has its group
}

size_t qHash(const Group &group, size_t seed) noexcept
{
    // Hashes the same four fields the defaulted `operator==` compares, so equal groups get equal
    // hashes. A field left out of the comparison must be left out here too, or equal groups could
    // land in different places in a hash table.
    return qHashMulti(seed, group.kind, group.title, group.what, group.actions);
}

} // namespace orvella::BriefingHelp
