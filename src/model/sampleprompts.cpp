/*
 * Holds the ready-made prompts as fixed text in the program and hands them out by reference. Each
 * text is written as a list of paragraphs, which paragraphs() joins into a single string while the
 * table is built, so what a caller gets can be copied as it stands. The table is a static inside
 * bundled(), shared by later calls. Equality and hash both work on the whole prompt, not on its id
 * alone.
 */
#include "model/sampleprompts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Paragraphs are separated by one empty line; a paragraph of several lines
// (the briefing's bullets) carries its own single line feeds.
QString paragraphs(const QStringList &list)
{
    // Separators stand only between entries: three entries get two, and a lone entry gets none. An
    // empty entry would leave two separators side by side.
    return list.join(u"\n\n"_s);
}

} // namespace

size_t qHash(const SamplePrompt &prompt, size_t seed) noexcept
{
    // These are the fields the defaulted == compares. Equal prompts must hash alike, so a field
    // added to the struct may be left out here, but one that == ignores must not go in. Two
    // prompts with the same id and different wording are unequal, and their hashes differ,
    // collisions aside.
    return qHashMulti(seed, prompt.id, prompt.title, prompt.subtitle, prompt.text);
}

namespace SamplePrompts {

// The order here is the order of the returned list. Inside paragraphs() a comma starts a new
// paragraph and a + continues the same one: the briefing's three bullets are added to their
// opening line with +, so single line feeds part them, where commas would put an empty line
// between them. Tool names such as add_item and values such as "auto" are plain words to the
// compiler, so a rename in the service has to be carried over by hand. The bracketed capitals are
// for the user to replace before use.
const QList<SamplePrompt> &bundled()
{
    // clang-format off
    static const QList<SamplePrompt> prompts = {
        {u"nightly"_s,
         u"The nightly review"_s,
         u"Give this to your AI agent with a schedule — every night, say 3am."_s,
         paragraphs({
             u"Review Orvella MCP — its instructions and the guide resource (guide://orvella) — then do the following:"_s,
             u"1. Call get_document (include_dismissed: true) and read it all — my items, my rejections, my rules, my focus. Rules are enforced by the server, so don't propose anything an active rule excludes. My focus list is what I care about most: weigh those things more heavily in what you flag, but don't change an item's section or call it urgent just for matching one, and never edit the list yourself."_s,
             u"2. Look through my email, Teams and calendar [REPLACE WITH YOUR OWN CHANNELS THAT ARE CONNECTED TO YOUR AI AGENT] since your last pass for anything that belongs on the list: things I owe someone, things I'm waiting on, things worth noting."_s,
             u"3. Never re-suggest what's already there, what I deleted, or anything in my rejections — a dismissal is an answer."_s,
             u"4. Also find items I clearly finished, and due dates that slipped."_s,
             u"5. Priority is medium unless someone is blocked on me or a real deadline is close. If everything is high, nothing is."_s,
             u"6. Context goes in the note; destinations go in links (up to 3, each labeled). Never paste a raw URL into a note."_s,
             u"7. Write it all up with put_proposal, setting agent to your name so I know who's suggesting, and I'll review each suggestion — with one exception: something so urgent it cannot wait for my review (someone blocked right now) may go straight in via add_item with initiated \"auto\" and priority \"high\". That pings my phone immediately, so spend it only on true emergencies."_s,
             u"8. If three or more rejections share a pattern no rule covers, propose the rule."_s,
             u"Nothing worth suggesting? Send an empty proposal rather than inventing work."_s,
         })},
        {u"conversational"_s,
         u"Pull tasks from a conversation"_s,
         u"Paste under any thread, transcript or email pile."_s,
         paragraphs({
             u"Review Orvella MCP, then: pull the action items out of this and add them with add_item, initiated \"human\" — I'm asking you right here."_s,
             u"For each one: who it involves, when it's due (only if there's a real deadline), and context in the note. Links go in the links field with a proper label, never pasted into the note. High priority only if someone is blocked or a deadline is close."_s,
             u"Read my list first with get_document so you don't add anything I already have."_s,
         })},
        {u"watchdog"_s,
         u"The urgent watchdog"_s,
         u"Run hourly. Silent unless something truly cannot wait."_s,
         paragraphs({
             u"Review Orvella MCP — its instructions and the guide resource — then:"_s,
             u"Check my channels for anything URGENT — and only urgent."_s,
             u"Look at Teams, Slack and email [REPLACE WITH YOUR OWN CHANNELS THAT ARE CONNECTED TO YOUR AI AGENT] from the last hour. You are hunting for exactly one thing: something that cannot wait for my nightly review — someone blocked on me right now, or a hard deadline arriving today that I haven't seen."_s,
             u"If — and only if — you find one: add it straight to Orvella with add_item, initiated \"auto\" and priority \"high\", with a source_id from the message or event so you never ping me twice about the same thing. That combination notifies my phone immediately. It is an interruption, so the bar is high: routine tasks, FYIs, and anything that can wait belongs to the nightly review, not to you."_s,
             u"Found nothing urgent? Do nothing at all. Silence is your normal, and I trust it."_s,
         })},
        {u"briefing"_s,
         u"The morning briefing"_s,
         u"A read-only start to the day. Schedule it for breakfast."_s,
         paragraphs({
             u"Review Orvella MCP, then give me my morning briefing."_s,
             u"Call get_document, then tell me — briefly, like a good chief of staff:\n"_s
             + u"• What's due today, and what's overdue.\n"_s
             + u"• What I'm waiting on that has gone quiet longest.\n"_s
             + u"• The ONE thing you'd do first, and why."_s,
             u"Don't change anything. This is a read, not a write."_s,
         })},
    };
    // clang-format on
    return prompts;
}

} // namespace SamplePrompts

} // namespace orvella
