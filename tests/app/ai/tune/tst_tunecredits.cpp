// The credits panel over the stand-in: the balance, the lots and the runs of
// a lot read on demand, refusals, and closing mid-read; and its wording.

#include "app/ai/creditledgermodel.h"
#include "app/ai/creditspanel.h"
#include "app/ai/creditstexts.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "tunetesting.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrlQuery>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

CreditLot lotOf(const QString &kind, std::optional<QString> period = std::nullopt)
{
    // The values go in by position: 10 granted, 7 used, 3 remaining, 0 lost. With no expiry set, a
    // lot with credits left reads as "never expire".
    return CreditLot {u"l"_s, kind, 10, 7, 3, 0, std::move(period), u"active"_s, std::nullopt, QDateTime()};
}

// The amount is the sum of the three parts, so a lot cannot contradict itself: 0 used, 2 remaining
// and 3 lost make 5, shown as "0 of 5 used". No period or expiry is sent.
QJsonObject lotJson(const QString &id, const QString &kind, int used, int remaining, int lost)
{
    return {{u"id"_s, id},
            {u"kind"_s, kind},
            {u"amount"_s, used + remaining + lost},
            {u"used"_s, used},
            {u"remaining"_s, remaining},
            {u"lost"_s, lost},
            {u"status"_s, u"active"_s},
            {u"created_at"_s, u"2026-03-01T00:00:00Z"_s}};
}

// `wanted` appear in `texts` in this order, maybe with others between them.
bool isInOrder(const QStringList &texts, const QStringList &wanted)
{
    // Each search begins at the previous match, so a text that occurs only before it gives -1 and
    // the order counts as broken.
    qsizetype from = 0;
    for (const QString &text : wanted) {
        from = texts.indexOf(text, from);
        if (from < 0)
            return false;
    }
    return true;
}

} // namespace

