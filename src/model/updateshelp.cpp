/*
 * Supplies the help text about the agent's updates as constant tables, and maps a line's kind to
 * the badge word the help explains. The headings and swiping() give one note each; intro(),
 * reading() and outro() give lists of notes, while kinds() and actions() pair a word or button
 * label with its explanation. Each table is a static built on the first call and returned by
 * reference, so repeated calls copy nothing. verb() and kinds() draw on the same Verbs constants,
 * which keeps a badge and its explanation in step.
 */
#include "model/updateshelp.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace orvella::UpdatesHelp {

// Introduces kinds(). Its claim that every suggestion is tagged fits verb(), which returns a word
// for any input, even an empty one.
const Note &kindsHeading()
{
    // clang-format off
    static const Note note {u"What the labels mean"_s,
                            u"Every suggestion is tagged with the kind of change it would make."_s};
    // clang-format on
    return note;
}

// The promise that nothing is sent while reading is repeated in swiping() and in the reject and
// later entries of actions(), so a change to when marks are sent means editing them all.
const Note &actionsHeading()
{
    // clang-format off
    static const Note note {u"What you can do"_s,
                            u"Nothing is sent while you are reading. You mark up the whole update, then submit it in one press."_s};
    // clang-format on
    return note;
}

// The directions have to agree with the ones in actions(): left on reject, right on undo.
const Note &swiping()
{
    // clang-format off
    static const Note note {u"Swiping"_s,
                            u"Every row arrives accepted, so the gestures run the other way to the briefing’s: swipe a row left to reject it, right to take that back. Marks only, like the buttons — nothing is submitted until you press the one at the top."_s};
    // clang-format on
    return note;
}

// The last note's exceptions match the bundled sample prompts: a direct human request goes
// straight in, and so does an item added with initiated "auto" and priority "high".
const QList<Note> &intro()
{
    // clang-format off
    static const QList<Note> notes = {
        {u"What an update is"_s,
         u"A batch of changes your AI agent thinks your list needs — things to add, things it reckons you have finished, dates that have slipped. None of it has happened. Every line is a suggestion waiting on you, and the list itself is untouched until you accept."_s},
        {u"It is written outside this app, on a schedule you set"_s,
         u"Orvella does not produce these. You hand your AI agent a prompt and a schedule — the one on the Connections page is written for a nightly run — and it goes off on its own clock, reads your list, looks through whatever channels you have connected it to, and files what it found here. If nothing is scheduled, nothing ever arrives; an empty Updates tab is usually that, not a quiet week."_s},
        {u"How it can see your list"_s,
         u"Through a connection you create on the Connections page and paste into Claude — the same door the briefing uses. It is scoped to your account, it is the only way in, and deleting it there cuts the agent off immediately. Any assistant that speaks MCP can use it; ours is written for Claude because that is what the sample prompts are tuned for."_s},
        {u"Why it waits for you"_s,
         u"A scheduled run cannot edit your list at all — proposing into this screen is the only write it is allowed. Two things do skip the queue, and both are deliberate: when you are talking to Claude directly it acts on what you asked immediately, and an agent may push a single genuinely urgent item straight onto your list and to your phone. Everything else waits here."_s},
    };
    // clang-format on
    return notes;
}

// Has one entry for each word verb() can return: add, complete, update, remove and rule. A new
// badge word needs an entry here as well as a branch there, or the badge goes unexplained.
const QList<Kind> &kinds()
{
    // clang-format off
    static const QList<Kind> table = {
        {Verbs::add,
         u"A new item for your list. This is the only row whose wording you can fix before accepting it — the title is editable in place."_s},
        {Verbs::complete,
         u"Something it believes you have already finished, ticked off rather than deleted."_s},
        {Verbs::update,
         u"An edit to an item you already have — a due date that moved, a section that is now wrong, a note worth adding."_s},
        {Verbs::remove,
         u"An item it thinks should go. Accepting deletes it, and there is no deleted-items list to fetch it back from."_s},
        {Verbs::rule,
         u"A standing rule, which is not a change to your list at all — it changes what your agent may suggest in future. They appear under their own heading for that reason, and they live on the Rules page once accepted."_s},
    };
    // clang-format on
    return table;
}

