// The review's rules without pixels: which lines can be applied against the
// list as it is, what the buttons and notes say, and what one press sends.

#include "app/editing/reviewmodel.h"
#include "app/editing/suggestionrow.h"
#include "builders.h"
#include "testenvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// A line from a short description: "add", "add:Title", "complete:i-1",
// "update:i-1", "remove:i-1", "pause_rule:r-1", "add_rule", or any other
// word for a kind this client does not know.
ProposalDelta lineOf(const QString &description, qsizetype position)
{
    // Only the first colon splits the description, so whatever follows it stays whole as the
    // target. "add:Buy milk" gives kind "add" and target "Buy milk"; a bare "add" gives an empty
    // target.
    const QString kind = description.section(u':', 0, 0);
    const QString target = description.section(u':', 1);
    // The reason goes in for every kind at first; the last branch takes it out again for a word it
    // does not know.
    QJsonObject json {{u"kind"_s, kind}, {u"reason"_s, u"because"_s}};
    if (kind == u"add") {
        // An add line carries a whole item rather than an id. With no target the title falls back
        // to "Proposed", which the stale-strike case and the row tests rely on.
        json.insert(u"item"_s,
                    QJsonObject {{u"title"_s, target.isEmpty() ? u"Proposed"_s : target},
                                 {u"section"_s, u"action"_s},
                                 {u"channel"_s, u"email"_s},
                                 {u"priority"_s, u"medium"_s},
                                 {u"links"_s, QJsonArray {}}});
    } else if (kind == u"complete" || kind == u"remove") {
        // Completing and removing need nothing beyond the id of the item they act on. An id the
        // list does not hold, such as "gone", makes the line stale.
        json.insert(u"item_id"_s, target);
    } else if (kind == u"update") {
        // An update names its item and also says what changes; one patched title is enough for the
        // line to decode as an update.
        json.insert(u"item_id"_s, target);
        json.insert(u"patch"_s, QJsonObject {{u"title"_s, u"New"_s}});
    } else if (kind == u"add_rule") {
        // This branch has to stand before the "_rule" suffix test below, because "add_rule" ends
        // that way too. There it would get a rule id instead of the whole rule that an addition
        // needs.
        json.insert(
            u"rule"_s,
            QJsonObject {{u"action"_s, u"exclude"_s},
                         {u"match"_s, QJsonObject {{u"op"_s, u"all"_s}, {u"conditions"_s, QJsonArray {}}}},
                         {u"params"_s, QJsonObject {}},
                         {u"reason"_s, u"r"_s},
                         {u"origin"_s,
                          QJsonObject {{u"from"_s, u"manual"_s},
                                       {u"rejection_ids"_s, QJsonArray {}},
                                       {u"count"_s, 0}}}});
    } else if (kind.endsWith(u"_rule")) {
        // The remaining rule kinds point at an existing rule by id. Of these, update_rule alone
        // also needs a patch.
        json.insert(u"rule_id"_s, target);
        if (kind == u"update_rule")
            json.insert(u"patch"_s, QJsonObject {{u"status"_s, u"paused"_s}});
    } else {
        // A kind not handled above goes out bare: "merge" becomes an object with nothing in it but
        // its kind.
        json.remove(u"reason"_s);
    }
    // The line goes through real JSON bytes, so the tests run the same decoder that reads wire
    // data. The position ends up in the line's id: an add at position 0 is "add:0", a completion
    // at position 1 is "complete:1".
    return ProposalDelta::decode(QJsonDocument(json).toJson(QJsonDocument::Compact), position);
}

// Builds an update whose line positions are the indexes in the list of descriptions, so a test can
// tell each id in advance. Without an agent name the model falls back to its general wording.
Proposal proposalOf(const QStringList &descriptions, std::optional<QString> agent = std::nullopt)
{
    Proposal proposal;
    proposal.createdAtRaw = u"2026-03-14T09:00:00Z"_s;
    proposal.agent = std::move(agent);
    // The index is passed on as the position; two equal descriptions therefore still get different
    // ids, as in "remove:0" and "remove:1".
    for (qsizetype i = 0; i < descriptions.size(); ++i)
        proposal.deltas.append(lineOf(descriptions.at(i), i));
    return proposal;
}