class TestTuneCredits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(tested.start()); }
    void cleanup() { tested.stop(); }

    void lotTitles_data()
    {
        // A period that is not a year and a month from 1 to 12 is shown as it came: "2026-3"
        // becomes March 2026, while "2026-13", "2026-03-01" and "2026- 3" stay unchanged. A kind
        // that is not known gets the general title, and kinds are compared with case, so "Plan" is
        // unknown too.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plan with a period") << u"plan"_s << u"2026-03"_s << u"March 2026"_s;
        QTest::newRow("plan, short month") << u"plan"_s << u"2026-3"_s << u"March 2026"_s;
        QTest::newRow("plan without a period") << u"plan"_s << QString() << u"Monthly credits"_s;
        QTest::newRow("plan, month 13") << u"plan"_s << u"2026-13"_s << u"2026-13"_s;
        QTest::newRow("plan, year only") << u"plan"_s << u"2026"_s << u"2026"_s;
        QTest::newRow("plan, a day") << u"plan"_s << u"2026-03-01"_s << u"2026-03-01"_s;
        QTest::newRow("plan, spaced") << u"plan"_s << u"2026- 3"_s << u"2026- 3"_s;
        QTest::newRow("purchase") << u"purchase"_s << QString() << u"Credit pack"_s;
        QTest::newRow("refund") << u"refund"_s << QString() << u"Refund"_s;
        QTest::newRow("case matters") << u"Plan"_s << u"2026-03"_s << u"Credits added"_s;
        QTest::newRow("unknown") << u"gift"_s << QString() << u"Credits added"_s;
    }

    void lotTitles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, period);
        QFETCH(QString, expected);
        // A null QString in the table stands for a lot without a period, which is passed on as an
        // empty optional rather than as an empty text.
        const CreditLot lot = lotOf(kind, period.isNull() ? std::nullopt : std::optional(period));
        // The locale is given explicitly, so the month name does not depend on the machine's
        // settings.
        QCOMPARE(CreditsTexts::title(lot, QLocale(u"en_US"_s)), expected);
    }

    void detailLines()
    {
        const QTimeZone utc = QTimeZone::utc();
        const QLocale english(u"en_GB"_s);
        CreditLot lot = lotOf(u"plan"_s);
        // A loss takes precedence over what is left: with 3 lost and 2 remaining the line speaks
        // of the 3 and is flagged as a warning.
        lot.lost = 3;
        lot.remaining = 2;
        QCOMPARE(CreditsTexts::detailLine(lot, utc, english),
                 (CreditsTexts::Line {u"3 expired unused"_s, true}));
        // With no loss and nothing remaining the lot is simply used up, which is not a warning.
        lot.lost = 0;
        lot.remaining = 0;
        QCOMPARE(CreditsTexts::detailLine(lot, utc, english), (CreditsTexts::Line {u"All used"_s, false}));
        lot.remaining = 5;
        QCOMPARE(CreditsTexts::detailLine(lot, utc, english).text, u"5 left · never expire"_s);
        lot.remaining = 12;
        // 23:00 UTC on 31 March is 08:00 on 1 April in Tokyo, nine hours ahead, so one expiry must
        // give two different days below.
        lot.expiresAt = QDateTime(QDate(2026, 3, 31), QTime(23, 0), utc);
        QCOMPARE(CreditsTexts::detailLine(lot, utc, english).text, u"12 left · until 31 Mar"_s);
        // The day is the one of the user's zone.
        QCOMPARE(CreditsTexts::remainingLine(lot, QTimeZone("Asia/Tokyo"), english),
                 u"12 left · until 1 Apr"_s);
        // This line is built from the used count and the amount, so the changes to remaining and
        // lost above leave it at 7 of 10.
        QCOMPARE(CreditsTexts::usedLine(lot), u"7 of 10 used"_s);
    }

    void runLines()
    {
        // The mixed case shows that each word gets one capital and the rest is lowered. An
        // underscore does not split words, hence "Smart_insert".
        CreditRun run {u"r"_s,      u"daily BRIEFING run"_s, u"failed"_s, u"on_demand"_s, QDateTime(),
                       std::nullopt};
        QCOMPARE(CreditsTexts::runTitle(run.capability), u"Daily Briefing Run"_s);
        QCOMPARE(CreditsTexts::runTitle(u"smart_insert"_s), u"Smart_insert"_s);
        // The failed status decides the line here, although the run also carries a trigger kind;
        // that kind shows once the status is succeeded.
        QCOMPARE(CreditsTexts::runStatus(run),
                 (CreditsTexts::Line {u"Didn't finish — no credit was used"_s, true}));
        run.status = u"succeeded"_s;
        QCOMPARE(CreditsTexts::runStatus(run).text, u"You asked for it"_s);
        run.triggerKind = u"scheduled"_s;
        QCOMPARE(CreditsTexts::runStatus(run).text, u"Scheduled"_s);
    }

    void theFirstLoadShowsOnlyTheLoadingRow()
    {
        // The script must be in place before the panel is made, since the first read starts with
        // it. The 300 ms hold the loading state long enough to be checked and drawn.
        fixture.service->script(u"GET"_s, u"api/ai/credits"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(300)));
        makePanel();
        QTRY_COMPARE(fixture.service->requestsTo(u"api/ai/credits"_s).size(), 1);
        QVERIFY(panel->loading());
        // The whole list is compared, so a balance heading or an empty history shown too early
        // would fail here.
        QCOMPARE(shown(*panel), QStringList {u"Loading…"_s});
        QVERIFY(renderBothSchemes(*panel, u"credits-loading"_s));
        QTRY_VERIFY(!panel->loading());
        QVERIFY(shown(*panel).contains(u"AVAILABLE"_s));
    }

    void aFailedFirstLoadShowsOnlyTheNotice()
    {
        fixture.service->script(u"GET"_s, u"api/ai/credits"_s,
                                StandInScript::respond(StandInReply::text(500, "no")));
        makePanel();
        // A failed read ends the loading state as well, so this wait finishes in either case and
        // loadFailed() tells which one it was.
        QTRY_VERIFY(!panel->loading());
        QVERIFY(panel->loadFailed());
        // With no earlier snapshot to fall back on, the notice stands alone, without a zero
        // balance that could be taken for a real one.
        QCOMPARE(shown(*panel), QStringList {u"Couldn't load your credits."_s});
    }

    void theBalanceAndTheLots()
    {
        StandInCredits &credits = fixture.service->credits();
        credits.balance = {{u"included"_s, 0}, {u"extra"_s, 0}, {u"creditsPerMonth"_s, 0}};
        credits.lots = {};
        makePanel();
        QTRY_VERIFY(!panel->loading());
        // With no extra credits the Extra row is left out entirely, and without an expiry there is
        // no reset line.
        QCOMPARE(shown(*panel),
                 (QStringList {u"AVAILABLE"_s, u"0"_s, u"Included"_s, u"HISTORY"_s, u"Nothing yet."_s}));

        credits.balance = {{u"included"_s, 38},
                           {u"includedExpiresAt"_s, u"2026-04-05T12:00:00Z"_s},
                           {u"extra"_s, 1},
                           {u"creditsPerMonth"_s, 50}};
        // The three lots cover the three detail lines: 3 of 10 left, 3 of 5 lost, and 4 of 4 used.
        // The refund has 2 remaining as well, yet shows its loss.
        credits.lots = {lotJson(u"a"_s, u"purchase"_s, 7, 3, 0), lotJson(u"b"_s, u"refund"_s, 0, 2, 3),
                        lotJson(u"c"_s, u"gift"_s, 4, 0, 0)};
        QVERIFY(finish(panel->load()).succeeded());
        const QStringList texts = shown(*panel);
        // The texts are checked one at a time so that a failure names the missing one.
        for (const QString &text : {u"38"_s, u"Resets 5 Apr"_s, u"1"_s, u"Never expire"_s, u"7 of 10 used"_s,
                                    u"3 left · never expire"_s, u"0 of 5 used"_s, u"3 expired unused"_s,
                                    u"4 of 4 used"_s, u"All used"_s})
            QVERIFY2(texts.contains(text), qPrintable(text));
        // The lots must keep the order in which the service sent them, and the kind "gift" falls
        // back to "Credits added".
        QVERIFY(isInOrder(texts,
                          {u"AVAILABLE"_s, u"Included"_s, u"Extra"_s, u"Unused credits don't carry over."_s,
                           u"HISTORY"_s, u"Credit pack"_s, u"Refund"_s, u"Credits added"_s}));
        // What lapsed is drawn as a warning, what is left in the muted colour.
        QVERIFY(rowShowing(ledger(), u"Refund"_s).data(CreditLedgerModel::WarningRole).toBool());
        QVERIFY(!rowShowing(ledger(), u"Credit pack"_s).data(CreditLedgerModel::WarningRole).toBool());
        QVERIFY(renderBothSchemes(*panel, u"credits-ledger"_s));
    }

    void aFailedReloadKeepsTheLedgerUnderTheNotice()
    {
        makePanel();
        // The first read must have brought a snapshot before the failure is scripted, or the 401
        // would hit that read and there would be no ledger to keep.
        QTRY_VERIFY(panel->snapshot().has_value());
        fixture.service->script(u"GET"_s, u"api/ai/credits"_s,
                                StandInScript::respond(StandInReply::text(401, "expired")).once());
        // The task itself succeeds even though the service answered 401; the failure is reported
        // through loadFailed(), not through the task's result.
        QVERIFY(finish(panel->load()).succeeded());
        QVERIFY(panel->loadFailed());
        QStringList texts = shown(*panel);
        // The notice comes first and the balance follows it directly, so the old ledger is pushed
        // down rather than replaced.
        QCOMPARE(texts.mid(0, 2), (QStringList {u"Couldn't load your credits."_s, u"AVAILABLE"_s}));
        QVERIFY(texts.contains(u"Credit pack"_s));
        QVERIFY(finish(panel->load()).succeeded());
        QVERIFY(!panel->loadFailed());
        QCOMPARE(shown(*panel).first(), u"AVAILABLE"_s);
    }

    void aLotsRunsAreReadOnceWhenOpened()
    {
        // As a plan lot its title comes from its period, which lets the test find the header as
        // "March 2026".
        fixture.service->credits().lots.first().insert(u"kind"_s, u"plan"_s);
        makePanel();
        QTRY_VERIFY(panel->snapshot().has_value());
        const CreditLot lot = panel->snapshot()->lots.first();
        // Drops the record of the first load, so the counts below concern the reads of runs alone.
        fixture.service->clearRequests();
        fixture.service->script(u"GET"_s, u"api/ai/credits"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(150)).once());

        // The lot's header, as the user clicks it.
        const QModelIndex header = rowShowing(ledger(), u"March 2026"_s);
        QVERIFY(header.isValid());
        clickRow(ledger(), ledger().visualRect(header).center());
        // The lot is open at once, before its runs have arrived; the loading row fills the gap.
        QVERIFY(panel->expanded().contains(lot.id));
        QVERIFY(shown(*panel).contains(u"Loading…"_s));
        QVERIFY(renderBothSchemes(*panel, u"credits-lot-loading"_s));
        // runs() gains an entry for the lot when its read has succeeded, which makes this the sign
        // that the answer is in.
        QTRY_VERIFY(panel->runs().contains(lot.id));
        QCOMPARE(fixture.service->requests().size(), 1);
        // The path is that of the balance, so the lot's id in the query is what turns the request
        // into a read of its runs.
        QCOMPARE(QUrlQuery(fixture.service->requests().first().query).queryItemValue(u"lot"_s), lot.id);
        QStringList texts = shown(*panel);
        QVERIFY(texts.contains(u"March 2026"_s));
        QVERIFY(texts.contains(u"Briefing"_s));
        QVERIFY(texts.contains(u"Smart_insert"_s));
        QVERIFY(texts.contains(u"Didn't finish — no credit was used"_s));
        QVERIFY(texts.contains(u"Scheduled"_s));
        QVERIFY(renderBothSchemes(*panel, u"credits-open"_s));

        // Closing hides the rows but keeps the runs held, so the next opening can show them
        // without a request.
        panel->toggle(lot);
        QVERIFY(!shown(*panel).contains(u"Scheduled"_s));
        panel->toggle(lot);
        QTest::qWait(50);
        QCOMPARE(fixture.service->requests().size(), 1);
    }

    void aFailedRunsReadIsTriedAgainOnTheNextOpening()
    {
        makePanel();
        QTRY_VERIFY(panel->snapshot().has_value());
        const CreditLot lot = panel->snapshot()->lots.first();
        fixture.service->clearRequests();
        // Only the first read fails. The retry below meets the ordinary answer.
        fixture.service->script(u"GET"_s, u"api/ai/credits"_s,
                                StandInScript::respond(StandInReply::text(500, "down")).once());
        panel->toggle(lot);
        QTRY_VERIFY(shown(*panel).contains(u"Couldn't load. Try again."_s));
        // A failure must leave no entry for the lot. An entry with an empty list means that the
        // read succeeded and nothing drew on the lot, which has its own text.
        QVERIFY(!panel->runs().contains(lot.id));
        QVERIFY(!shown(*panel).contains(u"Nothing has used these yet."_s));

        // The first call closes the lot and the second opens it again, which starts the retry; the
        // old failure text must be gone at once.
        panel->toggle(lot);
        panel->toggle(lot);
        QVERIFY(!shown(*panel).contains(u"Couldn't load. Try again."_s));
        QTRY_VERIFY(panel->runs().contains(lot.id));
        // Two requests in all: the one that failed and the retry.
        QCOMPARE(fixture.service->requests().size(), 2);
        QCOMPARE(panel->runs().value(lot.id).size(), 2);

        // A lot nothing drew on.
        const CreditLot other = panel->snapshot()->lots.at(1);
        panel->toggle(other);
        QTRY_VERIFY(panel->runs().contains(other.id));
        QVERIFY(shown(*panel).contains(u"Nothing has used these yet."_s));
    }

    void reopeningWhileTheFirstReadRunsReadsAgain()
    {
        makePanel();
        QTRY_VERIFY(panel->snapshot().has_value());
        const CreditLot lot = panel->snapshot()->lots.first();
        fixture.service->clearRequests();
        // The delay is not limited to one use, so it also holds back the read started by the
        // reopening.
        fixture.service->script(u"GET"_s, u"api/ai/credits"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(150)));
        // Open, close and open again, all before the first answer can arrive. Nothing is held yet
        // at the last call, so it asks again.
        panel->toggle(lot);
        panel->toggle(lot);
        panel->toggle(lot);
        QTRY_VERIFY(panel->runs().contains(lot.id));
        QTRY_COMPARE(fixture.service->requests().size(), 2);
        // The lot has two runs, and two reads of it must not add up to four.
        QCOMPARE(panel->runs().value(lot.id).size(), 2);
    }

    void aLongLedgerIsPaintedNotBuiltAndScrolls()
    {
        // The runs all carry the id of the first lot, so opening that one lot brings in the whole
        // 500.
        QList<QJsonObject> runs;
        for (int i = 0; i < 500; ++i)
            runs.append({{u"id"_s, u"run-%1"_s.arg(i)},
                         {u"capability"_s, u"briefing"_s},
                         {u"status"_s, u"succeeded"_s},
                         {u"trigger_kind"_s, u"scheduled"_s},
                         {u"started_at"_s, u"2026-03-10T07:00:00Z"_s},
                         {u"lot_id"_s, u"lot-2026-03"_s}});
        fixture.service->credits().runs = runs;
        makePanel();
        QTRY_VERIFY(panel->snapshot().has_value());
        const CreditLot lot = panel->snapshot()->lots.first();
        panel->toggle(lot);
        QTRY_COMPARE(panel->runs().value(lot.id).size(), 500);

        // Closes the lot and lets pending events run, so the reopening starts from a ledger that
        // has really shrunk.
        panel->toggle(lot);
        QApplication::processEvents();

        // Opening it again lays out and draws the 500 runs from what is held.
        panel->toggle(lot);
        // Two lot headers plus one row for each run.
        QCOMPARE(ledger().model()->rowCount(), 2 + 500);
        auto *scroll = panel->findChild<QScrollArea *>();
        QVERIFY(scroll);
        // The scroll range follows from the layout, so that must be finished before the bar is
        // read. The range has to exceed 10000 pixels, more than 20 for each run.
        settle();
        QScrollBar *bar = scroll->verticalScrollBar();
        QVERIFY(bar->maximum() > 500 * 20);
        bar->setValue(bar->maximum());
        settle();
        QVERIFY(!panel->grab().isNull());
        // The last lot's header is now in sight; nothing is a widget per row.
        const QModelIndex last = rowShowing(ledger(), u"Credit pack"_s);
        // The row's rectangle is in the ledger's own coordinates and has to be mapped to the
        // scroll area's viewport before it can be compared with what is in sight.
        const QRect lastRow(
            ledger().viewport()->mapTo(scroll->viewport(), ledger().visualRect(last).topLeft()),
            ledger().visualRect(last).size());
        QVERIFY(scroll->viewport()->rect().contains(lastRow));
        // The limit lies far below 500, so a widget for each run would break it at once.
        QVERIFY(panel->findChildren<QWidget *>().size() < 100);
        QVERIFY(renderBothSchemes(*scroll->viewport(), u"credits-long-end"_s));

        // Opening the last lot changes only the ledger: the column stays where it was.
        const int before = bar->value();
        clickRow(ledger(), ledger().visualRect(last).center());
        QTRY_VERIFY(shown(*panel).contains(u"Nothing has used these yet."_s));
        QCOMPARE(bar->value(), before);
        // The added row is the text for a lot without runs, which takes a row of its own in the
        // model.
        QCOMPARE(ledger().model()->rowCount(), 2 + 500 + 1);
    }

    void closingMidReadIsSafe()
    {
        fixture.service->script(u"GET"_s, u"api/ai/credits"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        makePanel();
        // The panel may go only after the request has arrived; otherwise no read would be under
        // way when it is destroyed.
        QTRY_COMPARE(fixture.service->requestsTo(u"api/ai/credits"_s).size(), 1);
        panel.reset();
        // The read ends after the view that asked for it is gone.
        QVERIFY(requestsSettled(fixture));
    }

private:
    void makePanel() { tested.make({380, 620}); }

    // Looked up on each call, so no pointer outlives the panel it came from. It needs a panel that
    // has been made and not yet reset.
    TuneListView &ledger() const
    {
        auto *list = panel->findChild<TuneListView *>();
        Q_ASSERT(list);
        return *list;
    }

    // Must stay declared before the two references, which bind to its members in the order of
    // declaration. The reference to the unique_ptr follows each new panel, and resetting it
    // destroys the panel while the fixture lives on.
    ScreenUnderTest<CreditsPanel> tested;
    WindowFixture &fixture = tested.fixture;
    std::unique_ptr<CreditsPanel> &panel = tested.screen;
};

ORVELLA_TEST_MAIN(TestTuneCredits)
#include "tst_tunecredits.moc"
