/*
 * Checks how a proposal's JSON lines are decoded, matched against a document, put into words,
 * counted and edited. The helpers turn short texts into decoded lines and build one small
 * document, and the slots pass these to ProposalReview or to the record functions. A decoded line
 * carries two views of the same data, the typed wire value and the raw bytes, and many tests check
 * that both tell the same story. Slots ending in _data fill the table for the slot of the same
 * name, which Qt Test then runs once per row.
 */
#include "builders.h"
#include "model/proposalreview.h"
#include "model/wireproposal.h"
#include "modeltostring.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// JSON written with ' for " so that it reads in C++ strings; no text here holds a '.
QByteArray json(QByteArray text)
{
    // The argument is a by-value copy, so the caller's bytes stay as they are. Running it on text
    // that is already converted changes nothing, which matters because some table rows are
    // converted when the row is built and again in the test body. A JSON escape can be written
    // too: \\' in C++ source becomes \' here and then \", a quote inside a JSON string.
    return text.replace('\'', '"');
}

// Parses expected JSON so that comparisons work on values: two objects are equal whatever their
// key order or spacing. Text whose root is not an object would give an empty object rather than an
// error.
QJsonObject object(const QByteArray &text)
{
    QJsonParseError error;
    const QByteArray bytes = json(text);
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A syntax error in a fixture ends the whole run through qFatal, since a mistake in the test
    // text must not pass for a result of the code under test.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in a test: %s", bytes.constData());
    return document.object();
}

// Throws DecodingError when a known kind lacks a required key, so the fixtures passed here have to
// be complete. The position becomes the number after the colon in the id, so two lines in one
// proposal are given different positions.
ProposalDelta line(const QByteArray &text, qsizetype position = 0)
{
    return ProposalDelta::decode(json(text), position);
}

// A new item as an agent sends it.
QByteArray addLine(const QByteArray &title)
{
    return json("{'kind':'add','item':{'title':'" + title +
                "','section':'action','channel':'email','priority':'low','links':[]}}");
}

// The line for a short kind name; a trailing "!" marks it stale.
ResolvedDelta resolvedOfKind(QString kind)
{
    // The mark has to come off before the comparisons below: "complete!" becomes stale plus
    // "complete", while an unstripped "complete!" would fall through to the last branch and decode
    // as an unknown kind.
    const bool stale = kind.endsWith(u'!');
    if (stale)
        kind.chop(1);
    // The two rule kinds with a payload are matched by full name before the "_rule" suffix test.
    // Were the suffix tested first, "add_rule" would get just a rule_id and its decode would throw
    // for the missing rule. Names that match nothing, such as "merge", end in the last branch and
    // give an unsupported line.
    QByteArray text;
    if (kind == u"add"_s)
        text = addLine("T");
    else if (kind == u"update"_s)
        text = "{'kind':'update','item_id':'a','patch':{}}";
    else if (kind == u"complete"_s || kind == u"remove"_s)
        text = "{'kind':'" + kind.toUtf8() + "','item_id':'a'}";
    else if (kind == u"add_rule"_s)
        text = "{'kind':'add_rule','rule':{'action':'exclude','match':{'op':'all','conditions':[]},"
               "'params':{},'reason':'R','origin':{'from':'manual','rejection_ids':[],'count':0}}}";
    else if (kind == u"update_rule"_s)
        text = "{'kind':'update_rule','rule_id':'r','patch':{}}";
    else if (kind.endsWith(u"_rule"_s))
        text = "{'kind':'" + kind.toUtf8() + "','rule_id':'r'}";
    else
        text = "{'kind':'" + kind.toUtf8() + "'}";
    // The target stays empty even for item kinds, and stale comes from the mark alone, so a
    // summary can be tested without any document.
    return ResolvedDelta {line(text), std::nullopt, stale};
}

// Items a (open), b (done), "Call the bank" and a rule r-1.
Document reviewDocument()
{
    // Done is set so that the tests can show that completing an item already done still finds its
    // target and is not stale.
    WireItem done = makeWireItem(u"b"_s, u"Done already"_s);
    done.status = ItemStatus::Done;
    return WireDocumentBuilder()
        .item(makeWireItem(u"a"_s, u"Send the invoice"_s))
        .item(done)
        .item(makeWireItem(u"bank"_s, u"Call the bank"_s))
        .rule(makeWireRule(u"r-1"_s))
        .document();
}

} // namespace

// Lets the error kind travel as a column value from deltaFails_data to QFETCH. The macro
// specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(DecodingError::Kind)

