// The Tune tab over the stand-in: the focus terms with their add rule and
// removal through the store, and the handled findings with their restore.

#include "app/ai/focussection.h"
#include "app/ai/handledsection.h"
#include "app/ai/handledtexts.h"
#include "app/ai/tunebuttonrow.h"
#include "app/ai/tunepanel.h"
#include "platform/spawn.h"
#include "store/store.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "tunetesting.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Id and label are fixed because the subtitle cases vary only by kind, time and the approximate
// flag.
HandledFinding handledOf(const QString &kind, const QString &createdAt, bool approximate)
{
    return HandledFinding {u"i-1"_s, kind, u"Label"_s, approximate, createdAt};
}

} // namespace

// Each test seeds the service first and then calls `makePanel()`, which shows the panel alone,
// without the main window. Changes are checked in up to three places: the store's document, the
// requests the service recorded and the texts the panel shows.
class TestTunePanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(tested.start()); }
    void cleanup() { tested.stop(); }

    // A subtitle joins up to three parts with a middle dot: the kind's title, the day, and
    // "summarised" for an approximate finding. A part that cannot be given is dropped together
    // with its dot.
    void subtitles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<bool>("approximate");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("summarised") << u"chase"_s << u"2026-03-05T09:30:00Z"_s << true << QByteArray("UTC")
                                    << u"Chase · Mar 5 · summarised"_s;
        QTest::newRow("exact") << u"chase"_s << u"2026-03-05T09:30:00Z"_s << false << QByteArray("UTC")
                               << u"Chase · Mar 5"_s;
        // The time is valid ISO 8601 but has fractions of a second, and such a time yields no day.
        // The other parts still appear.
        QTest::newRow("fractions leave the date out") << u"chase"_s << u"2026-03-05T09:30:00.250Z"_s << true
                                                      << QByteArray("UTC") << u"Chase · summarised"_s;
        // Without a zone the instant is not known, so no day is shown, not even one guessed from
        // the text. A bare date, as in the next row, is treated the same way.
        QTest::newRow("no zone leaves it out")
            << u"drop"_s << u"2026-03-05T09:30:00"_s << false << QByteArray("UTC") << u"Drop"_s;
        QTest::newRow("a day alone") << u"critical"_s << u"2026-03-05"_s << false << QByteArray("UTC")
                                     << u"Do today"_s;
        // A kind with no title of its own appears as the service sent it, in its own lower case.
        QTest::newRow("unknown kind")
            << u"weird"_s << u"2026-03-05T09:30:00Z"_s << false << QByteArray("UTC") << u"weird · Mar 5"_s;
        // The day is that of the viewer's zone. In Los Angeles, eight hours behind UTC on this
        // date, 03:30 on 5 March is 19:30 on 4 March; in Tokyo, nine hours ahead, 23:30 is 08:30
        // on 6 March.
        QTest::newRow("late UTC, west") << u"observation"_s << u"2026-03-05T03:30:00Z"_s << false
                                        << QByteArray("America/Los_Angeles") << u"Observation · Mar 4"_s;
        QTest::newRow("late UTC, east") << u"chase"_s << u"2026-03-05T23:30:00Z"_s << false
                                        << QByteArray("Asia/Tokyo") << u"Chase · Mar 6"_s;
        // The offset in the text counts as well: 23:30 at five hours behind UTC is 04:30 UTC on
        // the next day, hence Mar 6.
        QTest::newRow("offset") << u"chase"_s << u"2026-03-05T23:30:00-05:00"_s << false << QByteArray("UTC")
                                << u"Chase · Mar 6"_s;
    }

    void subtitles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, createdAt);
        QFETCH(bool, approximate);
        QFETCH(QByteArray, zone);
        QFETCH(QString, expected);
        QCOMPARE(HandledTexts::subtitle(handledOf(kind, createdAt, approximate), QTimeZone(zone),
                                        QLocale(u"en_US"_s)),
                 expected);
        // The order of day and month comes from the locale: the same instant reads Mar 5 in
        // American and 5 Mar in British English.
        QCOMPARE(HandledTexts::subtitle(handledOf(u"chase"_s, u"2026-03-05T09:30:00Z"_s, false),
                                        QTimeZone::utc(), QLocale(u"en_GB"_s)),
                 u"Chase · 5 Mar"_s);
    }

    void anEmptyListOfTerms()
    {
        makePanel();
        // The findings are read on opening, so the test waits for that to end before it takes the
        // panel's texts.
        QTRY_VERIFY(handled().handled().has_value());
        FocusSection &focus = panel->focus();
        const QStringList texts = shown(*panel);
        // The order of the texts matters here: the heading comes first and the count right after
        // it.
        QCOMPARE(texts.mid(0, 2), (QStringList {u"FOCUS TERMS"_s, u"0/10"_s}));
        QVERIFY(texts.contains(u"Nothing set — your briefing weighs everything the same."_s));
        QVERIFY(!texts.contains(u"You already have that one."_s));
        QCOMPARE(focus.field()->placeholderText(), u"Add a person or a project"_s);
        QVERIFY(!focus.addButton()->isEnabled());

        // Blanks keep Add off, and Return sends nothing.
        type(u" \t "_s);
        QVERIFY(!focus.addButton()->isEnabled());
        QTest::keyClick(focus.field(), Qt::Key_Return);
        // A pause before the negative check, since a request sent by mistake would take a moment
        // to be recorded.
        QTest::qWait(50);
        QVERIFY(setFocusCalls().isEmpty());
        QVERIFY(renderBothSchemes(*panel, u"tune-empty"_s));
    }

    void addingATerm()
    {
        seedFocus({u"Anna"_s});
        makePanel();
        FocusSection &focus = panel->focus();
        // The comparison ignores case, so "anna" counts as the listed "Anna": the hint appears and
        // Add goes off while the user is still typing.
        type(u"anna"_s);
        QVERIFY(shown(*panel).contains(u"You already have that one."_s));
        QVERIFY(!focus.addButton()->isEnabled());

        type(u"  Berg "_s);
        QVERIFY(focus.addButton()->isEnabled());
        QTest::keyClick(focus.field(), Qt::Key_Return);
        // The draft is emptied as soon as the save starts, not when it succeeds. Both this and the
        // saving flag are checked without waiting.
        QCOMPARE(focus.draft(), QString());
        QVERIFY(focus.saving());
        // The field takes no text during the save, yet keeps the keyboard.
        QVERIFY(focus.field()->isReadOnly());
        QTRY_VERIFY(!focus.saving());
        QVERIFY(!focus.field()->isReadOnly());
        QCOMPARE(setFocusCalls().size(), 1);
        // The blanks around "Berg" are gone and the new term stands at the end.
        QCOMPARE(fixture.store->document().focus, (QStringList {u"Anna"_s, u"Berg"_s}));
        const QStringList texts = shown(*panel);
        QCOMPARE(texts.mid(0, 4), (QStringList {u"FOCUS TERMS"_s, u"2/10"_s, u"Anna"_s, u"Berg"_s}));
        QVERIFY(renderBothSchemes(*panel, u"tune-terms"_s));
    }

    // In these cases the draft passes the check made while typing, but the cleaned list is no
    // longer than the present one, so adding it would gain nothing.
    void aDraftThatCleansOntoAListedTermSendsNothing_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("draft");
        // The raw draft has two spaces and so differs from the listed term. Cleaning makes them
        // one, and the result is the listed "Project X".
        QTest::newRow("two spaces") << QStringList {u"Project X"_s} << u"Project  X"_s;
        // The draft is 62 characters long. Cut to 60 it is exactly the listed term.
        QTest::newRow("cut to sixty") << QStringList {QString(60, u'a')} << QString(60, u'a') + u"bc"_s;
        // Nine terms, two of which differ only in case. Cleaning keeps one of that pair, so 9 - 1
        // + 1 is 9 again.
        QStringList nine {u"Anna"_s, u"anna"_s};
        for (int i = 0; i < 7; ++i)
            nine.append(u"t%1"_s.arg(i));
        // One of the pair goes and the draft comes in: still nine, so nothing is sent.
        QTest::newRow("nine with a case pair") << nine << u"new"_s;
    }

    void aDraftThatCleansOntoAListedTermSendsNothing()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, draft);
        seedFocus(listed);
        makePanel();
        FocusSection &focus = panel->focus();
        type(draft);
        // Add is open for this draft, so it is the add itself that decides to send nothing.
        QVERIFY(focus.addable());
        focus.addButton()->click();
        QTest::qWait(50);
        QVERIFY(setFocusCalls().isEmpty());
        // The draft stays in the field when nothing is sent, unlike an add that starts a save,
        // which empties it.
        QCOMPARE(focus.draft(), draft);
        QCOMPARE(fixture.store->document().focus, listed);
    }

    void aLongDraftIsCut()
    {
        makePanel();
        FocusSection &focus = panel->focus();
        // The draft has 59 letters, a space and three more letters, 63 characters in all. The cut
        // at 60 leaves the letters and the space, and that trailing space is then trimmed, so 59
        // remain.
        type(QString(59, u'a') + u" bcd"_s);
        focus.addButton()->click();
        QTRY_VERIFY(!focus.saving());
        QCOMPARE(fixture.store->document().focus, QStringList {QString(59, u'a')});
    }

    void tenTermsFillTheList()
    {
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten.append(u"t%1"_s.arg(i));
        seedFocus(ten);
        makePanel();
        FocusSection &focus = panel->focus();
        // At ten terms the field is disabled and its placeholder gives the reason. Going down to
        // nine brings back both the field and the usual placeholder.
        QVERIFY(!focus.field()->isEnabled());
        QCOMPARE(focus.field()->placeholderText(), u"That's all 10"_s);
        QVERIFY(shown(*panel).contains(u"10/10"_s));
        removeTerm(u"t3"_s);
        QTRY_VERIFY(!focus.saving());
        QCOMPARE(fixture.store->document().focus.size(), 9);
        QVERIFY(focus.field()->isEnabled());
        QCOMPARE(focus.field()->placeholderText(), u"Add a person or a project"_s);
    }

    // Ten is a limit on adding, not on showing: a longer list from the service is shown whole,
    // with a count above the maximum.
    void moreThanTenFromTheServiceAreAllShown()
    {
        QStringList twelve;
        for (int i = 0; i < 12; ++i)
            twelve.append(u"t%1"_s.arg(i));
        seedFocus(twelve);
        makePanel();
        const QStringList texts = shown(*panel);
        QVERIFY(texts.contains(u"12/10"_s));
        QVERIFY(texts.contains(u"t11"_s));
        QVERIFY(!panel->focus().field()->isEnabled());
        removeTerm(u"t0"_s);
        QTRY_VERIFY(!panel->focus().saving());
        // One removal from twelve does not bring the list below ten, so the field stays closed.
        QVERIFY(!panel->focus().field()->isEnabled());
    }

    void removingTakesTheExactText()
    {
        // The service may hold a term with blanks around it. The row is looked up and removed by
        // the text as it stands, since a trimmed "Anna" would match nothing in the list.
        seedFocus({u"  Anna "_s, u"Berg"_s});
        makePanel();
        removeTerm(u"  Anna "_s);
        QTRY_VERIFY(!panel->focus().saving());
        QCOMPARE(setFocusCalls().size(), 1);
        QCOMPARE(fixture.store->document().focus, QStringList {u"Berg"_s});
    }

    void aRefusalKeepsTheList()
    {
        seedFocus({u"Anna"_s});
        makePanel();
        // Scripted without `once()`, so the add and the removal further down are both refused.
        fixture.service->scriptProcedure(u"setFocus"_s,
                                         StandInScript::respond(StandInReply::text(500, "boom")));
        FocusSection &focus = panel->focus();
        type(u"Berg"_s);
        focus.addButton()->click();
        QTRY_VERIFY(!focus.saving());
        QCOMPARE(setFocusCalls().size(), 1);
        // After a refusal the store's document is as it was before, and the error is kept in the
        // store. The draft is gone all the same, because it was emptied when the save started.
        QCOMPARE(fixture.store->document().focus, QStringList {u"Anna"_s});
        QVERIFY(fixture.store->lastError().has_value());
        QCOMPARE(focus.draft(), QString());
        QVERIFY(shown(*panel).contains(u"1/10"_s));

        // A removal that is refused brings the term back in the same way.
        removeTerm(u"Anna"_s);
        QTRY_VERIFY(!focus.saving());
        QCOMPARE(fixture.store->document().focus, QStringList {u"Anna"_s});
    }

    void handledStates()
    {
        // The delay leaves time to see the loading text. It holds for one request only, so each
        // later phase of this test scripts its own answer.
        fixture.service->script(u"GET"_s, u"api/ai/dismiss"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(150)).once());
        makePanel();
        QVERIFY(shown(*panel).contains(u"Loading…"_s));
        // An empty list is still a value: the optional tells "not read yet", which shows the
        // loading text, from "read, and nothing there".
        QTRY_VERIFY(handled().handled().has_value());
        QVERIFY(shown(*panel).contains(u"Nothing yet. Findings you act on in a briefing land here."_s));

        fixture.service->briefings().dismissals = {dismissal(u"i-1"_s, u"chase"_s, u"Waiting on Anna"_s),
                                                   dismissal(u"i-2"_s, u"drop"_s, u"Old idea"_s)};
        fixture.service->script(u"GET"_s, u"api/ai/dismiss"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(150)).once());
        spawnLoad();
        // The old (empty) list stays while the new one is read.
        QVERIFY(!shown(*panel).contains(u"Loading…"_s));
        // The count goes from 0 to 2 only when the delayed answer arrives, so this wait also marks
        // the end of the second load.
        QTRY_COMPARE(handled().handled()->size(), 2);
        const QStringList texts = shown(*panel);
        QVERIFY(texts.contains(u"Waiting on Anna"_s));
        QVERIFY(texts.contains(u"Drop · Mar 5"_s));
        QVERIFY(renderBothSchemes(*panel, u"tune-handled"_s));

        fixture.service->script(u"GET"_s, u"api/ai/dismiss"_s,
                                StandInScript::respond(StandInReply::text(500, "x")).once());
        // The task itself succeeds although the service answered with an error. The failure is
        // reported through `handledFailed()`, so a caller that looks only at the task's result
        // would miss it.
        QVERIFY(finish(handled().loadHandled()).succeeded());
        QVERIFY(handled().handledFailed());
        QVERIFY(shown(*panel).contains(u"Couldn't load these."_s));
        // The error text takes the place of the rows.
        QVERIFY(!shown(*panel).contains(u"Waiting on Anna"_s));

        // Signed out, nothing is sent.
        finish(fixture.store->disconnectAccount());
        fixture.service->clearRequests();
        // Without an account the load ends at once in the failed state and sends no request.
        QVERIFY(finish(handled().loadHandled()).succeeded());
        QVERIFY(handled().handledFailed());
        QVERIFY(fixture.service->requests().isEmpty());
    }

    // A handled finding reads as its two lines show: its label, then the
    // line under it, with no comma after a label's own full stop.
    void aHandledFindingReadsAsItsLines_data()
    {
        // Label and subtitle are joined by a comma and a space. Where the label already ends in a
        // full stop or a question mark, a space alone joins them.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("heard");
        QTest::newRow("a label without a stop") << u"Waiting on Anna"_s << u"Waiting on Anna, Chase · Mar 5"_s;
        QTest::newRow("a sentence") << u"A fortnight of work has no dates on it."_s
                                    << u"A fortnight of work has no dates on it. Chase · Mar 5"_s;
        QTest::newRow("a question") << u"Still waiting on Anna?"_s << u"Still waiting on Anna? Chase · Mar 5"_s;
    }
    void aHandledFindingReadsAsItsLines()
    {
        QFETCH(QString, label);
        QFETCH(QString, heard);
        fixture.service->briefings().dismissals = {dismissal(u"i-1"_s, u"chase"_s, label)};
        makePanel();
        QAbstractItemModel *rows = handled().findingList()->model();
        QTRY_COMPARE(rows->rowCount(), 1);
        // The accessible text is what a screen reader gets for the row. It is read from the model,
        // so no accessibility client has to run.
        QCOMPARE(rows->index(0, 0).data(Qt::AccessibleTextRole).toString(), heard);
    }

    // Terms typed one after another, each with Return: the keyboard stays in
    // the field through each save, so no Return lands on a handled finding's
    // button and restores it on the service. When the tenth fills the list
    // the field goes, and the keyboard still does not reach those buttons.
    void returnKeepsTheKeyboardInTheField()
    {
        // Eight terms leave room for exactly two more, so the second term typed below is the tenth
        // and closes the field.
        QStringList eight;
        for (int i = 0; i < 8; ++i)
            eight.append(u"t%1"_s.arg(i));
        seedFocus(eight);
        fixture.service->briefings().dismissals = {dismissal(u"i-1"_s, u"chase"_s, u"Waiting on Anna"_s)};
        makePanel();
        QTRY_COMPARE(handled().handled()->size(), 1);
        // Keyboard focus exists only in the active window, so `hasFocus()` below depends on this.
        panel->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(panel.get()));
        FocusSection &focus = panel->focus();
        QLineEdit *field = focus.field();
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        fixture.service->clearRequests();

        for (const QString &term : {u"Anna"_s, u"Budget"_s}) {
            // The keys go to whichever widget has the focus, not straight to the field. If a save
            // moved the focus, the next term would miss the field and the count of ten would fail.
            QTest::keyClicks(QApplication::focusWidget(), term);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(focus.saving());
            QTRY_VERIFY(!focus.saving());
        }
        QCOMPARE(fixture.store->document().focus.size(), 10);
        QVERIFY(!field->isEnabled());
        // May be null, as the focused field has just been disabled. The two keys below then go to
        // the panel itself.
        QWidget *now = QApplication::focusWidget();
        QVERIFY(!handled().findingList()->hasFocus());
        QVERIFY(!now || !handled().isAncestorOf(now));
        QTest::keyClick(now ? now : panel.get(), Qt::Key_Return);
        QTest::keyClick(now ? now : panel.get(), Qt::Key_Space);
        QTest::qWait(100);
        // The record was cleared after the first load, so even a read of the findings would show
        // up here.
        QVERIFY(fixture.service->requestsTo(u"api/ai/dismiss"_s).isEmpty());
        QCOMPARE(handled().handled()->size(), 1);
    }

    void restoringFindings()
    {
        fixture.service->briefings().dismissals = {dismissal(u"i-1"_s, u"chase"_s, u"Waiting on Anna"_s),
                                                   dismissal(u"i-2"_s, u"drop"_s, u"Old idea"_s)};
        makePanel();
        QTRY_COMPARE(handled().handled()->size(), 2);
        fixture.service->clearRequests();

        // The last row's button, as the user presses it.
        TuneListView &list = *handled().findingList();
        // The second of two rows is pressed, so a restore that took the first row would show in
        // the target below.
        const QModelIndex last = rowShowing(list, u"Old idea"_s);
        QCOMPARE(last.data(Qt::ToolTipRole).toString(), u"Let this finding come back"_s);
        clickRow(list, buttonOf(list, last).center());
        QTRY_COMPARE(handled().handled()->size(), 1);
        const QList<RecordedRequest> sent = fixture.service->requestsTo(u"api/ai/dismiss"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, u"DELETE"_s);
        // The whole body is compared: a restore names the finding by its target and its kind, and
        // sends nothing else.
        QCOMPARE(sent.first().json().toObject(),
                 (QJsonObject {{u"target"_s, u"i-2"_s}, {u"finding"_s, u"drop"_s}}));
        QCOMPARE(handled().handled()->size(), 1);
        QVERIFY(!handled().removing());
        QVERIFY(!shown(*panel).contains(u"Old idea"_s));

        // Restores the remaining finding through the section's own method, without a click, and
        // waits for it. The list is then empty and shows the same text as when there never was a
        // finding.
        QVERIFY(finish(handled().undo(handled().handled()->first())).succeeded());
        QVERIFY(shown(*panel).contains(u"Nothing yet. Findings you act on in a briefing land here."_s));
        QVERIFY(fixture.service->briefings().dismissals.isEmpty());
    }

    void aFailedRestoreKeepsTheRow()
    {
        fixture.service->briefings().dismissals = {dismissal(u"i-1"_s, u"chase"_s, u"Waiting on Anna"_s)};
        makePanel();
        QTRY_COMPARE(handled().handled()->size(), 1);
        fixture.service->script(u"DELETE"_s, u"api/ai/dismiss"_s,
                                StandInScript::respond(StandInReply::text(500, "x")));
        // As with a load, the task succeeds and the service's refusal shows only in
        // `handledFailed()`.
        QVERIFY(finish(handled().undo(handled().handled()->first())).succeeded());
        QVERIFY(handled().handledFailed());
        // The finding stays in the section's data even while the panel shows the error text in its
        // place.
        QCOMPARE(handled().handled()->size(), 1);
        QVERIFY(shown(*panel).contains(u"Couldn't load these."_s));
    }

    void aLoadThatAnswersAfterARestoreWins()
    {
        const QJsonObject anna = dismissal(u"i-1"_s, u"chase"_s, u"Waiting on Anna"_s);
        const QJsonObject idea = dismissal(u"i-2"_s, u"drop"_s, u"Old idea"_s);
        fixture.service->briefings().dismissals = {anna, idea};
        makePanel();
        QTRY_COMPARE(handled().handled()->size(), 2);
        // A read that the service answered before the restore, arriving after it.
        fixture.service->script(u"GET"_s, u"api/ai/dismiss"_s,
                                StandInScript::respond(StandInReply::json(QJsonObject {
                                                           {u"dismissals"_s, QJsonArray {anna, idea}}}))
                                    .after(std::chrono::milliseconds(200))
                                    .once());
        spawnLoad();
        // The load is started first and answered last. The restore ends within the 200 ms and
        // leaves one finding, then the late answer replaces the list and brings it back to two.
        QVERIFY(finish(handled().undo(handled().handled()->first())).succeeded());
        QCOMPARE(handled().handled()->size(), 1);
        QTRY_COMPARE(handled().handled()->size(), 2);
        QVERIFY(shown(*panel).contains(u"Waiting on Anna"_s));
    }

    void aSecondRestoreMovesTheMark()
    {
        fixture.service->briefings().dismissals = {dismissal(u"i-1"_s, u"chase"_s, u"Waiting on Anna"_s),
                                                   dismissal(u"i-2"_s, u"drop"_s, u"Old idea"_s)};
        makePanel();
        QTRY_COMPARE(handled().handled()->size(), 2);
        fixture.service->clearRequests();
        // The delay applies to both restores and keeps the first one running when the second
        // starts.
        fixture.service->script(u"DELETE"_s, u"api/ai/dismiss"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(100)));
        // A copy, so both findings stay at hand for the checks while the restores shorten the
        // section's own list.
        const QList<HandledFinding> rows = *handled().handled();
        spawn(&handled(), handled().undo(rows.at(0)));
        spawn(&handled(), handled().undo(rows.at(1)));
        // The section remembers one finding as being removed, not a set, so the second restore
        // takes over the mark. No events are processed in between, so both restores are still
        // under way here.
        QCOMPARE(handled().removing(), std::optional(rows.at(1).id()));
        // Only the second row is drawn faded.
        const TuneListView &list = *handled().findingList();
        QVERIFY(!rowShowing(list, u"Waiting on Anna"_s).data(TuneRoles::Dimmed).toBool());
        QVERIFY(rowShowing(list, u"Old idea"_s).data(TuneRoles::Dimmed).toBool());
        // Losing the mark does not cancel the first restore: both requests are sent and both rows
        // go.
        QTRY_VERIFY(handled().handled()->isEmpty());
        QCOMPARE(fixture.service->requestsTo(u"api/ai/dismiss"_s).size(), 2);
    }

    // Destroys the panel while its save is still waiting for an answer, to show that the section
    // can go away in the middle of its own task.
    void closingMidRequestIsSafe()
    {
        seedFocus({u"Anna"_s});
        fixture.service->script(u"GET"_s, u"api/ai/dismiss"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        fixture.service->scriptProcedure(u"setFocus"_s,
                                         StandInScript::delayBy(std::chrono::milliseconds(200)));
        makePanel();
        removeTerm(u"Anna"_s);
        // The panel must not go before the request has reached the service, or there would be
        // nothing under way to test.
        QTRY_COMPARE(setFocusCalls().size(), 1);
        panel.reset();
        // The store's change runs to its end.
        QTRY_VERIFY(fixture.store->document().focus.isEmpty());
    }

private:
    void makePanel() { tested.make({380, 640}); }

    HandledSection &handled() { return panel->handled(); }

    // Starts a load and returns without waiting for it, which lets a test look at the state in
    // between. `finish()` is used where the end is needed.
    void spawnLoad() { spawn(&handled(), handled().loadHandled()); }

    // Meant to run before `makePanel()`, so that the panel opens on these terms. The requests are
    // cleared last, which lets `setFocusCalls()` count only what the test causes.
    void seedFocus(const QStringList &terms)
    {
        fixture.service->list().setFocus(terms);
        QVERIFY(finish(fixture.store->refresh()).succeeded());
        // Confirms that the store took the terms as given, with surrounding blanks, case pairs or
        // more than ten of them, as several tests rely on such a list.
        QCOMPARE(fixture.store->document().focus, terms);
        fixture.service->clearRequests();
    }

    void type(const QString &text)
    {
        QLineEdit *field = panel->focus().field();
        // Replaces the draft instead of adding to it. The text is then entered by key events,
        // which pass through the field's usual editing.
        field->clear();
        QTest::keyClicks(field, text);
    }

    // Clicks the remove button of the term's row.
    void removeTerm(const QString &term)
    {
        TuneListView &list = *panel->focus().termList();
        const QModelIndex row = rowShowing(list, term);
        QVERIFY2(row.isValid(), qPrintable(u"no row for "_s + term));
        // The tooltip quotes the term as it stands, blanks included. Checking it first makes sure
        // that the right row is about to be clicked.
        QCOMPARE(row.data(Qt::ToolTipRole).toString(), u"Remove \u201C"_s + term + u"\u201D"_s);
        clickRow(list, buttonOf(list, row).center());
    }

    static QRect buttonOf(const TuneListView &list, const QModelIndex &row)
    {
        const auto *rows = qobject_cast<const TuneButtonRowDelegate *>(list.itemDelegate());
        // An empty rectangle if the list uses another delegate, since only this one knows where
        // its button is.
        return rows ? rows->buttonRect(row) : QRect();
    }

    QList<RecordedRequest> setFocusCalls() const
    {
        QList<RecordedRequest> calls;
        // Both path and procedure are compared, so other calls to the same path, such as those
        // that read the list, are not counted.
        for (const RecordedRequest &request : fixture.service->requests())
            if (request.path == u"api/store" && request.procedure() == u"setFocus")
                calls.append(request);
        return calls;
    }

    // Must be declared before the two references below, which are bound to its members in the
    // order of declaration. `panel` refers to the owning pointer itself, so it follows each newly
    // made panel and is null after a reset.
    ScreenUnderTest<TunePanel> tested;
    WindowFixture &fixture = tested.fixture;
    std::unique_ptr<TunePanel> &panel = tested.screen;
};

ORVELLA_TEST_MAIN(TestTunePanel)
#include "tst_tunepanel.moc"