// Items i-0, i-1, i-2 and the rule r-1.
Document listOf()
{
    // The tests measure staleness against this list: a line that names i-1 or r-1 finds its
    // target, while one that names "gone" or r-9 does not.
    return WireDocumentBuilder().items(3).rule(makeWireRule(u"r-1"_s)).document();
}

// Keeps the order of the lines, so a comparison checks the sequence as well as the membership.
// Resolved lines give their id through a method, unlike the plain lines of the overload below.
QStringList idsOf(const QList<ResolvedDelta> &lines)
{
    QStringList ids;
    for (const ResolvedDelta &line : lines)
        ids << line.id();
    return ids;
}

// The same for lines as they are sent, which are plain proposal lines with the id as a field.
QStringList idsOf(const QList<ProposalDelta> &lines)
{
    QStringList ids;
    for (const ProposalDelta &line : lines)
        ids << line.id;
    return ids;
}

// The title each accepted add line carries, in its decoded form and its raw JSON.
QStringList addTitles(const QList<ProposalDelta> &lines)
{
    // Lines of other kinds are passed over, so the result can be shorter than the input. Three
    // accepted lines with one add among them give one title.
    QStringList titles;
    for (const ProposalDelta &line : lines) {
        // The cast gives null when the line is not an add, which is what filters the others out.
        if (const auto *add = line.wire.as<WireDelta::Add>()) {
            // The title is read a second time from the stored bytes, because an edit has to reach
            // both forms of the line. Checking the decoded form alone would miss raw JSON that
            // still held the proposed title.
            const QString raw = QJsonDocument::fromJson(line.raw)
                                    .object()
                                    .value(u"item"_s)
                                    .toObject()
                                    .value(u"title"_s)
                                    .toString();
            // On a mismatch the whole result becomes this one sentence. It matches no expected
            // list, so the comparison fails and prints the cause.
            if (raw != add->item.title)
                return {u"raw and decoded titles differ"_s};
            titles << add->item.title;
        }
    }
    return titles;
}

} // namespace

