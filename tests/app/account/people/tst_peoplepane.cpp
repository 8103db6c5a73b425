// The people pane over the stand-in service: the display name and its
// prefill, the invitations, the connected people and their removal, what the
// pane shows when the service fails, and loads and actions that overlap.

#include "app/account/peoplepane.h"
#include "app/account/peopletexts.h"
#include "peopletesting.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

using OptionalText = std::optional<QString>;
Q_DECLARE_METATYPE(OptionalText)

namespace {

// The invitation's opening sentence. The line break at its end puts the link on a line of its own.
const QString sentence = u"I'd like to connect on Orvella so we can send each other things to do.\n"_s;

// Builds the profile the service returns. A missing name sets needs_name and leaves display_name
// out, while an empty name is still a name: needs_name is then false and the key is present with
// an empty value.
QJsonObject namedProfile(const OptionalText &name, const QString &suggestion = u"Sug"_s)
{
    QJsonObject profile {{u"suggestion"_s, suggestion}, {u"needs_name"_s, !name}};
    if (name)
        profile.insert(u"display_name"_s, *name);
    return profile;
}

StandInScript once(StandInReply reply, std::chrono::milliseconds delay = {})
{
    StandInScript script = StandInScript::respond(std::move(reply));
    script.delay = delay;
    script.times = 1;
    return script;
}

} // namespace

