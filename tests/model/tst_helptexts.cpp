/*
 * Pins the wording, order and button names of the help, welcome and connection texts. Long texts
 * are compared with fixture files whose names are built from a section, a kind and a position
 * counted from 1, while titles, labels and swipes are compared with lists written here. The two
 * ways complete each other: fixture rows are made from the lists as they are, so an entry that
 * vanished would only be missed by the checks on order. The rest covers lookups from stored words,
 * equality and hashing of the records, and the rows to copy for a connection.
 */
#include "helpfixtures.h"
#include "model/briefinghelp.h"
#include "model/mcpcopyfieldstext.h"
#include "model/mcpsetuphelp.h"
#include "model/updateshelp.h"
#include "model/welcometext.h"
#include "testenvironment.h"

#include <QStringList>

#include <optional>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

using OptionalText = std::optional<QString>;

// Adds one row to the table being filled. The values go in by position, so the "actual" column
// must be declared before "fixture". The row name should be unique, since it is what a failure
// report shows.
void addFixtureRow(const QString &name, const QString &actual, const QString &fixture)
{
    QTest::newRow(qPrintable(name)) << actual << fixture;
}

// Works for any record with a title, which is why notes, briefing groups and setup steps can share
// it. The list's order is kept, so comparing the result checks order, count and wording at once.
template<typename Note>
QStringList titles(const QList<Note> &notes)
{
    QStringList list;
    for (const Note &note : notes)
        list << note.title;
    return list;
}

// Button labels in list order, for comparison with the expected order on screen.
QStringList labels(const QList<HelpAction> &actions)
{
    QStringList list;
    for (const HelpAction &action : actions)
        list << action.label;
    return list;
}

// Keeps a missing swipe as an empty optional instead of skipping it, so entry n still belongs to
// button n in the list from labels().
QList<OptionalText> swipes(const QList<HelpAction> &actions)
{
    QList<OptionalText> list;
    for (const HelpAction &action : actions)
        list << action.swipe;
    return list;
}

} // namespace

// Makes the type known to Qt's meta-type system so that it can be a test column, also inside a
// QList. It has to stand outside the unnamed namespace, because the macro specializes a template
// of Qt's, and before the first addColumn that uses the type.
Q_DECLARE_METATYPE(OptionalText)

class TestHelpTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every long text, byte for byte against its fixture.
    void longTextIsExact_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("fixture");

        // File numbers start at 1 while the list starts at 0: the first note is compared with
        // intro-1.txt. A note added to the list gets a row by itself and so needs a new fixture
        // file; moving a note changes which file it is compared with.
        for (int i = 0; i < BriefingHelp::intro().size(); ++i) {
            addFixtureRow(u"briefing intro %1"_s.arg(i + 1), BriefingHelp::intro().at(i).body,
                          u"briefinghelp/intro-%1.txt"_s.arg(i + 1));
        }
        addFixtureRow(u"briefing groups heading"_s, BriefingHelp::groupsHeading().body,
                      u"briefinghelp/groups-heading.txt"_s);
        // The group's kind is part of the file name, so renaming a kind means renaming its
        // fixtures too.
        for (const BriefingHelp::Group &group : BriefingHelp::groups()) {
            addFixtureRow(u"briefing group "_s + group.kind, group.what,
                          u"briefinghelp/group-%1.txt"_s.arg(group.kind));
            // For the second button of "chase" this gives the row "briefing chase action 2" and
            // the file action-chase-2.txt.
            for (int i = 0; i < group.actions.size(); ++i) {
                addFixtureRow(u"briefing %1 action %2"_s.arg(group.kind).arg(i + 1), group.actions.at(i).does,
                              u"briefinghelp/action-%1-%2.txt"_s.arg(group.kind).arg(i + 1));
            }
        }
        addFixtureRow(u"briefing swiping"_s, BriefingHelp::swiping().body, u"briefinghelp/swiping.txt"_s);
        for (int i = 0; i < BriefingHelp::outro().size(); ++i) {
            addFixtureRow(u"briefing outro %1"_s.arg(i + 1), BriefingHelp::outro().at(i).body,
                          u"briefinghelp/outro-%1.txt"_s.arg(i + 1));
        }

        addFixtureRow(u"updates empty body"_s, UpdatesHelp::emptyBody, u"updateshelp/empty-body.txt"_s);
        addFixtureRow(u"updates kinds heading"_s, UpdatesHelp::kindsHeading().body,
                      u"updateshelp/kinds-heading.txt"_s);
        addFixtureRow(u"updates actions heading"_s, UpdatesHelp::actionsHeading().body,
                      u"updateshelp/actions-heading.txt"_s);
        addFixtureRow(u"updates swiping"_s, UpdatesHelp::swiping().body, u"updateshelp/swiping.txt"_s);
        // The list name serves both as row name and as file name: "reading" with i = 1 gives
        // "updates reading 2" and reading-2.txt. Kinds and actions are not lists of HelpNote, so
        // they have loops of their own below.
        const auto addNotes = [](const QString &list, const QList<HelpNote> &notes) {
            for (int i = 0; i < notes.size(); ++i) {
                addFixtureRow(u"updates %1 %2"_s.arg(list).arg(i + 1), notes.at(i).body,
                              u"updateshelp/%1-%2.txt"_s.arg(list).arg(i + 1));
            }
        };
        addNotes(u"intro"_s, UpdatesHelp::intro());
        addNotes(u"reading"_s, UpdatesHelp::reading());
        addNotes(u"outro"_s, UpdatesHelp::outro());
        for (int i = 0; i < UpdatesHelp::kinds().size(); ++i) {
            addFixtureRow(u"updates kind %1"_s.arg(i + 1), UpdatesHelp::kinds().at(i).body,
                          u"updateshelp/kind-%1.txt"_s.arg(i + 1));
        }
        for (int i = 0; i < UpdatesHelp::actions().size(); ++i) {
            addFixtureRow(u"updates action %1"_s.arg(i + 1), UpdatesHelp::actions().at(i).does,
                          u"updateshelp/action-%1.txt"_s.arg(i + 1));
        }

        addFixtureRow(u"mcp lead"_s, McpSetupHelp::lead(), u"mcpsetuphelp/lead.txt"_s);
        for (int i = 0; i < McpSetupHelp::steps().size(); ++i) {
            addFixtureRow(u"mcp step %1"_s.arg(i + 1), McpSetupHelp::steps().at(i).body,
                          u"mcpsetuphelp/step-%1.txt"_s.arg(i + 1));
        }
        for (int i = 0; i < McpSetupHelp::tryNotes().size(); ++i) {
            addFixtureRow(u"mcp try %1"_s.arg(i + 1), McpSetupHelp::tryNotes().at(i).body,
                          u"mcpsetuphelp/try-%1.txt"_s.arg(i + 1));
        }
        addFixtureRow(u"mcp trouble"_s, McpSetupHelp::trouble().body, u"mcpsetuphelp/trouble.txt"_s);

        addFixtureRow(u"welcome paragraph 1"_s, WelcomeText::paragraph1(), u"welcome/paragraph1.txt"_s);
        // This paragraph takes the name of a pane as its argument. The fixture holds the text with
        // exactly this name filled in, so the two must change together.
        addFixtureRow(u"welcome paragraph 2"_s, WelcomeText::paragraph2(u"the Briefing pane"_s),
                      u"welcome/paragraph2-the-briefing-pane.txt"_s);
        addFixtureRow(u"welcome paragraph 3"_s, WelcomeText::paragraph3(), u"welcome/paragraph3.txt"_s);

        addFixtureRow(u"copy warning"_s, McpCopyFieldsText::warning(), u"mcpcopyfields/warning.txt"_s);
        addFixtureRow(u"copy note"_s, McpCopyFieldsText::note(), u"mcpcopyfields/note.txt"_s);
        addFixtureRow(u"copy footer"_s, McpCopyFieldsText::footer(), u"mcpcopyfields/footer.txt"_s);
    }

    // Compares UTF-8 bytes, not what the eye sees: a straight quote in place of a curly one, or a
    // normal blank in place of a non-breaking one, makes the row fail.
    void longTextIsExact()
    {
        QFETCH(QString, actual);
        QFETCH(QString, fixture);
        QCOMPARE(actual.toUtf8(), fixtureBytes(fixture));
    }

    // Comparing whole lists means that an added, removed or moved entry fails as well as a
    // reworded one. The order of groups fixed here is also what the indexes 0 to 3 in
    // briefingGroupButtons_data rely on.
    void briefingHelpIsInDisplayOrder()
    {
        QCOMPARE(titles(BriefingHelp::intro()),
                 QStringList({u"What a briefing is"_s, u"What it costs"_s, u"Telling it what you care about"_s}));
        QCOMPARE(BriefingHelp::groupsHeading().title, u"The four sections"_s);
        QCOMPARE(BriefingHelp::swiping().title, u"Swiping"_s);
        QCOMPARE(titles(BriefingHelp::outro()),
                 QStringList({u"Changing your mind"_s, u"Where the tasks live"_s}));

        // The kinds are checked apart from the titles, since they are identifiers that also appear
        // in fixture names.
        QStringList kinds;
        for (const BriefingHelp::Group &group : BriefingHelp::groups())
            kinds << group.kind;
        QCOMPARE(kinds, QStringList({u"critical"_s, u"chase"_s, u"drop"_s, u"observation"_s}));
        QCOMPARE(titles(BriefingHelp::groups()),
                 QStringList(
                     {u"What's critical"_s, u"Who to chase"_s, u"What to drop"_s, u"Other observations"_s}));
    }

    void briefingGroupButtons_data()
    {
        // "group" is a position in BriefingHelp::groups(). The two lists run in parallel: the
        // first swipe belongs to the first label, and so on.
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<OptionalText>>("swipes");
        const OptionalText right = u"right"_s, left = u"left"_s;
        QTest::newRow("critical") << 0 << QStringList({u"Flag it"_s, u"Ignore"_s})
                                  << QList<OptionalText>({right, left});
        // Three buttons share two directions, so the middle one, "Escalate", has no swipe; its
        // place is held by nullopt to keep "left" lined up with "Ignore".
        QTest::newRow("chase") << 1 << QStringList({u"Chase"_s, u"Escalate"_s, u"Ignore"_s})
                               << QList<OptionalText>({right, std::nullopt, left});
        QTest::newRow("drop") << 2 << QStringList({u"Drop"_s, u"Ignore"_s})
                              << QList<OptionalText>({right, left});
        QTest::newRow("observation") << 3 << QStringList({u"Got it"_s, u"Stop telling me"_s})
                                     << QList<OptionalText>({right, left});
    }

    void briefingGroupButtons()
    {
        QFETCH(int, group);
        QFETCH(QStringList, labels);
        QFETCH(QList<OptionalText>, swipes);
        // A reference into the list, valid after this statement only as long as groups() returns a
        // lasting list and not a temporary. An index past the last group breaks the precondition
        // of at().
        const QList<HelpAction> &actions = BriefingHelp::groups().at(group).actions;
        // The leading :: picks the helper functions, since the fetched variables of the same names
        // hide them here.
        QCOMPARE(::labels(actions), labels);
        QCOMPARE(::swipes(actions), swipes);
    }

    // One stored word leads to two texts: the button's label and the word used in the history, as
    // "doToday" gives "Flag it" and "Flagged". For "gotIt" and "stopTelling" both are the same.
    void briefingLookups_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<OptionalText>("label");
        QTest::addColumn<OptionalText>("history");
        QTest::newRow("doToday") << u"doToday"_s << OptionalText(u"Flag it"_s) << OptionalText(u"Flagged"_s);
        QTest::newRow("chase") << u"chase"_s << OptionalText(u"Chase"_s) << OptionalText(u"Chased"_s);
        QTest::newRow("escalate") << u"escalate"_s << OptionalText(u"Escalate"_s)
                                  << OptionalText(u"Escalated"_s);
        QTest::newRow("drop") << u"drop"_s << OptionalText(u"Drop"_s) << OptionalText(u"Dropped"_s);
        QTest::newRow("ignore") << u"ignore"_s << OptionalText(u"Ignore"_s) << OptionalText(u"Ignored"_s);
        QTest::newRow("gotIt") << u"gotIt"_s << OptionalText(u"Got it"_s) << OptionalText(u"Got it"_s);
        QTest::newRow("stopTelling") << u"stopTelling"_s << OptionalText(u"Stop telling me"_s)
                                     << OptionalText(u"Stop telling me"_s);
        // Words are matched exactly. A change of case, an extra blank, a label in place of the
        // word and an empty string each give no value at all, not an empty text.
        QTest::newRow("other case") << u"GotIt"_s << OptionalText() << OptionalText();
        QTest::newRow("leading space") << u" drop"_s << OptionalText() << OptionalText();
        QTest::newRow("a label is not a word") << u"Flag it"_s << OptionalText() << OptionalText();
        QTest::newRow("empty") << QString() << OptionalText() << OptionalText();
    }

    void briefingLookups()
    {
        QFETCH(QString, word);
        QFETCH(OptionalText, label);
        QFETCH(OptionalText, history);
        QCOMPARE(BriefingHelp::dispositionLabel(word), label);
        QCOMPARE(BriefingHelp::historyWord(word), history);
    }

    // Buttons are picked by position: group 0, action 0 is the first one of "critical", and group
    // 3, action 1 the second one of "observation". The section titles repeat those expected in
    // briefingHelpIsInDisplayOrder, so a new title has to be entered in both places.
    void briefingLabelsNameTheHelpButtons()
    {
        // The help names each button exactly as the finding card titles it.
        QCOMPARE(BriefingHelp::groups().at(0).actions.at(0).label, BriefingHelp::Labels::doToday);
        QCOMPARE(BriefingHelp::groups().at(3).actions.at(1).label, BriefingHelp::Labels::stopTelling);
        QCOMPARE(BriefingHelp::sectionTitle(BriefingAction::Kind::Critical), u"What's critical"_s);
        QCOMPARE(BriefingHelp::sectionTitle(BriefingAction::Kind::Chase), u"Who to chase"_s);
        QCOMPARE(BriefingHelp::sectionTitle(BriefingAction::Kind::Drop), u"What to drop"_s);
        QCOMPARE(BriefingHelp::sectionTitle(BriefingAction::Kind::Observation), u"Other observations"_s);
    }

    // Follows the screen's help from the empty state to the closing notes. The last check ties the
    // label constants to the help's action list, so a button renamed in only one of them fails
    // here.
    void updatesHelpIsInDisplayOrder()
    {
        QCOMPARE(UpdatesHelp::emptyTitle, u"Nothing to review"_s);
        QCOMPARE(UpdatesHelp::emptyPeopleButton, u"Connect with someone"_s);
        QCOMPARE(
            titles(UpdatesHelp::intro()),
            QStringList({u"What an update is"_s, u"It is written outside this app, on a schedule you set"_s,
                         u"How it can see your list"_s, u"Why it waits for you"_s}));
        QCOMPARE(UpdatesHelp::kindsHeading().title, u"What the labels mean"_s);
        QStringList verbs;
        for (const UpdatesHelp::Kind &kind : UpdatesHelp::kinds())
            verbs << kind.verb;
        QCOMPARE(verbs, QStringList({u"Add"_s, u"Done"_s, u"Change"_s, u"Remove"_s, u"Rule"_s}));
        QCOMPARE(titles(UpdatesHelp::reading()),
                 QStringList({u"Why it suggested each one"_s, u"The headline and the count"_s,
                              u"Lines you cannot act on"_s}));
        QCOMPARE(UpdatesHelp::actionsHeading().title, u"What you can do"_s);
        QCOMPARE(labels(UpdatesHelp::actions()),
                 QStringList({u"Reject"_s, u"Undo"_s, u"Accept all"_s, u"Accept"_s, u"Reject all"_s,
                              u"Close"_s, u"Later"_s}));
        // Seven entries for the seven actions above: only "Reject" and "Undo" have a swipe, and
        // the others must have none.
        QCOMPARE(swipes(UpdatesHelp::actions()),
                 QList<OptionalText>({u"left"_s, u"right"_s, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt}));
        QCOMPARE(UpdatesHelp::swiping().title, u"Swiping"_s);
        QCOMPARE(titles(UpdatesHelp::outro()),
                 QStringList({u"Saying no is worth something"_s,
                              u"When you keep saying no to the same thing"_s, u"One update at a time"_s}));
        // The review screen's titles are the words the help explains.
        QCOMPARE(QStringList({UpdatesHelp::Labels::reject, UpdatesHelp::Labels::undo,
                              UpdatesHelp::Labels::acceptAll, UpdatesHelp::Labels::accept,
                              UpdatesHelp::Labels::rejectAll, UpdatesHelp::Labels::close,
                              UpdatesHelp::Labels::later}),
                 labels(UpdatesHelp::actions()));
    }

    // Four kinds have a verb of their own; anything else ends up as "Rule", whether it is a rule
    // kind, misspelled, empty or unknown. The result therefore does not tell a real rule change
    // from an unknown kind.
    void verbForDeltaKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("verb");
        QTest::newRow("add") << u"add"_s << u"Add"_s;
        // The verb is not always the kind with a capital: "complete" reads "Done" and "update"
        // reads "Change".
        QTest::newRow("complete") << u"complete"_s << u"Done"_s;
        QTest::newRow("update") << u"update"_s << u"Change"_s;
        QTest::newRow("remove") << u"remove"_s << u"Remove"_s;
        QTest::newRow("add_rule") << u"add_rule"_s << u"Rule"_s;
        QTest::newRow("update_rule") << u"update_rule"_s << u"Rule"_s;
        QTest::newRow("remove_rule") << u"remove_rule"_s << u"Rule"_s;
        QTest::newRow("pause_rule") << u"pause_rule"_s << u"Rule"_s;
        QTest::newRow("other case") << u"Add"_s << u"Rule"_s;
        QTest::newRow("rule alone") << u"rule"_s << u"Rule"_s;
        // Nothing is trimmed or folded to lower case first, so "add " misses "add" and falls
        // through to "Rule".
        QTest::newRow("trailing space") << u"add "_s << u"Rule"_s;
        QTest::newRow("empty") << QString() << u"Rule"_s;
        QTest::newRow("unknown") << u"merge"_s << u"Rule"_s;
        QTest::newRow("unknown ending in _rule") << u"add_item_rule"_s << u"Rule"_s;
    }

    void verbForDeltaKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, verb);
        QCOMPARE(UpdatesHelp::verb(kind), verb);
    }

    void mcpSetupHelpShape()
    {
        QCOMPARE(McpSetupHelp::title, u"Using Claude with MCP"_s);
        QCOMPARE(McpSetupHelp::button, u"Connect Claude with MCP"_s);
        QCOMPARE(McpSetupHelp::tryHeading, u"Try it"_s);
        QCOMPARE(titles(McpSetupHelp::steps()),
                 QStringList({u"Create a connection here first"_s, u"Add a custom connector in Claude"_s,
                              u"One field matters"_s, u"Allow the tools"_s, u"That's it"_s}));
        QCOMPARE(titles(McpSetupHelp::tryNotes()),
                 QStringList({u"Ask for something now"_s, u"Give it something to read"_s,
                              u"Then put it on a schedule"_s}));
        QCOMPARE(McpSetupHelp::trouble().title, u"If nothing ever arrives"_s);

        // Exactly two notes lead somewhere: step 1 and the third try.
        using McpSetupHelp::Destination;
        // Collects one entry per note, empty ones included, so that the position of each link is
        // checked too: 5 steps, 3 tries and the trouble note make 9 entries, with links at index 0
        // and at 5 + 2 = 7.
        QList<std::optional<Destination>> links;
        // Walks both lists through pointers, without copying them. This needs both functions to
        // return references to lists of the same type.
        for (const auto *list : {&McpSetupHelp::steps(), &McpSetupHelp::tryNotes()}) {
            for (const McpSetupHelp::Note &note : *list)
                links << note.link;
        }
        links << McpSetupHelp::trouble().link;
        const std::optional<Destination> none;
        QCOMPARE(links,
                 QList<std::optional<Destination>>({Destination::Connections, none, none, none, none, none,
                                                    none, Destination::Prompts, none}));
        QCOMPARE(McpSetupHelp::label(Destination::Connections), u"Open Connections"_s);
        QCOMPARE(McpSetupHelp::label(Destination::Prompts), u"See prompts"_s);
    }

    // The expected value is held as an int, with -1 for no match, which works as long as no
    // destination has that number itself.
    void destinationFromRawValue_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("destination"); // -1: none
        QTest::newRow("connections") << u"connections"_s << int(McpSetupHelp::Destination::Connections);
        QTest::newRow("prompts") << u"prompts"_s << int(McpSetupHelp::Destination::Prompts);
        QTest::newRow("other case") << u"Connections"_s << -1;
        QTest::newRow("singular") << u"prompt"_s << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    void destinationFromRawValue()
    {
        QFETCH(QString, raw);
        QFETCH(int, destination);
        // Parses the word and, if that worked, turns the value back into text, so both directions
        // must agree on the same spelling. The guard keeps the rows without a match from reading
        // an empty optional.
        const auto value = fromRawValue<McpSetupHelp::Destination>(raw);
        QCOMPARE(value ? int(*value) : -1, destination);
        if (value)
            QCOMPARE(rawValue(*value), raw);
    }

    // Each case changes one field of a copy and expects inequality although the id stays the same.
    // Code that compares such records can then notice changed content, which comparing ids alone
    // would miss.
    void recordsCompareEveryField()
    {
        // Same identity, different content: unequal.
        const McpSetupHelp::Note step = McpSetupHelp::steps().first();
        // Starts from the first step because it has a link; on a step without one, reset() would
        // change nothing and the two would stay equal.
        McpSetupHelp::Note unlinked = step;
        unlinked.link.reset();
        QCOMPARE(unlinked.id(), step.id());
        QVERIFY(unlinked != step);
        // Different records may share a hash in general, so this holds for these values and not as
        // a rule. The fixed seed 1 keeps the result independent of the random seed Qt uses for its
        // hash tables.
        QVERIFY(qHash(unlinked, 1) != qHash(step, 1));
        McpSetupHelp::Note prompts = step;
        prompts.link = McpSetupHelp::Destination::Prompts;
        QVERIFY(prompts != step);
        QVERIFY(qHash(prompts, 1) != qHash(step, 1));

        // The first action is "Reject", which has the swipe "left"; that is what makes clearing it
        // a real change.
        const HelpAction reject = UpdatesHelp::actions().first();
        HelpAction noSwipe = reject;
        noSwipe.swipe.reset();
        QVERIFY(noSwipe != reject);
        HelpAction emptySwipe = reject;
        // A swipe that is present but empty is not the same as no swipe, and both equality and
        // hash must keep the two apart.
        emptySwipe.swipe = QString();
        QVERIFY(emptySwipe != noSwipe);
        QVERIFY(qHash(emptySwipe, 1) != qHash(noSwipe, 1));

        HelpNote note = UpdatesHelp::intro().first();
        note.body = u"Something else"_s;
        QCOMPARE(note.id(), UpdatesHelp::intro().first().id());
        QVERIFY(note != UpdatesHelp::intro().first());
    }

    // The label goes into the sentence as it is. An empty one leaves two blanks in a row, between
    // "Open" and "and", and tags or "&amp;" are neither escaped nor decoded.
    void welcomeLabelIsSplicedVerbatim_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("opening");
        QTest::newRow("empty") << QString()
                               << u"You also have one free AI credit. Open  and have Claude generate"_s;
        QTest::newRow("markup")
            << u"<b>the &amp; pane</b>"_s
            << u"You also have one free AI credit. Open <b>the &amp; pane</b> and have Claude generate"_s;
    }

    void welcomeLabelIsSplicedVerbatim()
    {
        QFETCH(QString, label);
        QFETCH(QString, opening);
        const QString paragraph = WelcomeText::paragraph2(label);
        // Only the opening and the ending are checked, as the label sits in the opening; the full
        // wording is covered by the fixture row for "the Briefing pane". On failure the whole
        // paragraph is printed.
        QVERIFY2(paragraph.startsWith(opening), qPrintable(paragraph));
        QVERIFY(paragraph.endsWith(u" and what has stopped mattering."_s));
        QCOMPARE(WelcomeText::title, u"Welcome to Orvella"_s);
        QCOMPARE(WelcomeText::button, u"Got it"_s);
    }

    // Expected values come in the order of the rows: address with token, address without it, token
    // alone. The address is the base, "/mcp" and, in the first row, "/" and the token.
    void copyRowsForBaseAndToken_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("plain") << u"https://orvella.example"_s << u"orv_7Hq2"_s
                               << QStringList({u"https://orvella.example/mcp/orv_7Hq2"_s,
                                               u"https://orvella.example/mcp"_s, u"orv_7Hq2"_s});
        // The token is not percent-encoded: "/", "?", "#" and "%20" appear in the address just as
        // they do in the token's own row.
        QTest::newRow("token with URL characters")
            << u"https://orvella.example"_s << u"a/b?c=d#e%20f+g"_s
            << QStringList({u"https://orvella.example/mcp/a/b?c=d#e%20f+g"_s,
                            u"https://orvella.example/mcp"_s, u"a/b?c=d#e%20f+g"_s});
        // One slash at the end of the base is absorbed, so the result has "/mcp" and not "//mcp".
        QTest::newRow("base with a trailing slash")
            << u"https://orvella.example/"_s << u"t"_s
            << QStringList({u"https://orvella.example/mcp/t"_s, u"https://orvella.example/mcp"_s, u"t"_s});
    }

    void copyRowsForBaseAndToken()
    {
        QFETCH(QString, base);
        QFETCH(QString, token);
        QFETCH(QStringList, values);
        const QList<McpCopyFieldsText::Row> rows = McpCopyFieldsText::rows(base, token);
        // Splits the rows into one list per field, so a failure shows which field differs. Labels
        // and hints must be the same for each base and token, and only the values vary.
        QStringList actualLabels, hints, actualValues;
        for (const auto &row : rows) {
            actualLabels << row.label;
            hints << row.hint;
            actualValues << row.value;
        }
        QCOMPARE(actualValues, values);
        QCOMPARE(actualLabels,
                 QStringList(
                     {u"Connection URL (MCP)"_s, u"Connection URL without the token (MCP)"_s, u"Token"_s}));
        QCOMPARE(hints,
                 QStringList({u"easiest — give your AI agent this"_s, u"use with the token below"_s,
                              u"for any client with a token field"_s}));
    }
};

// As the test class with Q_OBJECT is defined in this .cpp file, its generated .moc file has to be
// included after it, below.
ORVELLA_TEST_MAIN(TestHelpTexts)
#include "tst_helptexts.moc"