// The skipped lines in the last note are the case that the close entry in actions() covers when it
// takes in the whole update.
const QList<Note> &reading()
{
    // clang-format off
    static const QList<Note> notes = {
        {u"Why it suggested each one"_s,
         u"The smaller line under a suggestion is your agent explaining itself — the email it read, the deadline it spotted. It is an argument, not a description, and it is the fastest way to tell a good suggestion from a confident one."_s},
        {u"The headline and the count"_s,
         u"The top of the screen names whoever wrote the update and, if they left one, a line on what that pass looked at. The number on the Updates tab is how many suggestions are waiting."_s},
        {u"Lines you cannot act on"_s,
         u"A suggestion about an item that has since gone is shown as skipped rather than silently dropped, so the count still matches what will actually happen. On the apps, a suggestion in a format the installed version does not know says so and sends you to the website."_s},
    };
    // clang-format on
    return notes;
}

// The third value is the swipe that does the same as the button, and is std::nullopt where there
// is none; only reject and undo have one. The four entries after them are one button under
// changing names. With five live suggestions, no rejection reads acceptAll, two rejections read
// accept and apply three, and five read rejectAll; close is for an update whose lines have all
// lost their items. later is a separate choice that drops the marks.
const QList<Action> &actions()
{
    // clang-format off
    static const QList<Action> table = {
        {Labels::reject,
         u"Strikes one line out. It is a mark and nothing more — nothing is sent while you are reading, so you can go down the whole update changing your mind."_s,
         u"left"_s},
        {Labels::undo,
         u"Takes a rejection back. Same button, on a line you have already struck out."_s,
         u"right"_s},
        {Labels::acceptAll,
         u"What the button says before you have touched anything: applies every suggestion at once, and the number beside it is how many."_s,
         std::nullopt},
        {Labels::accept,
         u"The same button after you have struck something out. It applies what is left and records the rest as rejected, both in the one press."_s,
         std::nullopt},
        {Labels::rejectAll,
         u"What the button becomes when you have struck out every line. Saying no to all of it is a decision worth submitting, not a dead end — those rejections are the whole reason the same suggestions will not be back tomorrow."_s,
         std::nullopt},
        {Labels::close,
         u"What the button becomes when there is nothing left to apply, because every line was about an item that has since gone. It clears the update away."_s,
         std::nullopt},
        {Labels::later,
         u"Leaves the whole update waiting and decides nothing. Worth knowing: it also forgets the rejections you just marked, because none of them were ever sent — come back and the update is exactly as it arrived."_s,
         std::nullopt},
    };
    // clang-format on
    return table;
}

// The first note is the counterpart to later in actions(): a rejection is recorded for the next
// run, while an update left waiting teaches it nothing.
const QList<Note> &outro()
{
    // clang-format off
    static const QList<Note> notes = {
        {u"Saying no is worth something"_s,
         u"Every rejection is recorded and read by the next run, and a dismissal is treated as an answer — your agent will not raise that suggestion again. This is why rejecting is better than leaving an update sitting: an ignored suggestion teaches nothing."_s},
        {u"When you keep saying no to the same thing"_s,
         u"A standing rule filters a whole category before it ever reaches this screen, and your agent will offer you one when it notices the pattern. They are yours to edit or switch off on the Rules page."_s},
        {u"One update at a time"_s,
         u"Each run replaces whatever is still waiting here rather than stacking up behind it, so you are never working through a backlog — what you are looking at is the latest reading of your list. Accepted changes go straight to that list, and the update is done with."_s},
    };
    // clang-format on
    return notes;
}

QString verb(QStringView deltaKind)
{
    // Tested first and by suffix, so "add_rule" becomes a rule and not an add. A bare "rule" fails
    // this test, yet gets the same word from the last return.
    if (deltaKind.endsWith(u"_rule"))
        return Verbs::rule;
    // Exact and case-sensitive from here on: "Add" matches none of these and ends as a rule.
    if (deltaKind == u"add")
        return Verbs::add;
    if (deltaKind == u"complete")
        return Verbs::complete;
    if (deltaKind == u"update")
        return Verbs::update;
    if (deltaKind == u"remove")
        return Verbs::remove;
    // Anything else, an unknown kind or the empty text, wears the rule badge.
    return Verbs::rule;
}

size_t qHash(const Kind &kind, size_t seed) noexcept
{
    // Takes in the body too, so entries with one verb and different texts hash differently,
    // collisions aside.
    return qHashMulti(seed, kind.verb, kind.body);
}

} // namespace orvella::UpdatesHelp