class TestProposals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The last column is what encoding the decoded line must give. It differs from the input where
    // decoding drops something: payloads of unknown kinds, keys the kind does not use, and nulls.
    void deltaReadsAndWritesBack_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<QByteArray>("written");

        // For an unknown kind the typed value keeps the name and nothing else, so item_id and
        // reason are gone when it is written back.
        QTest::newRow("unknown kind keeps its name") << json("{'kind':'merge','item_id':'a1','reason':'x'}")
                                                     << u"merge"_s << true << json("{'kind':'merge'}");
        // As a known kind this payload would fail, with a number for the item and null for the
        // patch. An unknown kind must decode without its payload being looked at.
        QTest::newRow("unknown kind ignores a broken payload")
            << json("{'kind':'split','item':5,'patch':null}") << u"split"_s << true
            << json("{'kind':'split'}");
        // Kind names match by exact case. Read as "add", this line would fail because its empty
        // item has no title; as "Add" it is unknown and passes.
        QTest::newRow("kind in other letter case")
            << json("{'kind':'Add','item':{}}") << u"Add"_s << true << json("{'kind':'Add'}");
        QTest::newRow("kind in capitals")
            << json("{'kind':'ADD'}") << u"ADD"_s << true << json("{'kind':'ADD'}");
        QTest::newRow("add") << addLine("Ship it") << u"add"_s << false << addLine("Ship it");
        // Optional fields come back as sent, including a due text that is no date and a link that
        // is not a web address: decoding does not judge either.
        QTest::newRow("add with every field")
            << json("{'kind':'add','reason':'From the board meeting','item':{'title':'T','note':'N',"
                    "'section':'waiting','channel':'meeting','source':'Board','source_id':'s1',"
                    "'due':'not checked','priority':'high','flagged':false,"
                    "'links':[{'label':'L','url':'ftp://kept.as/data'}],'initiated':'auto','status':'done'}}")
            << u"add"_s << false
            << json(
                   "{'kind':'add','reason':'From the board meeting','item':{'title':'T','note':'N',"
                   "'section':'waiting','channel':'meeting','source':'Board','source_id':'s1',"
                   "'due':'not checked','priority':'high','flagged':false,"
                   "'links':[{'label':'L','url':'ftp://kept.as/data'}],'initiated':'auto','status':'done'}}");
        // A complete line takes its item_id and ignores the item. A null reason counts as absent
        // and is left out on writing, not written as null.
        QTest::newRow("complete with an extra item")
            << json("{'kind':'complete','item_id':'a1','item':{'title':'x'},'reason':null}") << u"complete"_s
            << false << json("{'kind':'complete','item_id':'a1'}");
        QTest::newRow("remove") << json("{'kind':'remove','item_id':'a1','reason':'Duplicate'}")
                                << u"remove"_s << false
                                << json("{'kind':'remove','item_id':'a1','reason':'Duplicate'}");
        // A patch that changes nothing is still written as {}, because an update without the patch
        // key does not decode.
        QTest::newRow("update with an empty patch")
            << json("{'kind':'update','item_id':'a1','patch':{}}") << u"update"_s << false
            << json("{'kind':'update','item_id':'a1','patch':{}}");
        // A null inside a patch reads as "not set", so due disappears on writing while title and
        // flagged stay. A patch therefore has no way to ask for a field to be cleared by sending
        // null.
        QTest::newRow("update with a null in the patch")
            << json("{'kind':'update','item_id':'a1','patch':{'due':null,'title':'T','flagged':true}}")
            << u"update"_s << false
            << json("{'kind':'update','item_id':'a1','patch':{'title':'T','flagged':true}}");
        // The missing status must stay missing: a default filled in while decoding would show up
        // in the written text and fail the comparison.
        QTest::newRow("add rule without status")
            << json("{'kind':'add_rule','rule':{'action':'boost','match':{'op':'any','conditions':[]},"
                    "'params':{'priority':'high'},'reason':'R','origin':{'from':'manual','rejection_ids':[],'"
                    "count':0}}}")
            << u"add_rule"_s << false
            << json("{'kind':'add_rule','rule':{'action':'boost','match':{'op':'any','conditions':[]},"
                    "'params':{'priority':'high'},'reason':'R','origin':{'from':'manual','rejection_ids':[],'"
                    "count':0}}}");
        // An empty params object is a value of its own, distinct from an absent one, so it has to
        // survive the round trip.
        QTest::newRow("update rule")
            << json("{'kind':'update_rule','rule_id':'r1','patch':{'status':'paused','params':{}}}")
            << u"update_rule"_s << false
            << json("{'kind':'update_rule','rule_id':'r1','patch':{'status':'paused','params':{}}}");
        QTest::newRow("remove rule") << json("{'kind':'remove_rule','rule_id':'r1'}") << u"remove_rule"_s
                                     << false << json("{'kind':'remove_rule','rule_id':'r1'}");
        QTest::newRow("pause rule") << json("{'kind':'pause_rule','rule_id':'r1','reason':'Noisy'}")
                                    << u"pause_rule"_s << false
                                    << json("{'kind':'pause_rule','rule_id':'r1','reason':'Noisy'}");
    }

    void deltaReadsAndWritesBack()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, kindName);
        QFETCH(bool, unknown);
        QFETCH(QByteArray, written);

        // Rows are already plain JSON, so the second conversion leaves them unchanged.
        const WireDelta delta = decodeRecordBytes<WireDelta>(json(text));
        QCOMPARE(delta.kindName(), kindName);
        QCOMPARE(delta.isUnknown(), unknown);
        // Both sides are JSON objects, so the order in which the encoder writes keys does not
        // matter, but a key too many or too few does.
        QCOMPARE(encodeRecord(delta), object(written));
        if (unknown)
            QCOMPARE(delta.reason(), std::nullopt);
        // What decoding dropped is already gone from delta, so a second trip through bytes must
        // give an equal value. This holds for unknown kinds as well: "merge" is written as its
        // kind alone and reads back the same.
        const WireDelta again = decodeRecordBytes<WireDelta>(encodeRecordBytes(delta));
        QVERIFY(again == delta);
        // Equal values must hash alike under the same seed, or a lookup in a QHash or QSet would
        // miss them. The seed 9 is arbitrary; it just has to be the same on both sides.
        QCOMPARE(qHash(again, 9), qHash(delta, 9));
    }

    void deltaPayloadsAreRead()
    {
        const WireDelta add =
            decodeRecordBytes<WireDelta>(json("{'kind':'add','reason':'R','item':{'title':'T','section':'"
                                              "note','channel':'teams','priority':'high',"
                                              "'links':[{'label':'Evil','url':'javascript:void 0'}]}}"));
        // The payload is reached through a pointer that is tested before use, so a line of the
        // wrong kind fails the check instead of being dereferenced.
        const auto *payload = add.as<WireDelta::Add>();
        QVERIFY(payload);
        QCOMPARE(payload->item.section, Section::Note);
        // A status left out is reported as nullopt, not as some default status.
        QCOMPARE(payload->item.status, std::nullopt);
        // Kept as data; nothing here opens a link.
        QCOMPARE(payload->item.links.at(0).url, u"javascript:void 0"_s);
        QCOMPARE(add.reason(), std::optional(u"R"_s));

        const WireDelta update = decodeRecordBytes<WireDelta>(
            json("{'kind':'update','item_id':'a1','patch':{'due':null,'title':'T'}}"));
        const WireItemPatch &patch = update.as<WireDelta::Update>()->patch;
        // Two different inputs end the same way here: due was sent as null and links was not sent,
        // and both read as nullopt.
        QCOMPARE(patch.due, std::nullopt);
        QCOMPARE(patch.title, std::optional(u"T"_s));
        QCOMPARE(patch.links, std::nullopt);
        QCOMPARE(update.reason(), std::nullopt);
    }

    // Each row breaks one thing and names the error expected for it: an absent key gives
    // KeyNotFound, a null gives ValueNotFound, a wrong JSON type gives TypeMismatch, and a string
    // outside the accepted set gives DataCorrupted. The last column is the path to the faulty
    // value, starting at the record's name.
    void deltaFails_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<DecodingError::Kind>("kind");
        QTest::addColumn<QString>("where");

        const auto missing = DecodingError::Kind::KeyNotFound;
        const auto mismatch = DecodingError::Kind::TypeMismatch;
        const auto corrupted = DecodingError::Kind::DataCorrupted;
        QTest::newRow("no kind") << json("{'item_id':'a1'}") << missing << u"WireDelta.kind"_s;
        QTest::newRow("kind null") << json("{'kind':null}") << DecodingError::Kind::ValueNotFound
                                   << u"WireDelta.kind"_s;
        QTest::newRow("kind a number") << json("{'kind':3}") << mismatch << u"WireDelta.kind"_s;
        // The root itself is wrong, so the path ends at the record name with no key after it.
        QTest::newRow("not an object") << json("['add']") << mismatch << u"WireDelta"_s;
        QTest::newRow("complete without item")
            << json("{'kind':'complete'}") << missing << u"WireDelta.item_id"_s;
        QTest::newRow("update without patch")
            << json("{'kind':'update','item_id':'a1'}") << missing << u"WireDelta.patch"_s;
        QTest::newRow("update, patch null") << json("{'kind':'update','item_id':'a1','patch':null}")
                                            << DecodingError::Kind::ValueNotFound << u"WireDelta.patch"_s;
        QTest::newRow("update, title a number")
            << json("{'kind':'update','item_id':'a1','patch':{'title':1}}") << mismatch
            << u"WireDelta.patch.title"_s;
        // A known kind is strict about its contents: an unknown priority fails the whole line,
        // whereas an unknown kind is let through.
        QTest::newRow("update, priority unknown")
            << json("{'kind':'update','item_id':'a1','patch':{'priority':'urgent'}}") << corrupted
            << u"WireDelta.patch.priority"_s;
        // Links are required even when there are none to give; the other required fields are
        // present so that this is the one fault to report.
        QTest::newRow("new item without links")
            << json(
                   "{'kind':'add','item':{'title':'T','section':'action','channel':'self','priority':'low'}}")
            << missing << u"WireDelta.item.links"_s;
        QTest::newRow("new item in section later")
            << json("{'kind':'add','item':{'title':'T','section':'later','channel':'self','priority':'low',"
                    "'links':[]}}")
            << corrupted << u"WireDelta.item.section"_s;
        QTest::newRow("new rule without origin")
            << json("{'kind':'add_rule','rule':{'action':'exclude','match':{'op':'all','conditions':[]},"
                    "'params':{},'reason':'R'}}")
            << missing << u"WireDelta.rule.origin"_s;
        QTest::newRow("pause rule with a numeric id")
            << json("{'kind':'pause_rule','rule_id':7}") << mismatch << u"WireDelta.rule_id"_s;
        // The reason is optional, yet when it is present it must be a string. Null and absent
        // pass, 5 does not.
        QTest::newRow("reason a number")
            << json("{'kind':'remove','item_id':'a1','reason':5}") << mismatch << u"WireDelta.reason"_s;
    }

    void deltaFails()
    {
        QFETCH(QByteArray, text);
        QFETCH(DecodingError::Kind, kind);
        QFETCH(QString, where);

        // A decode that succeeds reaches QFAIL, which reports the id the line was given. Without
        // it, a row that stopped failing would pass unnoticed.
        try {
            const ProposalDelta delta = ProposalDelta::decode(json(text), 1);
            QFAIL(qPrintable(u"decoded as "_s + delta.id));
        } catch (const DecodingError &error) {
            // The ": " after the path makes the match exact at its end. With "WireDelta.patch"
            // expected, an error at "WireDelta.patch.title" does not pass, though it begins with
            // the same words.
            QVERIFY2(error.description().startsWith(where + u": "_s), qPrintable(error.description()));
            QCOMPARE(error.kind(), kind);
        }
    }

    void linesKeepPositionAndRawJson()
    {
        // The id is the kind name, a colon and the position, and position() reads the number back
        // from it. Position 0 must come back as 0 and not as an empty optional.
        const ProposalDelta first = line(addLine("T"), 0);
        QCOMPARE(first.id, u"add:0"_s);
        QCOMPARE(first.position(), std::optional<qsizetype>(0));
        // Unknown kinds get an id by the same rule, so such a line can still be told apart from
        // the others.
        const ProposalDelta unknown = line("{'kind':'merge','into':'a'}", 3);
        QCOMPARE(unknown.id, u"merge:3"_s);
        QCOMPARE(unknown.position(), std::optional<qsizetype>(3));
        // A kind text may itself hold a colon: the position is after the last one.
        QCOMPARE(line("{'kind':'x:y'}", 12).position(), std::optional<qsizetype>(12));

        // The line's bytes are kept as they came: spacing, key order, escapes and keys this client ignores.
        const QByteArray sent = json("{ 'score':0.50,\n 'item':{'title':'kept \\u00e9'}, 'kind':'complete',"
                                     "'item_id':'a','reason':null}");
        // Parsing and writing this text again would alter it: 0.50 would turn into 0.5, the escape
        // into the letter itself, and the line break and spaces would go. Equality with sent
        // therefore shows that raw is the input and not a new encoding of it.
        const ProposalDelta complete = ProposalDelta::decode(sent, 1);
        QCOMPARE(complete.raw, sent);
        QCOMPARE(complete.id, u"complete:1"_s);
    }

    // Qt's parser drops a U+FEFF that opens a text's UTF-8 bytes, yet finds a
    // key only under it: a line read that way showed one thing, decided
    // another and sent back a third. Every reading of a line keeps the mark.
    void aLineIsReadAsItCame()
    {
        // These are the three UTF-8 bytes of U+FEFF. They need a literal of their own: a C++ hex
        // escape runs on over hex digits, so writing "Call" straight after \xbf would draw its C
        // and a into the escape.
        const QByteArray mark = "\xef\xbb\xbf";
        const ProposalDelta add = line(addLine(mark + "Call Sam"));
        QCOMPARE(add.wire.as<WireDelta::Add>()->item.title, u"\uFEFFCall Sam"_s);
        QCOMPARE(ProposalReview::describe(ResolvedDelta {add}), u"\uFEFFCall Sam"_s);
        QCOMPARE(add.raw, addLine(mark + "Call Sam"));

        // A patch key that only looks like "note" changes no note, and the review does not say it does.
        const ProposalDelta update = line("{'kind':'update','item_id':'a','patch':{'" + mark + "note':'x','title':'T'}}");
        // The typed patch and changedFields must agree on this line: the decode sees a title and
        // no note, and the review lists title and then the marked key under its real spelling.
        const auto *patch = update.wire.as<WireDelta::Update>();
        QVERIFY(patch);
        QCOMPARE(patch->patch.note, std::nullopt);
        QCOMPARE(patch->patch.title, std::optional(u"T"_s));
        QCOMPARE(ProposalReview::changedFields(update), (QList<QString> {u"title"_s, u"\uFEFFnote"_s}));

        // A repeated key counts with its last value in the decode and in the review alike.
        const ProposalDelta repeated =
            line("{'kind':'update','item_id':'a','patch':{'due':'2026-01-01'},'patch':{'note':'n'}}");
        // The second patch replaces the first as a whole and the two are not merged, so due is
        // unset although the first patch gave it a value.
        QCOMPARE(repeated.wire.as<WireDelta::Update>()->patch.due, std::nullopt);
        QCOMPARE(ProposalReview::changedFields(repeated), QList<QString> {u"note"_s});
    }

    // Covers the record around the lines: keys it does not use are ignored, an unknown kind is
    // accepted as a line, and a malformed line of a known kind fails the whole record.
    void wholeUpdateRecord()
    {
        const QByteArray text =
            json("{'schema_version':2,'created_at':'2026-03-14T09:00:00Z','agent':'Scout',"
                 "'deltas':[{'kind':'complete','item_id':'a'},{'kind':'merge','x':1}],'extra':true}");
        const WireProposal proposal = decodeRecordBytes<WireProposal>(text);
        QCOMPARE(proposal.deltas.size(), 2);
        QCOMPARE(proposal.summary, std::nullopt);
        // Written back, the record loses "extra" and the unknown line loses "x". The absent
        // summary is left out and not written as null.
        QCOMPARE(encodeRecord(proposal),
                 object("{'schema_version':2,'created_at':'2026-03-14T09:00:00Z','agent':'Scout',"
                        "'deltas':[{'kind':'complete','item_id':'a'},{'kind':'merge'}]}"));
        QCOMPARE(decodeRecord<WireProposal>(encodeRecord(proposal)), proposal);

        // The "merge" line at index 0 is fine without an item_id because its kind is unknown. The
        // "remove" line at index 1 needs one, so the error path carries the index of the faulty
        // line.
        try {
            (void)decodeRecordBytes<WireProposal>(
                json("{'schema_version':2,'created_at':'t','deltas':[{'kind':'merge'},{'kind':'remove'}]}"));
            QFAIL("decoded an update with a malformed line");
        } catch (const DecodingError &error) {
            QVERIFY2(error.description().startsWith(u"WireProposal.deltas[1].item_id: "_s),
                     qPrintable(error.description()));
        }
    }

    // Rows are resolved against reviewDocument. A line is stale when the item or rule it points to
    // is not there, and unsupported when its kind is unknown; no row is both.
    void resolveAndDescribe_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("target"); // the target's id; empty: none
        QTest::addColumn<bool>("stale");
        QTest::addColumn<bool>("unsupported");
        QTest::addColumn<QString>("words");

        QTest::newRow("add") << addLine("Book the venue") << QString() << false << false
                             << u"Book the venue"_s;
        QTest::newRow("complete") << json("{'kind':'complete','item_id':'a'}") << u"a"_s << false << false
                                  << u"Send the invoice"_s;
        // Being done does not make an item gone: the line keeps its target and is not stale.
        QTest::newRow("complete, already done")
            << json("{'kind':'complete','item_id':'b'}") << u"b"_s << false << false << u"Done already"_s;
        QTest::newRow("complete, gone") << json("{'kind':'complete','item_id':'zz'}") << QString() << true
                                        << false << u"This item is no longer here"_s;
        // Ids are compared by exact case, so "A" does not find item "a".
        QTest::newRow("complete, id differs in case")
            << json("{'kind':'complete','item_id':'A'}") << QString() << true << false
            << u"This item is no longer here"_s;
        QTest::newRow("remove") << json("{'kind':'remove','item_id':'b'}") << u"b"_s << false << false
                                << u"Done already"_s;
        QTest::newRow("remove, gone") << json("{'kind':'remove','item_id':'zz'}") << QString() << true
                                      << false << u"This item is no longer here"_s;
        // The words open with the item's present title, not the new one. The changed fields come
        // in a fixed order, so title precedes due although the patch has them the other way round.
        QTest::newRow("update") << json("{'kind':'update','item_id':'bank','patch':{'due':'2026-03-20',"
                                        "'title':'Call the bank today'}}")
                                << u"bank"_s << false << false << u"Call the bank \u2014 change title, due"_s;
        QTest::newRow("update, empty patch")
            << json("{'kind':'update','item_id':'bank','patch':{}}") << u"bank"_s << false << false
            << u"Call the bank \u2014 change "_s;
        QTest::newRow("update, gone") << json("{'kind':'update','item_id':'zz','patch':{'title':'x'}}")
                                      << QString() << true << false << u"This item is no longer here"_s;
        // A new rule refers to nothing that exists, so it cannot be stale. The match's "any" joins
        // the conditions with "or", and the action and both conditions are spelled out in the
        // words.
        QTest::newRow("add rule")
            << json("{'kind':'add_rule','rule':{'action':'exclude','match':{'op':'any','conditions':["
                    "{'field':'channel','op':'equals','value':['email']},"
                    "{'field':'source','op':'contains','value':['Board']}]},"
                    "'params':{},'reason':'R','origin':{'from':'manual','rejection_ids':[],'count':0}}}")
            << QString() << false << false
            << u"Exclude items where channel is email or source contains Board"_s;
        // The target is for items. A rule line that finds its rule leaves it empty, so an empty
        // target alone does not mean stale.
        QTest::newRow("update rule") << json("{'kind':'update_rule','rule_id':'r-1','patch':{}}") << QString()
                                     << false << false << u"Change a rule"_s;
        QTest::newRow("update rule, gone") << json("{'kind':'update_rule','rule_id':'r-9','patch':{}}")
                                           << QString() << true << false << u"That rule is no longer here"_s;
        QTest::newRow("remove rule") << json("{'kind':'remove_rule','rule_id':'r-1'}") << QString() << false
                                     << false << u"Delete a rule"_s;
        QTest::newRow("remove rule, gone") << json("{'kind':'remove_rule','rule_id':'r-9'}") << QString()
                                           << true << false << u"That rule is no longer here"_s;
        QTest::newRow("pause rule") << json("{'kind':'pause_rule','rule_id':'r-1'}") << QString() << false
                                    << false << u"Pause a rule"_s;
        // Here "a" is the id of an item. Rules are looked up among rules, so this one counts as
        // gone.
        QTest::newRow("pause rule, gone") << json("{'kind':'pause_rule','rule_id':'a'}") << QString() << true
                                          << false << u"That rule is no longer here"_s;
        // An unknown kind is not checked against the document: its item_id matches nothing, yet
        // the line is unsupported and not stale.
        QTest::newRow("unknown kind") << json("{'kind':'merge','item_id':'zz'}") << QString() << false << true
                                      << u"A newer kind of suggestion \u2014 review it on the website"_s;
    }

    void resolveAndDescribe()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, target);
        QFETCH(bool, stale);
        QFETCH(bool, unsupported);
        QFETCH(QString, words);

        const Document document = reviewDocument();
        // The line under test goes second, behind an ordinary addition, so the test also shows
        // that results keep the order of the proposal and that one line's state does not spill
        // into the other.
        const Proposal proposal {.deltas = {line(addLine("First")), line(text, 1)}};
        const QList<ResolvedDelta> resolved = ProposalReview::resolve(proposal, document);
        QCOMPARE(resolved.size(), 2);
        const ResolvedDelta &resolvedLine = resolved.at(1);
        QCOMPARE(resolvedLine.id(), proposal.deltas.at(1).id);
        QCOMPARE(resolvedLine.delta, proposal.deltas.at(1));
        QCOMPARE(resolvedLine.target ? resolvedLine.target->id() : QString(), target);
        // The whole item must match, not just its id. The targets named in the table are a, b and
        // bank, which reviewDocument contains, so the search finds an element before it is
        // dereferenced.
        if (resolvedLine.target) {
            const auto it = std::find_if(document.items.begin(), document.items.end(),
                                         [&](const Item &item) { return item.id() == target; });
            QCOMPARE(*resolvedLine.target, *it);
        }
        QCOMPARE(resolvedLine.stale, stale);
        QCOMPARE(resolvedLine.unsupported(), unsupported);
        QCOMPARE(ProposalReview::describe(resolvedLine), words);
        QVERIFY(!resolved.at(0).stale);
    }

    void resolveFollowsTheCurrentList()
    {
        // One line points to an item and one to a rule, so that both lookups are followed as the
        // document changes.
        const Proposal proposal {.deltas = {line("{'kind':'complete','item_id':'a'}"),
                                            line("{'kind':'pause_rule','rule_id':'r-1'}", 1)}};
        Document document = reviewDocument();
        QList<ResolvedDelta> resolved = ProposalReview::resolve(proposal, document);
        QVERIFY(!resolved.at(0).stale);
        QVERIFY(!resolved.at(1).stale);

        // Renamed since: the line shows the item as it is now.
        document.items[0].title = u"Send the corrected invoice"_s;
        resolved = ProposalReview::resolve(proposal, document);
        QCOMPARE(ProposalReview::describe(resolved.at(0)), u"Send the corrected invoice"_s);

        // Gone since: both lines are stale and drop out of the summary.
        document.items.removeFirst();
        // With item a already removed, clearing the rules takes r-1 away as well. The list has to
        // be resolved again after this, because stale is worked out by resolve from the document
        // it is given.
        document.rules.clear();
        resolved = ProposalReview::resolve(proposal, document);
        QVERIFY(resolved.at(0).stale);
        QCOMPARE(resolved.at(0).target, std::nullopt);
        QVERIFY(resolved.at(1).stale);
        QCOMPARE(ProposalReview::summarise(resolved), u"Nothing left to apply"_s);
    }

    void resolveTakesTheFirstItemOfAnId()
    {
        // The appended item repeats the id i-7 at the end of a long list. The earlier one must
        // win; an index that let later entries overwrite earlier ones would return "Second of its
        // id". The i-1999 line checks that a match deep in the list is found too.
        Document document = WireDocumentBuilder().items(2000).document();
        document.items.append(makeItem(u"i-7"_s, u"Second of its id"_s));
        const Proposal proposal {.deltas = {line("{'kind':'remove','item_id':'i-7'}"),
                                            line("{'kind':'remove','item_id':'i-1999'}", 1)}};
        const QList<ResolvedDelta> resolved = ProposalReview::resolve(proposal, document);
        QCOMPARE(resolved.at(0).target->title, u"Item i-7"_s);
        QCOMPARE(resolved.at(1).target->title, u"Item i-1999"_s);
        QVERIFY(ProposalReview::resolve(Proposal {}, document).isEmpty());
    }

    // Counts fall into five groups, worded in the order additions, completions, changes, removals,
    // rules, whatever the order of the lines. Groups with no lines are left out.
    void summarise_data()
    {
        QTest::addColumn<QStringList>("kinds"); // "!" marks a stale line
        QTest::addColumn<QString>("summary");

        QTest::newRow("nothing") << QStringList() << u"Nothing left to apply"_s;
        QTest::newRow("one addition") << QStringList {u"add"_s} << u"1 addition"_s;
        QTest::newRow("two additions") << QStringList {u"add"_s, u"add"_s} << u"2 additions"_s;
        QTest::newRow("addition and change")
            << QStringList {u"update"_s, u"add"_s} << u"1 addition and 1 change"_s;
        // The rule kinds share one count, so changing a rule is not counted among the changes.
        QTest::newRow("rules of different kinds")
            << QStringList {u"update_rule"_s, u"pause_rule"_s} << u"2 rules"_s;
        QTest::newRow("two groups") << QStringList {u"add_rule"_s, u"add"_s, u"add"_s}
                                    << u"2 additions and 1 rule"_s;
        // Eleven lines in mixed order: three add, one complete, two update, one remove and four
        // that concern rules. Commas separate the groups up to the last, which follows "and".
        QTest::newRow("every group") << QStringList {u"remove_rule"_s, u"add"_s,      u"complete"_s,
                                                     u"update"_s,      u"remove"_s,   u"add"_s,
                                                     u"update"_s,      u"add_rule"_s, u"pause_rule"_s,
                                                     u"update_rule"_s, u"add"_s}
                                     << u"3 additions, 1 completion, 2 changes, 1 removal and 4 rules"_s;
        QTest::newRow("three groups, no comma before and")
            << QStringList {u"remove"_s, u"remove"_s, u"complete"_s, u"complete"_s, u"complete"_s, u"add"_s}
            << u"1 addition, 3 completions and 2 removals"_s;
        // Three lines go in and none counts: two are stale and "merge" is unsupported, which gives
        // the same words as an empty list.
        QTest::newRow("stale and unsupported left out")
            << QStringList {u"complete!"_s, u"merge"_s, u"update_rule!"_s} << u"Nothing left to apply"_s;
        QTest::newRow("only what is left") << QStringList {u"add"_s, u"complete!"_s, u"merge"_s, u"remove"_s}
                                           << u"1 addition and 1 removal"_s;
    }

    void summarise()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QString, summary);
        QList<ResolvedDelta> lines;
        for (const QString &kind : kinds)
            lines.append(resolvedOfKind(kind));
        QCOMPARE(ProposalReview::summarise(lines), summary);
    }

    // Known item fields come first in a fixed order and other keys follow, sorted. The list says
    // which keys the patch holds, whatever their values.
    void changedFields_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QStringList>("fields");

        // Due is listed although its value is null, which the typed patch reads as not set. This
        // difference shows that the names are taken from the raw JSON.
        QTest::newRow("fixed order, then the rest")
            << json(
                   "{'kind':'update','item_id':'a','patch':{'zeta':1,'flagged':true,'due':null,'title':'T'}}")
            << QStringList {u"title"_s, u"due"_s, u"flagged"_s, u"zeta"_s};
        QTest::newRow("every item field")
            << json("{'kind':'update','item_id':'a','patch':{'due':'d','source':'s','note':'n','links':[],"
                    "'priority':'low','channel':'self','section':'note','title':'t'}}")
            << QStringList {u"title"_s, u"section"_s, u"channel"_s, u"priority"_s,
                            u"links"_s, u"note"_s,    u"source"_s,  u"due"_s};
        // Sorting by code puts capitals before the underscore and that before small letters: Z is
        // 90, _ is 95 and a is 97. A sort that ignored case would put alpha before Zeta.
        QTest::newRow("other keys by character code")
            << json("{'kind':'update','item_id':'a','patch':{'alpha':1,'Zeta':2,'_x':3,'note':null}}")
            << QStringList {u"note"_s, u"Zeta"_s, u"_x"_s, u"alpha"_s};
        QTest::newRow("empty patch") << json("{'kind':'update','item_id':'a','patch':{}}") << QStringList();
    }

    void changedFields()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QStringList, fields);
        QCOMPARE(ProposalReview::changedFields(line(raw)), fields);
    }

    void changedFieldsNeedAnUpdateWithAPatchObject()
    {
        QCOMPARE(ProposalReview::changedFields(line(addLine("T"))), QList<QString>());
        // The wire value remains a valid update while raw is replaced by hand. Raw that does not
        // parse, has a patch that is no object, or has an array as its root must give an empty
        // list and not an exception.
        ProposalDelta update = line("{'kind':'update','item_id':'a','patch':{'title':'T'}}");
        update.raw = "{not json";
        QCOMPARE(ProposalReview::changedFields(update), QList<QString>());
        update.raw = json("{'kind':'update','patch':'title'}");
        QCOMPARE(ProposalReview::changedFields(update), QList<QString>());
        update.raw = json("[{'patch':{'title':'T'}}]");
        QCOMPARE(ProposalReview::changedFields(update), QList<QString>());
    }

    void editedTitle()
    {
        const ProposalDelta add =
            line("{'kind':'add','reason':'R','extra':[1,2],'item':{'title':'Draft','section':'note',"
                 "'channel':'self','priority':'high','links':[],'colour':'teal'}}",
                 4);
        // The edit returns a new line with the same id, and the title is changed in the typed
        // value and the raw bytes alike. The spaces around the text are kept, not trimmed.
        const ProposalDelta edited = ProposalReview::withEditedTitle(add, u"  Final title  "_s);
        QCOMPARE(edited.id, u"add:4"_s);
        const auto *payload = edited.wire.as<WireDelta::Add>();
        QCOMPARE(payload->item.title, u"  Final title  "_s);
        QCOMPARE(payload->item.priority, Priority::High);
        QCOMPARE(edited.wire.reason(), std::optional(u"R"_s));
        // Only the title's bytes change.
        QCOMPARE(edited.raw,
                 json("{'kind':'add','reason':'R','extra':[1,2],'item':{'title':'  Final title  ',"
                      "'section':'note','channel':'self','priority':'high','links':[],'colour':'teal'}}"));
        QCOMPARE(ProposalReview::describe(ResolvedDelta {edited}), u"  Final title  "_s);
        // The edited line still reads as the same add.
        QCOMPARE(ProposalDelta::decode(edited.raw, 4), edited);
        // The spacing is uneven and the kind comes last, so rebuilding the JSON from parsed values
        // would be noticed.
        const ProposalDelta spaced = line("{ 'item' : { 'title' : 'Draft' , 'section':'note','channel':'self',"
                                          "'priority':'high','links':[] } , 'kind' : 'add' }");
        // Quotes in the new title must be escaped in the raw bytes or the line would no longer
        // parse: Said "so" is stored as Said \"so\", while the text around it stays byte for byte.
        QCOMPARE(ProposalReview::withEditedTitle(spaced, u"Said \"so\""_s).raw,
                 json("{ 'item' : { 'title' : 'Said \\'so\\'' , 'section':'note','channel':'self',"
                      "'priority':'high','links':[] } , 'kind' : 'add' }"));

        // Qt's reader would drop a U+FEFF that opens a text of the raw line.
        const ProposalDelta marked = ProposalReview::withEditedTitle(add, u"\uFEFFFinal"_s);
        // Reading the raw bytes with Qt's own parser must still give the mark, so withEditedTitle
        // has to write it in a form that this parser keeps.
        QCOMPARE(object(marked.raw).value(u"item"_s).toObject().value(u"title"_s).toString(),
                 u"\uFEFFFinal"_s);
        // For comparison, here the mark arrives as a JSON escape of six plain characters, and Qt's
        // parser keeps a mark written that way.
        const ProposalDelta read = line(addLine("\\ufeffT"));
        QCOMPARE(object(read.raw).value(u"item"_s).toObject().value(u"title"_s).toString(), u"\uFEFFT"_s);
    }

    void editedTitleLeavesOtherLinesAlone()
    {
        // The line has an item with a title, but its kind is not add, so the kind decides and
        // nothing is replaced.
        const ProposalDelta complete = line("{'kind':'complete','item_id':'a','item':{'title':'x'}}");
        QCOMPARE(ProposalReview::withEditedTitle(complete, u"New"_s), complete);

        // When the raw bytes cannot be edited, the typed title must stay as well. Changing one
        // without the other would leave a line that shows one title and holds another.
        ProposalDelta unreadable = line(addLine("T"));
        unreadable.raw = "not json";
        QCOMPARE(ProposalReview::withEditedTitle(unreadable, u"New"_s), unreadable);
        // This raw text is valid JSON, but its item is a string and has no title to replace, so
        // the line again comes back unchanged.
        unreadable.raw = json("{'kind':'add','item':'T'}");
        QCOMPARE(ProposalReview::withEditedTitle(unreadable, u"New"_s), unreadable);
    }

    void agentNames()
    {
        // Without an agent the fallback name is used, and the lowercased form changes its first
        // letter alone: "AI" stays in capitals. A name that is set comes back untouched from both
        // calls, so "Scout AI" keeps its capital S.
        Proposal proposal;
        QCOMPARE(proposal.agentName(), u"Your AI agent"_s);
        QCOMPARE(proposal.agentNameLowercased(), u"your AI agent"_s);
        proposal.agent = u"Scout AI"_s;
        QCOMPARE(proposal.agentName(), u"Scout AI"_s);
        QCOMPARE(proposal.agentNameLowercased(), u"Scout AI"_s);
    }
};

// A class with Q_OBJECT in a .cpp file needs the code that moc generates for it, and the include
// below brings that in. It has to come after the class definition, which the generated code refers
// to.
ORVELLA_TEST_MAIN(TestProposals)
#include "tst_proposals.moc"