class TestPeoplePane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow());
        StandInPeople &people = fixture.service->people();
        people.profile = namedProfile(u"Al"_s);
        const QString now = fixture.service->list().now();
        // The flag tells who invited whom: true reads "you invited them" in the row, false "they
        // invited you". Sam is seeded first and is therefore row 0 with the id p-1, which later
        // tests rely on.
        people.seedPerson(u"Sam"_s, true, now);
        people.seedPerson(u"Ada"_s, false, now);
        fixture.makeStore();
    }

    void cleanup()
    {
        // The pane works on the fixture's context, so it goes before anything the fixture holds.
        pane.reset();
        fixture.service->clearScripts();
        // The clipboard belongs to the whole application, so a copied invitation would otherwise
        // still be there for the next test.
        QGuiApplication::clipboard()->clear();
        fixture.stopWindow();
    }

    void namedUserSeesTheWholePane()
    {
        open();
        // isVisibleTo() asks whether the child would show if the pane did, so the answer does not
        // depend on the window's own state.
        QVERIFY(!child<QWidget>("namePrompt")->isVisibleTo(pane.get()));
        QVERIFY(child<QWidget>("inviteBlock")->isVisibleTo(pane.get()));
        QVERIFY(child<QWidget>("nameBlock")->isVisibleTo(pane.get()));
        // No invitation has been made yet, and an empty list hides its whole block.
        QVERIFY(!child<QWidget>("invitesBlock")->isVisibleTo(pane.get()));
        QVERIFY(!child<QWidget>("nobody")->isVisibleTo(pane.get()));
        QCOMPARE(child<QLineEdit>("blockName")->text(), u"Al"_s);
        // The rows keep the order in which the people were seeded.
        const QList<PeopleRow> rows = pane->peopleList()->rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).lines.at(0).text, u"Sam"_s);
        QVERIFY(rows.at(0).lines.at(1).text.startsWith(u"Connected "_s));
        QVERIFY(rows.at(0).lines.at(1).text.endsWith(u" \u00B7 you invited them"_s));
        QVERIFY(rows.at(1).lines.at(1).text.endsWith(u" \u00B7 they invited you"_s));
        QCOMPARE(rows.at(0).actions.at(0).title, u"Remove"_s);
    }

    void nobodyConnected()
    {
        // The people must be gone before open(), since the pane reads them with its first load.
        fixture.service->people().people.clear();
        open();
        QVERIFY(child<QWidget>("nobody")->isVisibleTo(pane.get()));
        QVERIFY(!pane->peopleList()->isVisibleTo(pane.get()));
    }

    // Crosses three states of the field with three states of the name. A reload fills the field
    // only when it is entirely empty: with the name if there is one, even an empty one, otherwise
    // with the suggestion. A single space counts as something typed and stays.
    void prefill_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<OptionalText>("displayName");
        QTest::addColumn<QString>("expected");
        const OptionalText none;
        QTest::newRow("empty, no name") << QString() << none << u"Sug"_s;
        QTest::newRow("empty, empty name") << QString() << OptionalText(QString()) << QString();
        QTest::newRow("empty, Bo") << QString() << OptionalText(u"Bo"_s) << u"Bo"_s;
        QTest::newRow("space, no name") << u" "_s << none << u" "_s;
        QTest::newRow("space, empty name") << u" "_s << OptionalText(QString()) << u" "_s;
        QTest::newRow("space, Bo") << u" "_s << OptionalText(u"Bo"_s) << u" "_s;
        QTest::newRow("Al, no name") << u"Al"_s << none << u"Al"_s;
        QTest::newRow("Al, empty name") << u"Al"_s << OptionalText(QString()) << u"Al"_s;
        QTest::newRow("Al, Bo") << u"Al"_s << OptionalText(u"Bo"_s) << u"Al"_s;
    }

    void prefill()
    {
        QFETCH(QString, field);
        QFETCH(OptionalText, displayName);
        QFETCH(QString, expected);
        open();
        // The user leaves the field as the row says, then the picture reloads.
        QLineEdit *edit = child<QLineEdit>("blockName");
        // The field is emptied and filled with key presses, so the pane takes the change for the
        // user's own edit.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, field);
        QCOMPARE(pane->nameField(), field);
        // The name changes on the service only after the typing, so the reload is what brings the
        // two together.
        fixture.service->people().profile = namedProfile(displayName);
        finish(pane->load());
        QCOMPARE(pane->nameField(), expected);
        // Without a name the pane shows the prompt, with one the name block. Both fields must
        // agree with nameField(), whichever of them was typed into.
        const char *shown = displayName ? "blockName" : "promptName";
        QCOMPARE(child<QLineEdit>(shown)->text(), expected);
    }

    // The prompt needs something other than blanks before it can be saved. The block does not:
    // there even an empty name goes out, and judging it is left to the service.
    void saveEnablementAndBody_data()
    {
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("prompt, spaces") << true << u"  \t"_s << false;
        QTest::newRow("prompt, a name with spaces") << true << u" Al "_s << true;
        QTest::newRow("block, spaces") << false << u"   "_s << true;
        QTest::newRow("block, empty") << false << QString() << true;
        QTest::newRow("block, a name") << false << u"Bo Li"_s << true;
    }

    void saveEnablementAndBody()
    {
        QFETCH(bool, prompt);
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        // With no name and an empty suggestion the prompt appears with nothing filled in.
        if (prompt)
            fixture.service->people().profile = namedProfile(std::nullopt, QString());
        open();
        QLineEdit *field = child<QLineEdit>(prompt ? "promptName" : "blockName");
        QPushButton *save = child<QPushButton>(prompt ? "promptSave" : "blockSave");
        QVERIFY(field->isVisibleTo(pane.get()));
        if (prompt)
            QVERIFY2(!save->isEnabled(), "a blank suggestion leaves Save off");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        QCOMPARE(save->isEnabled(), enabled);
        // The row with Save switched off has nothing to send and ends here.
        if (!enabled)
            return;
        // Forgets the first load's request, so the trail below holds only what the save caused.
        fixture.service->clearRequests();
        QTest::mouseClick(save, Qt::LeftButton);
        // Busy is already set when the click returns. That matters for the next line, which would
        // otherwise be satisfied before the save had begun.
        QVERIFY(pane->isBusy());
        QTRY_VERIFY(!pane->isBusy());
        // A successful save is followed by one reload, in that order. The reload's line is a bare
        // "GET" because it carries no action.
        QCOMPARE(trail(*fixture.service, u"api/people"_s), QStringList({u"POST name"_s, u"GET"_s}));
        const RecordedRequest post = requestsOf(*fixture.service, u"POST"_s, u"api/people"_s).first();
        // The name goes out as typed, outer spaces included: " Al " is not trimmed.
        QCOMPARE(post.object(), QJsonObject({{u"action"_s, u"name"_s}, {u"display_name"_s, typed}}));
    }

    // A name longer than a screen shows is kept whole: saving it unchanged
    // sends back what the service holds, never a cut copy.
    void aLongNameIsSavedWhole_data()
    {
        QTest::addColumn<bool>("prompt");
        QTest::newRow("the name set") << false;
        QTest::newRow("the service's suggestion") << true;
    }

    void aLongNameIsSavedWhole()
    {
        QFETCH(bool, prompt);
        // Ten characters repeated 26 times and two more make 262, long enough to show up a length
        // limit on the field.
        const QString whole = u"Alexandra "_s.repeated(26) + u"Li"_s;
        fixture.service->people().profile =
            prompt ? namedProfile(std::nullopt, whole) : namedProfile(whole);
        open();
        QPushButton *save = child<QPushButton>(prompt ? "promptSave" : "blockSave");
        QVERIFY(child<QLineEdit>(prompt ? "promptName" : "blockName")->isVisibleTo(pane.get()));
        // The field was filled by the load and nothing is typed in this test, so a name loaded
        // this way must be enough to enable Save.
        QVERIFY(save->isEnabled());
        fixture.service->clearRequests();
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(!pane->isBusy());
        const QList<RecordedRequest> posts = requestsOf(*fixture.service, u"POST"_s, u"api/people"_s);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().object().value(u"display_name"_s).toString(), whole);
    }

    // When the service refuses in words, those words are shown. A server error shows a fixed
    // sentence instead of the "boom" it came with.
    void aFailedSaveSaysSo_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused in words") << true << u"Choose a name of at least one letter."_s;
        QTest::newRow("a server error") << false << u"That did not work. Try again in a moment."_s;
    }

    void aFailedSaveSaysSo()
    {
        QFETCH(bool, refused);
        QFETCH(QString, text);
        open();
        QLineEdit *field = child<QLineEdit>("blockName");
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, refused ? u"  "_s : u"Alfred"_s);
        if (!refused)
            fixture.service->script(u"POST"_s, u"api/people"_s, once(StandInReply::error(500, u"boom"_s)));
        QTest::mouseClick(child<QPushButton>("blockSave"), Qt::LeftButton);
        QTRY_VERIFY(!pane->isBusy());
        QCOMPARE(pane->nameRefusal(), std::optional(text));
        QLabel *line = child<QLabel>("blockRefusal");
        QVERIFY(line->isVisibleTo(pane.get()));
        QCOMPARE(line->text(), text);
        // What the user typed stays for another try.
        QCOMPARE(field->text(), refused ? u"  "_s : u"Alfred"_s);

        // The next save clears it as it starts.
        fixture.service->script(u"POST"_s, u"api/people"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        field->selectAll();
        QTest::keyClicks(field, u"Alfred"_s);
        QTest::mouseClick(child<QPushButton>("blockSave"), Qt::LeftButton);
        // The delayed answer is still on its way, so the line has gone because the save started,
        // not because it succeeded.
        QVERIFY(!line->isVisibleTo(pane.get()));
        QTRY_VERIFY(!pane->isBusy());
        // After a successful save the refusal stays cleared.
        QVERIFY(!pane->nameRefusal());
    }

    void removeAsksFirst()
    {
        open();
        fixture.service->clearRequests();
        // Row 0 is Sam, and action 0 is the row's Remove.
        clickAction(pane->peopleList(), 0, 0);
        AlertDialog *box = pane->removeConfirmation();
        QVERIFY(box);
        QCOMPARE(box->title(), u"Remove Sam?"_s);
        // The title contains a name someone else chose, so it must be shown literally and not read
        // as markup.
        QCOMPARE(box->findChild<QLabel *>(u"title"_s)->textFormat(), Qt::PlainText);
        QCOMPARE(box->message(),
                 u"It ends for both of you. Either of you can invite the other again."_s);
        // The pane remembers the person by id, and that id is what the removal sends.
        QCOMPARE(pane->confirmRemove()->id, u"p-1"_s);

        // Keep: nothing goes out.
        QTest::mouseClick(box->findChild<QPushButton *>(u"keep"_s), Qt::LeftButton);
        QTRY_VERIFY(!pane->removeConfirmation());
        QVERIFY(!pane->confirmRemove());
        // Gives a request sent by mistake time to arrive, since the check that none came would
        // otherwise pass too early.
        QTest::qWait(50);
        QVERIFY(fixture.service->requests().isEmpty());

        // Remove: one removal of that person, then one reload.
        clickAction(pane->peopleList(), 0, 0);
        QTest::mouseClick(pane->removeConfirmation()->findChild<QPushButton *>(u"confirmRemove"_s),
                          Qt::LeftButton);
        // The waiting person is cleared as soon as the click is handled, before the service has
        // answered.
        QVERIFY(!pane->confirmRemove());
        QTRY_COMPARE(trail(*fixture.service, u"api/people"_s), QStringList({u"POST remove"_s, u"GET"_s}));
        QCOMPARE(requestsOf(*fixture.service, u"POST"_s, u"api/people"_s).first().object(),
                 QJsonObject({{u"action"_s, u"remove"_s}, {u"id"_s, u"p-1"_s}}));
        // The row disappears with the reload that follows the removal, so this has to be waited
        // for as well.
        QTRY_COMPARE(pane->peopleList()->rows().size(), 1);
        QCOMPARE(pane->peopleList()->rows().first().lines.first().text, u"Ada"_s);
        QVERIFY(!pane->removeConfirmation());
    }

    void aRefusedRemovalLeavesThePersonListed()
    {
        open();
        fixture.service->script(u"POST"_s, u"api/people"_s,
                                once(StandInReply::json(QJsonObject {{u"message"_s, u"Not now"_s}}, 400)));
        // Sets the person waiting for confirmation directly, so that remove() can be awaited
        // without going through the dialog.
        pane->askToRemove(pane->snapshot()->people.first());
        finish(pane->remove());
        QCOMPARE(pane->peopleList()->rows().size(), 2);
        // A refused removal shows up in neither refusal line; those belong to the invitation and
        // code actions and to the name.
        QVERIFY(!pane->refusal());
        QVERIFY(!pane->nameRefusal());
        // Without a person waiting for confirmation nothing is sent.
        fixture.service->clearRequests();
        // The first remove() used up the waiting person although it was refused, so this one has
        // nobody to remove.
        finish(pane->remove());
        QVERIFY(fixture.service->requests().isEmpty());
    }

    void inviteCopyAndCancel()
    {
        // The origin ends in two slashes, and the expected link below has just one before its "i/"
        // part, so the extra slashes must be stripped when the link is built.
        fixture.service->people().origin = u"https://x.test//"_s;
        open();
        fixture.service->clearRequests();
        QTest::mouseClick(child<QPushButton>("invite"), Qt::LeftButton);
        QVERIFY(pane->isBusy());
        QTRY_VERIFY(!pane->isBusy());
        QCOMPARE(trail(*fixture.service, u"api/people"_s), QStringList({u"POST invite"_s, u"GET"_s}));
        QCOMPARE(requestsOf(*fixture.service, u"POST"_s, u"api/people"_s).first().object(),
                 QJsonObject({{u"action"_s, u"invite"_s}}));
        QVERIFY(pane->minted());
        const QString code = pane->minted()->code;
        const QString message = sentence + u"https://x.test/i/"_s + code;
        // Invite gives way to the invitation while one is shown.
        QVERIFY(!child<QWidget>("invite")->isVisibleTo(pane.get()));
        QCOMPARE(child<QLabel>("invitationMessage")->text(), message);
        QCOMPARE(child<QLabel>("code")->text(), code);
        QCOMPARE(child<QLabel>("lifetime")->text(), u"Works once \u00B7 lasts 7 days"_s);
        QVERIFY(child<QWidget>("invitesBlock")->isVisibleTo(pane.get()));
        // The new invitation appears in the list as well, brought there by the reload.
        QCOMPARE(pane->invitesList()->rows().size(), 1);
        QVERIFY(pane->invitesList()->rows().first().lines.first().text.startsWith(u"Expires "_s));

        QPushButton *copy = child<QPushButton>("copyInvitation");
        QCOMPARE(copy->text(), u"Copy invitation"_s);
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), message);
        QCOMPARE(copy->text(), u"Copied"_s);
        // Emptying the clipboard proves that a second click copies again, even while the button
        // still says "Copied".
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), message);
        QCOMPARE(copy->text(), u"Copied"_s);

        // Cancelling is not guarded by the busy flag. The invitation shown is
        // then dead: its code, link and Copy go, and Invite is offered again.
        fixture.service->clearRequests();
        // Taken before the click, because the reload removes the invitation from the snapshot.
        // Cancelling names it by this hash, not by its code.
        const QString hash = pane->snapshot()->invites.first().codeHash;
        clickAction(pane->invitesList(), 0, 0);
        // The busy flag does not tell when a cancellation is done, so the test waits for the
        // requests themselves.
        QTRY_COMPARE(trail(*fixture.service, u"api/people"_s), QStringList({u"POST cancel"_s, u"GET"_s}));
        QCOMPARE(requestsOf(*fixture.service, u"POST"_s, u"api/people"_s).first().object(),
                 QJsonObject({{u"action"_s, u"cancel"_s}, {u"hash"_s, hash}}));
        // The block goes only when the reload's answer is in, which may be later than the
        // request's arrival.
        QTRY_VERIFY(!child<QWidget>("invitesBlock")->isVisibleTo(pane.get()));
        QVERIFY(!pane->minted());
        QVERIFY(!child<QLabel>("invitationMessage")->isVisibleTo(pane.get()));
        QVERIFY(!copy->isVisibleTo(pane.get()));
        QVERIFY(!child<QLabel>("code")->isVisibleTo(pane.get()));
        QVERIFY(child<QWidget>("invite")->isVisibleTo(pane.get()));
    }

    // Two invitations out that expire the same day read apart: each with its
    // time, and the one shown above with its code.
    void twoInvitationsReadApart()
    {
        // An invitation made two hours ago that expires two hours short of seven days from now.
        // Next to a fresh seven-day one it has the same date and a different time, which is the
        // case this test needs.
        const QDateTime expiry = fixture.clock.now().addDays(7).addSecs(-2 * 3600);
        fixture.service->people().invites.append(
            {u"EARLIER1"_s, fixture.clock.now().addSecs(-2 * 3600).toString(Qt::ISODateWithMs),
             expiry.toString(Qt::ISODateWithMs)});
        open();
        QCOMPARE(pane->invitesList()->rows().size(), 1);
        // A lone invitation shows just its day, with no time and no code.
        QCOMPARE(pane->invitesList()->rows().first().lines.first().text, PeopleTexts::expiresLine(pane->snapshot()->invites.first()));
        QTest::mouseClick(child<QPushButton>("invite"), Qt::LeftButton);
        QTRY_VERIFY(!pane->isBusy());
        QVERIFY(pane->minted());
        const QString code = pane->minted()->code;
        const QList<PeopleRow> rows = pane->invitesList()->rows();
        QCOMPARE(rows.size(), 2);
        const QString first = rows.at(0).lines.first().text;
        const QString second = rows.at(1).lines.first().text;
        QVERIFY2(first != second, qPrintable(first));
        const QString day = PeopleTexts::expiresLine(pane->snapshot()->invites.first());
        // With two on the same day, both lines start with that day and go on with a comma and what
        // tells them apart.
        for (const QString &line : {first, second})
            QVERIFY2(line.startsWith(day + u", "_s), qPrintable(line));
        // Only the invitation shown carries its code.
        QCOMPARE(int(first.endsWith(u" \u00B7 "_s + code)) + int(second.endsWith(u" \u00B7 "_s + code)), 1);
        QVERIFY(!first.contains(u"EARLIER1"_s) && !second.contains(u"EARLIER1"_s));
    }

    // The refusals with 429 and 400 show the service's own message. The 500 rows show a fixed
    // sentence, a different one for making an invitation and for connecting.
    void makeAndConnectFailures_data()
    {
        QTest::addColumn<bool>("making");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("make refused") << true << 429 << u"Slow down"_s;
        QTest::newRow("make fails") << true << 500 << u"Couldn't make an invite just now."_s;
        QTest::newRow("connect refused") << false << 400 << u"That code has expired"_s;
        QTest::newRow("connect fails") << false << 500 << u"Couldn't use that code just now."_s;
    }

    void makeAndConnectFailures()
    {
        QFETCH(bool, making);
        QFETCH(int, status);
        QFETCH(QString, text);
        open();
        fixture.service->clearRequests();
        // For a refusal the expected text itself is the message sent, so the check proves it is
        // passed on unchanged.
        const StandInReply reply = status == 500
            ? StandInReply::error(500, u"boom"_s)
            : StandInReply::json(QJsonObject {{u"message"_s, text}}, status);
        // Scripted after open() and for POST only, so the first load is not touched.
        fixture.service->script(u"POST"_s, u"api/people"_s, once(reply));
        if (making) {
            QTest::mouseClick(child<QPushButton>("invite"), Qt::LeftButton);
        } else {
            // The outer spaces are typed on purpose: further down the code must have gone out with
            // them and must still stand in the field for another try.
            QTest::keyClicks(child<QLineEdit>("codeField"), u" ab "_s);
            QTest::mouseClick(child<QPushButton>("connect"), Qt::LeftButton);
        }
        QTRY_VERIFY(!pane->isBusy());
        QCOMPARE(pane->refusal(), std::optional(text));
        QCOMPARE(child<QLabel>("refusal")->text(), text);
        QVERIFY(child<QWidget>("refusal")->isVisibleTo(pane.get()));
        // Nothing is reloaded after a failed make or connect.
        QCOMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/people"_s).size(), 0);
        if (making) {
            // No invitation was made, so Invite stays on offer.
            QVERIFY(child<QWidget>("invite")->isVisibleTo(pane.get()));
            QVERIFY(!pane->minted());
        } else {
            QCOMPARE(requestsOf(*fixture.service, u"POST"_s, u"api/people"_s).first().text(u"code"_s),
                     std::optional(u" ab "_s));
            QCOMPARE(child<QLineEdit>("codeField")->text(), u" ab "_s);
        }
    }

    void connectWithACode()
    {
        // An invitation from someone outside the list, so that redeeming its code adds a third
        // person.
        const QString code = fixture.service->people().seedForeignInvite(u"Bo"_s);
        open();
        QLineEdit *field = child<QLineEdit>("codeField");
        QPushButton *connectButton = child<QPushButton>("connect");
        // Blanks alone do not count as a code, so Connect stays off.
        QTest::keyClicks(field, u"  \t"_s);
        QVERIFY(!connectButton->isEnabled());
        field->clear();
        pane->findChild<QLineEdit *>(u"codeField"_s)->setFocus();
        QTest::keyClicks(field, code);
        QVERIFY(connectButton->isEnabled());
        fixture.service->clearRequests();
        QTest::mouseClick(connectButton, Qt::LeftButton);
        QTRY_VERIFY(!pane->isBusy());
        QCOMPARE(trail(*fixture.service, u"api/people"_s), QStringList({u"POST redeem"_s, u"GET"_s}));
        // Only a successful connection empties the field; after a failure the code stays.
        QCOMPARE(field->text(), QString());
        QCOMPARE(pane->typedCode(), QString());
        // Sam and Ada were there already, and Bo is added at the end.
        QCOMPARE(pane->peopleList()->rows().size(), 3);
        QCOMPARE(pane->peopleList()->rows().last().lines.first().text, u"Bo"_s);
    }

    void busyIsSharedBySaveInviteAndConnect()
    {
        open();
        // A code has to be in the field, or Connect would be off for that reason and the check
        // below would prove nothing.
        QTest::keyClicks(child<QLineEdit>("codeField"), u"CODE"_s);
        // The delay keeps the save under way while the buttons are examined.
        fixture.service->script(u"POST"_s, u"api/people"_s,
                                once(StandInReply::json(QJsonObject {{u"display_name"_s, u"Al"_s}}),
                                     std::chrono::milliseconds(300)));
        QTest::mouseClick(child<QPushButton>("blockSave"), Qt::LeftButton);
        QVERIFY(!child<QPushButton>("blockSave")->isEnabled());
        QVERIFY(!child<QPushButton>("invite")->isEnabled());
        QVERIFY(!child<QPushButton>("connect")->isEnabled());
        // Only the buttons are locked. The user can go on typing while the request runs.
        QVERIFY(child<QLineEdit>("blockName")->isEnabled());
        QVERIFY(child<QLineEdit>("codeField")->isEnabled());
        // A removal is not held up by it.
        clickAction(pane->peopleList(), 1, 0);
        QVERIFY(pane->removeConfirmation());
        QTRY_VERIFY(!pane->isBusy());
        // The buttons are released together when the save is over, and Connect finds its code
        // still there.
        QVERIFY(child<QPushButton>("invite")->isEnabled());
        QVERIFY(child<QPushButton>("connect")->isEnabled());
    }

    void aFailedLoadShowsTheLineAboveWhatWasThere()
    {
        fixture.service->script(u"GET"_s, u"api/people"_s, once(StandInReply::error(500, u"down"_s)));
        // open() would wait for a snapshot that a failed first load never brings, so the pane is
        // only made here.
        make();
        QTRY_VERIFY(pane->loadFailed());
        QVERIFY(child<QWidget>("loadFailure")->isVisibleTo(pane.get()));
        // Nothing was loaded before, so there is neither a block nor a prompt to show below the
        // failure line.
        QVERIFY(!child<QWidget>("inviteBlock")->isVisibleTo(pane.get()));
        QVERIFY(!child<QWidget>("namePrompt")->isVisibleTo(pane.get()));

        // The scripted failure is used up, so this load succeeds and takes the line away.
        finish(pane->load());
        QVERIFY(!pane->loadFailed());
        QVERIFY(!child<QWidget>("loadFailure")->isVisibleTo(pane.get()));

        fixture.service->script(u"GET"_s, u"api/people"_s, once(StandInReply::error(500, u"down"_s)));
        finish(pane->load());
        QVERIFY(child<QWidget>("loadFailure")->isVisibleTo(pane.get()));
        // This time an earlier snapshot exists, and a failed reload leaves it on display.
        QVERIFY(child<QWidget>("inviteBlock")->isVisibleTo(pane.get()));
        QCOMPARE(pane->peopleList()->rows().size(), 2);
    }

    void anOlderLoadNeverOverwritesANewerOne()
    {
        open();
        // Differs from the real state in having no people and another origin, so it would be
        // noticed if it were ever taken over.
        QJsonObject stale {{u"profile"_s, namedProfile(u"Al"_s)},
                           {u"people"_s, QJsonArray {}},
                           {u"invites"_s, QJsonArray {}},
                           {u"origin"_s, u"https://old.example"_s},
                           {u"ttl_days"_s, 7}};
        fixture.service->script(u"GET"_s, u"api/people"_s,
                                once(StandInReply::json(stale), std::chrono::milliseconds(400)));
        // Kept without being awaited, so that a second load can overtake it.
        QCoro::Task<> older = pane->load();
        // One request from open() and one from the older load. Waiting for the second makes sure
        // the older load has taken the slow script before the newer one starts.
        QTRY_COMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/people"_s).size(), 2);
        finish(pane->load());
        QCOMPARE(pane->snapshot()->people.size(), 2);
        // The older answer arrives only now, after the newer one has been shown, and must be
        // dropped.
        finish(std::move(older));
        QCOMPARE(pane->snapshot()->people.size(), 2);
        QCOMPARE(pane->snapshot()->origin, u"https://orvella.example"_s);
        // A failure that started earlier does not mark a newer success as failed either.
        fixture.service->script(u"GET"_s, u"api/people"_s,
                                once(StandInReply::error(500, u"down"_s), std::chrono::milliseconds(300)));
        QCoro::Task<> failing = pane->load();
        // Four by now: the first load, the older, the newer and the one about to fail.
        QTRY_COMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/people"_s).size(), 4);
        // Succeeds while the failing load is still waiting for its answer.
        finish(pane->load());
        finish(std::move(failing));
        QVERIFY(!pane->loadFailed());
    }

    void closedMidRequest()
    {
        open();
        fixture.service->script(u"POST"_s, u"api/people"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        // Drops the first load's request, so that the GET count at the end can be zero.
        fixture.service->clearRequests();
        QTest::mouseClick(child<QPushButton>("invite"), Qt::LeftButton);
        // The invitation has already made the pane busy, so Save is switched off and this click
        // sends nothing.
        QTest::mouseClick(child<QPushButton>("blockSave"), Qt::LeftButton);
        pane.reset();
        // The request runs to its end; nothing is left to reload.
        QTRY_COMPARE(fixture.service->people().invites.size(), 1);
        QVERIFY(requestsSettled(fixture));
        // The reload after an action is the pane's doing, so with the pane gone there is none.
        QCOMPARE(requestsOf(*fixture.service, u"GET"_s, u"api/people"_s).size(), 0);
    }

    void render()
    {
        StandInPeople &people = fixture.service->people();
        // A long name with markup in it shows in the picture whether it is kept literal and how
        // the row copes with its length.
        people.seedPerson(u"Bartholomew <b>Longname</b>-Featherstonehaugh"_s, false,
                          fixture.service->list().now());
        open();
        QTest::mouseClick(child<QPushButton>("invite"), Qt::LeftButton);
        QTRY_VERIFY(pane->minted());
        // The invitation's reload must be over as well, since Connect stays off while the pane is
        // busy.
        QTRY_VERIFY(!pane->isBusy());
        // Scripted only after the invitation is made, so that the refusal meets the connection and
        // not the invitation. The picture then holds both.
        fixture.service->script(
            u"POST"_s, u"api/people"_s,
            once(StandInReply::json(QJsonObject {{u"message"_s, u"That code has expired"_s}}, 400)));
        QTest::keyClicks(child<QLineEdit>("codeField"), u"K7Q2XZ"_s);
        QTest::mouseClick(child<QPushButton>("connect"), Qt::LeftButton);
        QTRY_VERIFY(pane->refusal());
        QVERIFY(renderInBothSchemes(*pane, u"pane"_s));

        // The second picture needs the prompt, so a new pane is opened on a profile without a
        // name.
        pane.reset();
        people.profile = namedProfile(std::nullopt, u"Sam"_s);
        open();
        QVERIFY(renderInBothSchemes(*pane, u"pane-prompt"_s));

        pane.reset();
        fixture.service->script(u"GET"_s, u"api/people"_s, once(StandInReply::error(500, u"down"_s)));
        // The first load fails here, so the test waits for the failure instead of a snapshot.
        make();
        QTRY_VERIFY(pane->loadFailed());
        QVERIFY(renderInBothSchemes(*pane, u"pane-failed"_s));
    }

private:
    void make()
    {
        // The pane starts loading without a further call, so a script meant for the first load has
        // to be set before this.
        pane = std::make_unique<PeoplePane>(fixture.context());
        pane->resize(440, 820);
        pane->show();
    }

    // Shows the pane and waits for its first picture.
    void open()
    {
        make();
        // Until the snapshot is there the blocks and lists have nothing to show, so tests look at
        // them only after this.
        QTRY_VERIFY(pane->snapshot());
    }

    // Finds a child by type and object name. A name that does not exist ends the whole run with a
    // message, so callers can use the pointer without checking it.
    template<typename W>
    W *child(const char *name) const
    {
        W *found = pane->findChild<W *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    // Declared before the pane and therefore destroyed after it, since the pane uses the fixture's
    // context.
    WindowFixture fixture;
    std::unique_ptr<PeoplePane> pane;
};

ORVELLA_TEST_MAIN(TestPeoplePane)
#include "tst_peoplepane.moc"