// Qt Test runs a slot once for each row that its "_data" partner adds, and the QFETCH and QTEST
// names must match the column names given there. The slots share no state: each builds its own
// model and list.
class TestReviewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decisions_data()
    {
        // The first three columns are what the user is given and does; the rest is what must come
        // of it. Lines are in the short form that lineOf reads.
        QTest::addColumn<QStringList>("lines");
        // Ids to toggle, in order, rather than a set of struck lines: the same id twice strikes
        // the line and restores it.
        QTest::addColumn<QStringList>("struck");
        // Split at the first equals sign, with the text after it taken as it stands, blanks
        // included.
        QTest::addColumn<QStringList>("edits"); // "id=text"
        // Lines whose target is in the list, struck or not. Striking a line does not take it out
        // of here.
        QTest::addColumn<QStringList>("applicable");
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<QStringList>("unsupported");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("muted");
        // Whether the press goes to the service at all. It can be true with both lists empty, and
        // false when a line is of an unknown kind and nothing can be applied.
        QTest::addColumn<bool>("sends");
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QStringList>("rejected");
        // Titles of accepted add lines only, so this is empty when the add line is rejected or
        // there is none.
        QTest::addColumn<QStringList>("titles");

        // One line each for adding, completing and a rule, all of which find their target in the
        // list from listOf.
        const QStringList three {u"add:Buy milk"_s, u"complete:i-1"_s, u"pause_rule:r-1"_s};
        const QStringList threeIds {u"add:0"_s, u"complete:1"_s, u"pause_rule:2"_s};

        // Neither "gone" nor r-9 is in the list, so both lines are skipped and there is nothing to
        // decide. The answer still goes out, because all the lines are of known kinds.
        QTest::newRow("all stale: Close, both lists empty, still sent")
            << QStringList {u"complete:gone"_s, u"remove_rule:r-9"_s} << QStringList {} << QStringList {}
            << QStringList {} << QStringList {u"complete:0"_s, u"remove_rule:1"_s} << QStringList {}
            << u"Close"_s << false << true << QStringList {} << QStringList {} << QStringList {};
        QTest::newRow("no lines at all: Close, sent empty")
            << QStringList {} << QStringList {} << QStringList {} << QStringList {} << QStringList {}
            << QStringList {} << u"Close"_s << false << true << QStringList {} << QStringList {}
            << QStringList {};
        // A kind this client cannot read holds the answer back. Compare the stale case above,
        // which has the same "Close" button but does send.
        QTest::newRow("only unsupported: Close, nothing sent")
            << QStringList {u"merge"_s} << QStringList {} << QStringList {} << QStringList {}
            << QStringList {} << QStringList {u"merge:0"_s} << u"Close"_s << false << false << QStringList {}
            << QStringList {} << QStringList {};
        // One unreadable line is enough to hold the answer back when nothing else can be applied,
        // even with a stale line beside it.
        QTest::newRow("unsupported and stale: Close, nothing sent")
            << QStringList {u"merge"_s, u"remove:gone"_s} << QStringList {} << QStringList {}
            << QStringList {} << QStringList {u"remove:1"_s} << QStringList {u"merge:0"_s} << u"Close"_s
            << false << false << QStringList {} << QStringList {} << QStringList {};
        // "Accept all" needs an untouched review. The count is that of the applicable lines, here
        // 3.
        QTest::newRow("untouched: Accept all (3)")
            << three << QStringList {} << QStringList {} << threeIds << QStringList {} << QStringList {}
            << u"Accept all (3)"_s << false << true << threeIds << QStringList {}
            << QStringList {u"Buy milk"_s};
        // One strike takes "all" off the label and lowers the count from 3 to 2. The struck line
        // stays applicable and moves to the rejected list.
        QTest::newRow("one struck: Accept (2)")
            << three << QStringList {u"complete:1"_s} << QStringList {} << threeIds << QStringList {}
            << QStringList {} << u"Accept (2)"_s << false << true
            << QStringList {u"add:0"_s, u"pause_rule:2"_s} << QStringList {u"complete:1"_s}
            << QStringList {u"Buy milk"_s};
        // With all three struck there is nothing to accept, so the label drops its count and the
        // button turns muted. The applicable list is unchanged.
        QTest::newRow("all struck: Reject all, muted")
            << three << threeIds << QStringList {} << threeIds << QStringList {} << QStringList {}
            << u"Reject all"_s << true << true << QStringList {} << threeIds << QStringList {};
        // Blanks do not make a title, so the proposed one is sent. The edit still counts as a
        // touch, which is why the label reads "Accept (3)" and not "Accept all (3)".
        QTest::newRow("blank edit: the proposed title")
            << three << QStringList {} << QStringList {u"add:0= \t "_s} << threeIds << QStringList {}
            << QStringList {} << u"Accept (3)"_s << false << true << threeIds << QStringList {}
            << QStringList {u"Buy milk"_s};
        // Nothing after the equals sign gives an empty edit, which is treated like the blank one.
        QTest::newRow("emptied field: the proposed title")
            << three << QStringList {} << QStringList {u"add:0="_s} << threeIds << QStringList {}
            << QStringList {} << u"Accept (3)"_s << false << true << threeIds << QStringList {}
            << QStringList {u"Buy milk"_s};
        // Once there is something besides blanks, the text is not trimmed: the spaces around x are
        // part of what is sent.
        QTest::newRow("' x ' is sent as ' x '")
            << three << QStringList {} << QStringList {u"add:0= x "_s} << threeIds << QStringList {}
            << QStringList {} << u"Accept (3)"_s << false << true << threeIds << QStringList {}
            << QStringList {u" x "_s};
        // The edit has no effect on a rejected line, and as the titles column covers accepted
        // lines, it is empty here.
        QTest::newRow("edited, then struck: rejected as proposed")
            << three << QStringList {u"add:0"_s} << QStringList {u"add:0=Oat milk"_s} << threeIds
            << QStringList {} << QStringList {} << u"Accept (2)"_s << false << true
            << QStringList {u"complete:1"_s, u"pause_rule:2"_s} << QStringList {u"add:0"_s} << QStringList {};
        // The completion's item is missing, so its strike has nothing to reject. The strike still
        // counts as a touch: two lines remain, both accepted, yet the label is "Accept (2)"
        // without "all".
        QTest::newRow("a struck line gone stale is in neither list")
            << QStringList {u"add"_s, u"complete:gone"_s, u"remove:i-2"_s} << QStringList {u"complete:1"_s}
            << QStringList {} << QStringList {u"add:0"_s, u"remove:2"_s} << QStringList {u"complete:1"_s}
            << QStringList {} << u"Accept (2)"_s << false << true << QStringList {u"add:0"_s, u"remove:2"_s}
            << QStringList {} << QStringList {u"Proposed"_s};
        // The second toggle undoes the first and leaves no trace, so the label returns to the one
        // of an untouched review.
        QTest::newRow("struck and restored, no edits: Accept all again")
            << three << QStringList {u"complete:1"_s, u"complete:1"_s} << QStringList {} << threeIds
            << QStringList {} << QStringList {} << u"Accept all (3)"_s << false << true << threeIds
            << QStringList {} << QStringList {u"Buy milk"_s};
    }

    void decisions()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, struck);
        QFETCH(QStringList, edits);
        ReviewModel review(proposalOf(lines));
        // Edits go in before strikes, which gives the order that the "edited, then struck" case
        // needs.
        for (const QString &edit : edits)
            review.setEdit(edit.section(u'=', 0, 0), edit.section(u'=', 1));
        for (const QString &id : struck)
            review.toggleStruck(id);

        // Taken after all the choices are made, since the snapshot's label depends on them as well
        // as on the list.
        const ReviewSnapshot snapshot = review.snapshot(listOf());
        QTEST(idsOf(snapshot.applicable), "applicable");
        QTEST(idsOf(snapshot.skipped), "skipped");
        QTEST(idsOf(snapshot.unsupported), "unsupported");
        QTEST(snapshot.primaryLabel(), "label");
        // The tint is compared as a yes or no, so a failure says whether it was muted and not
        // which other tint it had.
        QTEST(snapshot.primaryTint() == ReviewSnapshot::Tint::Muted, "muted");

        // Built from the same snapshot that gave the label, so the count on the button and the
        // lines sent rest on the same reading of the list.
        const ReviewSubmission submission = review.submission(snapshot);
        QTEST(submission.sends, "sends");
        QTEST(idsOf(submission.accepted), "accepted");
        QTEST(idsOf(submission.rejected), "rejected");
        QTEST(addTitles(submission.accepted), "titles");
    }

    void theListIsReadAfreshEachTime()
    {
        // The completion stands first, so its id is "complete:0" although it acts on item i-1.
        ReviewModel review(proposalOf({u"complete:i-1"_s, u"add"_s}));
        Document list = listOf();
        QCOMPARE(review.snapshot(list).summary, u"1 addition and 1 completion"_s);
        // Index 1 is i-1, the item the completion needs. The model itself is not touched; a second
        // snapshot alone has to notice the change.
        list.items.removeAt(1);
        const ReviewSnapshot after = review.snapshot(list);
        QCOMPARE(idsOf(after.skipped), QStringList {u"complete:0"_s});
        // The summary counts applicable lines, so the completion drops out of it at the same
        // moment as it turns up among the skipped.
        QCOMPARE(after.summary, u"1 addition"_s);
        QCOMPARE(after.skippedNote(),
                 std::optional(u"1 suggestion skipped \u2014 those items are no longer here."_s));
    }

    void notes_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<std::optional<QString>>("skipped");
        QTest::addColumn<std::optional<QString>>("newer");
        // An empty optional stands for no note at all, which is different from a note with empty
        // text.
        const std::optional<QString> none;
        // The singular wording differs in two places of the newer-format note: "suggestion" and
        // the closing "it".
        QTest::newRow("one of each") << QStringList {u"remove:gone"_s, u"merge"_s}
                                     << std::optional(
                                            u"1 suggestion skipped \u2014 those items are no longer here."_s)
                                     << std::optional(
                                            u"1 suggestion in a newer format \u2014 review on the website; "
                                            "deciding here will skip it."_s);
        // The two sorts of line are mixed on purpose: each note counts its own, 2 and 2, and the
        // wording turns to "suggestions" and "them".
        QTest::newRow("two of each") << QStringList {u"remove:gone"_s, u"merge"_s, u"update:gone"_s,
                                                     u"split"_s}
                                     << std::optional(
                                            u"2 suggestions skipped \u2014 those items are no longer here."_s)
                                     << std::optional(u"2 suggestions in a newer format \u2014 review on the "
                                                      "website; deciding here will skip them."_s);
        QTest::newRow("none") << QStringList {u"add"_s} << none << none;
    }

    void notes()
    {
        QFETCH(QStringList, lines);
        // Both the model and the list are temporaries that end with this statement, so the
        // snapshot has to stand on its own for the checks that follow.
        const ReviewSnapshot snapshot = ReviewModel(proposalOf(lines)).snapshot(listOf());
        QTEST(snapshot.skippedNote(), "skipped");
        QTEST(snapshot.newerFormatNote(), "newer");
    }

    void ruleHeadings_data()
    {
        QTest::addColumn<QStringList>("lines");
        // Indexes into the applicable lines, not positions in the update. The two part ways as
        // soon as a line is skipped.
        QTest::addColumn<QList<int>>("headings");
        // The rule at 1 opens the run and gets the heading; the one at 2 follows another rule and
        // gets none.
        QTest::newRow("tasks, then rules")
            << QStringList {u"add"_s, u"add_rule"_s, u"pause_rule:r-1"_s} << QList<int> {1};
        // A task between two rules ends the first run, so the second rule opens a new one with its
        // own heading.
        QTest::newRow("rule, task, rule")
            << QStringList {u"add_rule"_s, u"complete:i-0"_s, u"pause_rule:r-1"_s} << QList<int> {0, 2};
        // A stale rule line leaves the run: the heading moves to the next one shown.
        QTest::newRow("a stale rule line is not a row")
            << QStringList {u"add"_s, u"remove_rule:r-9"_s, u"add_rule"_s} << QList<int> {1};
        QTest::newRow("no rules") << QStringList {u"add"_s, u"complete:i-0"_s} << QList<int> {};
    }

    void ruleHeadings()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, headings);
        const ReviewModel review(proposalOf(lines));
        const ReviewSnapshot snapshot = review.snapshot(listOf());
        QList<int> found;
        // Collects the indexes by asking about each applicable line, so a heading too many fails
        // the comparison just like one that is missing.
        for (int i = 0; i < snapshot.applicable.size(); ++i) {
            if (snapshot.isFirstRule(i))
                found << i;
        }
        QCOMPARE(found, headings);
        // The rows must agree with the snapshot. The same index serves both because this review
        // replaced no earlier one, so no note stands before the lines.
        const QList<SuggestionRow> rows = suggestionRows(review, snapshot, false);
        for (int i = 0; i < snapshot.applicable.size(); ++i)
            QCOMPARE(rows.at(i).ruleHeading.has_value(), headings.contains(i));
    }

    void agentWords()
    {
        // The wording does not depend on the lines, so an update without lines is enough here.
        const ReviewModel nameless(proposalOf({}));
        QCOMPARE(nameless.title(), u"Your AI agent suggests some changes"_s);
        QCOMPARE(nameless.ruleHeading(),
                 u"SUGGESTED RULES \u2014 THESE CHANGE WHAT YOUR AI AGENT MAY SUGGEST IN FUTURE"_s);
        // The agent's name stands as given in the title but in capitals in the heading over the
        // rules.
        const ReviewModel named(proposalOf({}, u"Nightly"_s));
        QCOMPARE(named.title(), u"Nightly suggests some changes"_s);
        QCOMPARE(named.ruleHeading(),
                 u"SUGGESTED RULES \u2014 THESE CHANGE WHAT NIGHTLY MAY SUGGEST IN FUTURE"_s);
    }

    void rowsCarryTagsAndTheField_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("verb");
        // A row borrows its tag colour from the channels, so the expected tone is a Channel
        // although the line itself has nothing to do with one.
        QTest::addColumn<Channel>("tone");
        QTest::newRow("add") << u"add"_s << u"Add"_s << Channel::Meeting;
        QTest::newRow("complete") << u"complete:i-0"_s << u"Done"_s << Channel::Meeting;
        QTest::newRow("update") << u"update:i-0"_s << u"Change"_s << Channel::Self;
        QTest::newRow("remove") << u"remove:i-0"_s << u"Remove"_s << Channel::Email;
        // The four rule kinds share one verb and one tone; what tells them apart is not in the
        // tag.
        QTest::newRow("add_rule") << u"add_rule"_s << u"Rule"_s << Channel::Teams;
        QTest::newRow("update_rule") << u"update_rule:r-1"_s << u"Rule"_s << Channel::Teams;
        QTest::newRow("remove_rule") << u"remove_rule:r-1"_s << u"Rule"_s << Channel::Teams;
        QTest::newRow("pause_rule") << u"pause_rule:r-1"_s << u"Rule"_s << Channel::Teams;
    }

    void rowsCarryTagsAndTheField()
    {
        QFETCH(QString, line);
        // A single line at position 0, so the add case can name it "add:0" further down.
        ReviewModel review(proposalOf({line}));
        // The last argument says whether an answer is on its way; it comes back as the row's busy
        // flag.
        QList<SuggestionRow> rows = suggestionRows(review, review.snapshot(listOf()), false);
        QCOMPARE(rows.size(), 1);
        QTEST(rows.first().verb, "verb");
        QTEST(rows.first().tone, "tone");
        QCOMPARE(rows.first().shown().reason, std::optional(u"because"_s));
        const bool add = line == u"add";
        QCOMPARE(rows.first().editable, add);
        // Other kinds have no title field, so the part about edits applies to the add line alone.
        if (!add)
            return;
        // An edit survives a strike and shows again after Undo.
        review.setEdit(u"add:0"_s, u"Oat milk"_s);
        review.toggleStruck(u"add:0"_s);
        rows = suggestionRows(review, review.snapshot(listOf()), true);
        QVERIFY(!rows.first().editable);
        QVERIFY(rows.first().struck);
        QVERIFY(rows.first().busy);
        // While struck the row shows what the agent proposed, not the typed title, because that is
        // what gets rejected.
        QCOMPARE(rows.first().shown().text, u"Proposed"_s);
        review.toggleStruck(u"add:0"_s);
        rows = suggestionRows(review, review.snapshot(listOf()), false);
        QVERIFY(rows.first().editable);
        // The edit was kept in the model all along. The field gets it back without the test
        // setting it again.
        QCOMPARE(rows.first().shown().fieldText, u"Oat milk"_s);
    }

    void aNewerUpdateTakesOverTheChoices_data()
    {
        QTest::addColumn<QStringList>("earlier");
        // "id" strikes a line; "id=title" types its title.
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QStringList>("newer");
        // The expected strikes and edits use the ids of the newer update, which can differ from
        // those in the choices column.
        QTest::addColumn<QStringList>("struck");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("note");
        // This sentence opens the note in all the cases, even when there was nothing to carry
        // over.
        const QString replaced = u"A newer update replaced the one you were reviewing."_s;
        QTest::newRow("nothing chosen") << QStringList {u"add:Milk"_s} << QStringList {}
                                        << QStringList {u"add:Milk"_s, u"add:Bread"_s} << QStringList {}
                                        << QStringList {} << replaced;
        // The removal moves from position 0 to 2, so its id changes from "remove:0" to "remove:2".
        // The match has to go by what the line does.
        QTest::newRow("a strike follows its line to another place")
            << QStringList {u"remove:i-1"_s, u"add:Milk"_s} << QStringList {u"remove:0"_s}
            << QStringList {u"add:Bread"_s, u"add:Milk"_s, u"remove:i-1"_s} << QStringList {u"remove:2"_s}
            << QStringList {} << replaced + u" Your choices were carried over to it."_s;
        QTest::newRow("a typed title follows its line")
            << QStringList {u"add:Milk"_s} << QStringList {u"add:0=Oat milk"_s}
            << QStringList {u"complete:i-0"_s, u"add:Milk"_s} << QStringList {}
            << QStringList {u"add:1=Oat milk"_s} << replaced + u" Your choices were carried over to it."_s;
        // The newer update has lines with the very ids "remove:0" and "add:1", but they act on i-2
        // and propose Bread. Matching by id would strike and retitle the wrong lines, so both
        // choices are named in the note instead.
        QTest::newRow("another line of the same kind takes nothing")
            << QStringList {u"remove:i-1"_s, u"add:Milk"_s} << QStringList {u"remove:0"_s, u"add:1=Oat milk"_s}
            << QStringList {u"remove:i-2"_s, u"add:Bread"_s} << QStringList {} << QStringList {}
            << replaced + u" It does not hold these, so they were not carried over: your rejection of "
                          u"\u201CRemove: Item i-1\u201D; your title \u201COat milk\u201D."_s;
        // One line can take over one strike. The first finds "remove:0", and the second has no
        // equal line left, so the note reports it as not carried over.
        QTest::newRow("two equal lines struck, one left")
            << QStringList {u"remove:i-1"_s, u"remove:i-1"_s} << QStringList {u"remove:0"_s, u"remove:1"_s}
            << QStringList {u"remove:i-1"_s} << QStringList {u"remove:0"_s} << QStringList {}
            << replaced + u" It does not hold these, so they were not carried over: your rejection of "
                          u"\u201CRemove: Item i-1\u201D."_s;
    }

    // The agent sends a newer update while the user reviews one: what the
    // user struck or retyped is struck or retyped again on the same line of
    // the newer update, and the note over the lines says what was not.
    void aNewerUpdateTakesOverTheChoices()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QStringList, choices);
        QFETCH(QStringList, newer);
        ReviewModel first(proposalOf(earlier));
        for (const QString &choice : choices) {
            // An equals sign marks a typed title; anything else is an id to strike.
            if (choice.contains(u'='))
                first.setEdit(choice.section(u'=', 0, 0), choice.section(u'=', 1));
            else
                first.toggleStruck(choice);
        }
        Proposal second = proposalOf(newer);
        // A later creation time makes this a different update from the first, as one sent an hour
        // afterwards would be.
        second.createdAtRaw = u"2026-03-14T10:00:00Z"_s;
        const ReviewModel review = ReviewModel::replacing(first, second);
        QStringList struck;
        QStringList edits;
        // Asks about the lines of the newer update in their order. A choice still held under an
        // old id that the newer update lacks would not show up here.
        for (const ProposalDelta &line : second.deltas) {
            if (review.isStruck(line.id))
                struck << line.id;
            if (const std::optional<QString> title = review.edit(line.id))
                edits << line.id + u'=' + *title;
        }
        QTEST(struck, "struck");
        QTEST(edits, "edits");
        const ReviewSnapshot snapshot = review.snapshot(listOf());
        QTEST(snapshot.replacedNote.value_or(QString()), "note");
        // What goes out rejects the carried strikes.
        QTEST(idsOf(review.submission(snapshot).rejected), "struck");

        // The note stands over the lines.
        const QList<SuggestionRow> rows = suggestionRows(review, snapshot, false);
        QVERIFY(rows.first().kind == SuggestionRow::Kind::ReplacedNote);
        QTEST(rows.first().shown().text, "note");

        // A third update still says what the second could not take over.
        Proposal third = second;
        // The third update has the same lines as the second and a new time. The choices carry over
        // in full, yet the note must keep what was lost one step earlier.
        third.createdAtRaw = u"2026-03-14T11:00:00Z"_s;
        QTEST(ReviewModel::replacing(review, third).snapshot(listOf()).replacedNote.value_or(QString()), "note");
    }

    // The same change told with another reason is the same line.
    void aLineWithANewReasonIsTheSameLine()
    {
        ReviewModel first(proposalOf({u"remove:i-1"_s}));
        first.toggleStruck(u"remove:0"_s);
        Proposal second;
        // Decoded from its own JSON because lineOf writes the same reason into all the lines it
        // knows. The kind and the item stay the same while the reason is new.
        second.deltas = {ProposalDelta::decode(R"({"kind":"remove","item_id":"i-1","reason":"done twice"})", 0)};
        const ReviewModel review = ReviewModel::replacing(first, second);
        QVERIFY(review.isStruck(u"remove:0"_s));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated code is included right
// after; without it the meta-object would be missing at link time.
ORVELLA_TEST_MAIN(TestReviewModel)
#include "tst_reviewmodel.moc"
