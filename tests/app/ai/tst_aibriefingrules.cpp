// The rules behind the briefing's answers and pages, without pixels: the
// shared worked cases, the chase day across daylight-saving changes at any
// hour, the record lines, the page's state area and the tab names.

#include "app/ai/aipanetab.h"
#include "app/ai/briefingrules.h"
#include "model/briefingaction.h"
#include "model/briefingvectors.h"
#include "testenvironment.h"

#include <QTest>
#include <QTimeZone>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

// Checks the briefing's rules as plain functions: values go in, and the returned day, text or page
// state is compared, with no window or service. Some tests run through case lists shared by way of
// BriefingVectors and add edge cases of their own; others take rows from a _data slot. The two
// builders here fill in the fields a rule needs and give the rest fixed values, so each test shows
// only what it is about.
Item itemWith(const QString &title, std::optional<QString> source, ItemStatus status = ItemStatus::Open)
{
    Item item(u"i-1"_s, title, Priority::Medium, {}, Section::Waiting, Channel::Self, status, Origin::User,
              QDateTime(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc()));
    item.source = std::move(source);
    return item;
}

// Without a disposition the finding stands for one the service has no answer to yet.
BriefingFinding finding(const QString &id, std::optional<QString> disposition = std::nullopt)
{
    return BriefingFinding {id, u"why"_s, std::move(disposition)};
}

} // namespace

class TestBriefingRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chaseDayFromTheSharedCasesAtAnyHour_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QTime>("localTime");
        QTest::addColumn<QDate>("expected");
        // Every shared case at a late, an early and a midday hour: 2027-03-11
        // and 2027-11-04 lie just before New York's daylight-saving changes.
        for (const BriefingVectors::DayCase &day : BriefingVectors::chase()) {
            for (const QTime time : {QTime(23, 30), QTime(0, 30), QTime(12, 0)}) {
                QTest::addRow("%s %s", qPrintable(day.today), qPrintable(time.toString(u"HH:mm"_s)))
                    << QDate::fromString(day.today, Qt::ISODate) << time
                    << QDate::fromString(day.expected, Qt::ISODate);
            }
        }
        // The press itself falls in the hour that the spring change skips over, or repeats.
        QTest::newRow("in the repeated hour") << QDate(2027, 11, 7) << QTime(1, 30) << QDate(2027, 11, 14);
        // The due day is seven calendar days on, the 14th to the 21st, whatever the clock change
        // does to the length of the first day.
        QTest::newRow("late on the change day") << QDate(2027, 3, 14) << QTime(23, 59) << QDate(2027, 3, 21);
    }
    void chaseDayFromTheSharedCasesAtAnyHour()
    {
        QFETCH(QDate, today);
        QFETCH(QTime, localTime);
        QFETCH(QDate, expected);
        const QTimeZone zone("America/New_York");
        // Handed over in UTC, so the rule has to work out the local day itself: 23:30 on 11 March
        // in New York is already 04:30 on the 12th in UTC, and the count must still start from the
        // 11th.
        const QDateTime now = QDateTime(today, localTime, zone).toUTC();
        QCOMPARE(BriefingAction::chaseDue(now, zone), expected);
    }

    void personFromTheSharedCases()
    {
        for (const BriefingVectors::PersonCase &example : BriefingVectors::person())
            QCOMPARE(BriefingAction::person(example.source), example.expected);
        // Everything after the first arrow, the second one included.
        QCOMPARE(BriefingAction::person(u"You → Greer → Dana"_s), u"Greer → Dana"_s);
        // White space around the name is cut off, a tab included.
        QCOMPARE(BriefingAction::person(u"Greer\t"_s), u"Greer"_s);
    }

    void escalationTitleFromTheSharedCases()
    {
        for (const BriefingVectors::TitleCase &example : BriefingVectors::escalationTitle())
            QCOMPARE(BriefingAction::escalationTitle(itemWith(example.title, example.source)),
                     example.expected);
    }

    void receiptFromTheSharedCases()
    {
        for (const BriefingVectors::ReceiptCase &example : BriefingVectors::receipts()) {
            // Guards the loop: only the receipt for a drop is compared here, so a shared case for
            // another action must fail and not be measured against the wrong text.
            QCOMPARE(example.action, u"drop"_s);
            QCOMPARE(BriefingAction::Receipt::dropped(example.title.value_or(QString())), example.expected);
        }
        // The title is shown as it is.
        QCOMPARE(BriefingAction::Receipt::dropped(u" x "_s), u"Deleted \u201C x \u201D"_s);
    }

    void recordLines_data()
    {
        QTest::addColumn<std::optional<QString>>("disposition");
        QTest::addColumn<std::optional<ItemStatus>>("status");
        QTest::addColumn<QString>("expected");
        // A line has two halves, what was answered and how the task stands now. The rows vary them
        // separately.
        QTest::newRow("chased, open")
            << std::optional(u"chase"_s) << std::optional(ItemStatus::Open) << u"Chased \u00B7 still open"_s;
        // With no task left there is no status to tell, so the line ends after the answer and has
        // no dot.
        QTest::newRow("dropped, gone")
            << std::optional(u"drop"_s) << std::optional<ItemStatus>() << u"Dropped"_s;
        QTest::newRow("nothing, done") << std::optional<QString>() << std::optional(ItemStatus::Done)
                                       << u"No action \u00B7 done since"_s;
        // The words are matched with their case: "Chase" is not "chase" and so counts as no
        // action.
        QTest::newRow("unknown word") << std::optional(u"Chase"_s) << std::optional(ItemStatus::Open)
                                      << u"No action \u00B7 still open"_s;
        QTest::newRow("stop telling me")
            << std::optional(u"stopTelling"_s) << std::optional<ItemStatus>() << u"Stop telling me"_s;
    }
    void recordLines()
    {
        QFETCH(std::optional<QString>, disposition);
        QFETCH(std::optional<ItemStatus>, status);
        QFETCH(QString, expected);
        // No status stands for a task that is gone, which the rule sees as an empty item.
        const std::optional<Item> item =
            status ? std::optional(itemWith(u"t"_s, std::nullopt, *status)) : std::optional<Item>();
        QCOMPARE(BriefingAction::recordLine(disposition, item), expected);
    }

    void stateArea_data()
    {
        using BriefingRules::StateArea;
        QTest::addColumn<int>("briefing"); // 0 none, 1 with findings, 2 no body, 3 empty lists
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("debugSwitch");
        QTest::addColumn<StateArea>("expected");
        // Loading goes before the switch: "clear" has an effect only once the read is over, as two
        // rows further down.
        QTest::newRow("none, loading") << 0 << true << u"clear"_s << StateArea::Loading;
        QTest::newRow("none") << 0 << false << QString() << StateArea::NoBriefingYet;
        QTest::newRow("none, clear") << 0 << false << u"clear"_s << StateArea::AllClear;
        // The switch must match exactly; a capital letter or a leading space turns it off.
        QTest::newRow("none, Clear") << 0 << false << u"Clear"_s << StateArea::NoBriefingYet;
        QTest::newRow("none, ' clear'") << 0 << false << u" clear"_s << StateArea::NoBriefingYet;
        // Findings already on the page stay there during a refresh, while a briefing without a
        // body gives way to the loading row.
        QTest::newRow("findings, refreshing") << 1 << true << QString() << StateArea::Briefing;
        QTest::newRow("no body") << 2 << false << QString() << StateArea::AllClear;
        QTest::newRow("no body, refreshing") << 2 << true << QString() << StateArea::Loading;
        // A headline alone is nothing to act on, so four empty lists count as all clear.
        QTest::newRow("empty lists, a headline") << 3 << false << QString() << StateArea::AllClear;
    }
    void stateArea()
    {
        QFETCH(int, briefing);
        QFETCH(bool, loading);
        QFETCH(QString, debugSwitch);
        QFETCH(BriefingRules::StateArea, expected);
        std::optional<Briefing> read;
        // Case 2 passes through here without a body being set, which is different from case 3,
        // whose body is there but has empty lists.
        if (briefing > 0) {
            read = Briefing {u"b-1"_s, QDateTime::currentDateTimeUtc(), u"2026-03-14"_s};
            if (briefing == 1)
                read->body = BriefingBody {u"h"_s, {finding(u"i-1"_s)}, {}, {}, {}};
            else if (briefing == 3)
                read->body = BriefingBody {u"Nothing to see"_s, {}, {}, {}, {}};
        }
        QCOMPARE(BriefingRules::stateArea(read, loading, debugSwitch), expected);
    }

    void dealtWith()
    {
        using BriefingRules::Answered;
        BriefingBody body {
            u"h"_s, {finding(u"i-1"_s, u"doToday"_s)}, {finding(u"i-2"_s, u"chase"_s)}, {}, {}};
        body.observations.append(BriefingObservation {u"slow"_s, u"Slow"_s, u"gotIt"_s, {}});
        // Everything in the body has the service's own answer, so no answer from this side is
        // needed.
        QVERIFY(BriefingRules::dealtWith(body, {}));
        body.drop.append(finding(u"i-3"_s));
        QVERIFY(!BriefingRules::dealtWith(body, {}));
        // Answered under another kind's key does not count.
        QVERIFY(!BriefingRules::dealtWith(body, Answered {{u"chase:i-3"_s, u"chase"_s}}));
        // The key is made of the kind and the id, so i-3 in the drop list needs "drop:i-3"; the
        // "chase:i-3" tried above misses it.
        QVERIFY(BriefingRules::dealtWith(body, Answered {{u"drop:i-3"_s, u"drop"_s}}));
        body.observations.append(BriefingObservation {u"late"_s, u"Late"_s, std::nullopt, {u"i-1"_s}});
        // Observations count as well as findings: the answer for i-3 is still there, but the new
        // observation has none.
        QVERIFY(!BriefingRules::dealtWith(body, Answered {{u"drop:i-3"_s, u"drop"_s}}));
        QVERIFY(BriefingRules::dealtWith(
            body, Answered {{u"drop:i-3"_s, u"drop"_s}, {u"observation:late"_s, u"stopTelling"_s}}));
        // An empty body leaves nothing to answer and so counts as dealt with.
        QVERIFY(BriefingRules::dealtWith(BriefingBody {}, {}));
        // The answer given here beats the service's older word.
        QCOMPARE(BriefingRules::recordedWord(u"chase:i-2"_s, u"ignore"_s,
                                             Answered {{u"chase:i-2"_s, u"escalate"_s}}),
                 u"escalate"_s);
    }

    void countTexts()
    {
        QCOMPARE(BriefingRules::itemsRead(1), u"Read 1 open task."_s);
        // Only one is singular; zero takes the plural.
        QCOMPARE(BriefingRules::itemsRead(0), u"Read 0 open tasks."_s);
        QCOMPARE(BriefingRules::itemsRead(12), u"Read 12 open tasks."_s);
        QCOMPARE(BriefingRules::taskCount(3), u"3 tasks"_s);
        QCOMPARE(BriefingRules::taskCount(1), u"1 task"_s);
    }

    void tabsByRawValue()
    {
        QCOMPARE(fromRawValue<AIPaneTab>(u"briefing"), AIPaneTab::Briefing);
        // "Briefings" is the tab's label and not its raw value, so it must not be read back as a
        // tab. The trailing space in the next check fails for the same strictness.
        QCOMPARE(fromRawValue<AIPaneTab>(u"Briefings"), std::nullopt);
        QCOMPARE(fromRawValue<AIPaneTab>(u"tune "), std::nullopt);
        QStringList labels;
        for (const auto &entry : WireEnumTraits<AIPaneTab>::cases)
            labels.append(tabLabel(entry.value) + u'=' + rawValue(entry.value));
        // Pins the order of the tabs along with both names of each, so adding, moving or renaming
        // one has to be done here too.
        QCOMPARE(labels,
                 (QStringList {u"Briefings=briefing"_s, u"Updates=updates"_s, u"Credits=credits"_s,
                               u"Tune=tune"_s}));
    }
};

ORVELLA_TEST_MAIN(TestBriefingRules)
#include "tst_aibriefingrules.moc"
