/*
 * Supplies the fixed English text of the page that connects Claude to the user's account, as
 * references to function-local statics. Each text is built on its first call and the same object
 * is returned from then on, so a caller may hold the reference but must copy before changing
 * anything. A note pairs a title and a body with an optional destination, and a separate function
 * turns that destination into the caption of the note's button. The hash at the end covers the
 * fields that the defaulted equality compares.
 */
#include "model/mcpsetuphelp.h"

using namespace Qt::StringLiterals;

namespace orvella::McpSetupHelp {

// Concurrent first calls still build the text once, because C++ guards the initialisation of a
// local static.
const QString &lead()
{
    // clang-format off
    static const QString text = u"Claude can read this list and keep it up to date — going through your mail, chats and meetings, and filing what it finds into Updates for you to accept or reject. This page is the whole of setting that up. A couple of minutes, once."_s;
    // clang-format on
    return text;
}

// The order is the order of work: the connection must exist and its URL be copied before the
// connector in Claude can be filled in. A note's id() is its title, so two notes with one title
// would share an id.
const QList<Note> &steps()
{
    // clang-format off
    static const QList<Note> notes = {
        {u"Create a connection here first"_s,
         u"A connection is the door Claude comes in through: scoped to your account, revocable the moment you want it gone. Name one on the Connections page — \"Claude\" does — and generate it. Copy the Connection URL (MCP), the first of the three it shows you. It carries your token, it appears once, and it cannot be fetched back later. Copy it, then come back here."_s,
         Destination::Connections},
        {u"Add a custom connector in Claude"_s,
         u"In Claude, open Customize, then Connectors, and use the + beside Connectors to add a custom connector. On a Team or Enterprise plan the owner does this in Organization settings instead."_s,
         std::nullopt},
        {u"One field matters"_s,
         u"Name it Orvella, and paste the connection URL you copied into the server URL field — the whole thing, token and all. The advanced OAuth boxes stay empty; this connection is the token in that URL and needs nothing else. Add it, and connect if Claude offers."_s,
         std::nullopt},
        {u"Allow the tools"_s,
         u"Claude asks permission the first time it uses each of the six tools. Enable all of them, and choose Allow always. A scheduled run happens while you are somewhere else, and a run that stops to ask a question nobody is there to answer is a run that did nothing."_s,
         std::nullopt},
        {u"That's it"_s,
         u"Claude is connected to Orvella. Nothing on your list has changed, and nothing will until you ask it to or accept an update."_s,
         std::nullopt},
    };
    // clang-format on
    return notes;
}

// Only the last note has a link, since its body sends the reader to the prompts. The titles also
// differ from those of steps(), which keeps the ids distinct across both lists.
const QList<Note> &tryNotes()
{
    // clang-format off
    static const QList<Note> notes = {
        {u"Ask for something now"_s,
         u"Say \"review my tasks in Orvella\" and Claude answers from your actual list. Or just tell it what to add: in a live conversation adds and completions go straight through, because you are right there watching them happen."_s,
         std::nullopt},
        {u"Give it something to read"_s,
         u"Paste a meeting transcript or a mail thread and ask for the action items to go into Orvella. This is what it is best at, and it is worth doing once by hand before you automate it."_s,
         std::nullopt},
        {u"Then put it on a schedule"_s,
         u"If Claude also has your mail, calendar, Teams or Slack connected, one of our prompts asks it to go through the day and file what it found. Give that prompt a schedule in Claude and it runs on its own — and it still cannot touch your list: everything a scheduled run finds arrives in Updates as a suggestion."_s,
         Destination::Prompts},
    };
    // clang-format on
    return notes;
}

const Note &trouble()
{
    // clang-format off
    static const Note note {u"If nothing ever arrives"_s,
                            u"Check the connection is still listed on Connections, and that the scheduled task in Claude actually ran — an empty Updates tab is almost always nothing scheduled rather than nothing found. If the task runs but cannot see Orvella, add the connector again at https://claude.ai in a browser and give the task another go."_s,
                            std::nullopt};
    // clang-format on
    return note;
}

// Takes a plain Destination, so a caller has to check that a note's link holds a value before
// dereferencing it for this call.
QString label(Destination destination)
{
    // Without a default case, a compiler that warns about unhandled enumerators points here when a
    // destination is added.
    switch (destination) {
    case Destination::Connections:
        return u"Open Connections"_s;
    case Destination::Prompts:
        return u"See prompts"_s;
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; it yields
    // a null string.
    return {};
}

// Must agree with the defaulted equality of Note: equal notes have to hash alike, so a field
// dropped from the comparison must be dropped here too.
size_t qHash(const Note &note, size_t seed) noexcept
{
    // An absent link must hash unlike either destination.
    const int link = note.link ? int(*note.link) : -1;
    // Connections converts to 0 and Prompts to 1, which leaves -1 free for a note without a link.
    return qHashMulti(seed, note.title, note.body, link);
}

} // namespace orvella::McpSetupHelp
