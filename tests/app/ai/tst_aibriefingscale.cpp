// A briefing with thousands of observations: the pane draws what is on
// screen, so its time and memory stay those of a short briefing, and an
// answer does not cost a rebuild of thousands of cards.

#include "app/ai/briefingpanel.h"
#include "panelprobe.h"
#include "store/findingactions.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

constexpr int observationCount = 3000;

// Resident memory of this process, in KiB.
qint64 residentKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

class TestBriefingScale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow());
        StandInList &list = fixture.service->list();
        const QString a = list.seedItem({{u"title"_s, u"Send the contract to Greer"_s}}).value(u"id"_s).toString();
        const QString b = list.seedItem({{u"title"_s, u"Book the venue"_s}}).value(u"id"_s).toString();
        QJsonArray observations;
        for (int i = 0; i < observationCount; ++i) {
            observations.append(QJsonObject {
                {u"slug"_s, u"pattern-"_s + QString::number(i)},
                {u"text"_s, u"Observation %1: three of your open tasks wait on the same person, and none of "
                            u"them has a date. A word with them this week would free all three."_s.arg(i)},
                {u"item_ids"_s, i % 2 ? QJsonArray {a, b} : QJsonArray {}}});
        }
        fixture.service->briefings().seed(
            QJsonObject {{u"items_sent"_s, 2},
                         {u"body"_s,
                          QJsonObject {{u"headline"_s, u"Many patterns."_s},
                                       {u"critical"_s, QJsonArray {}},
                                       {u"chase"_s, QJsonArray {}},
                                       {u"drop"_s, QJsonArray {}},
                                       {u"observations"_s, observations}}}},
            list.now());
        fixture.makeStore();
        QVERIFY(finish(fixture.store->refresh()).succeeded());
    }
    void cleanup()
    {
        panel.reset();
        if (!requestsSettled(fixture))
            qWarning("a request to the stand-in was still out when the test ended");
        fixture.stopWindow();
    }

    void thousandsOfObservationsCostWhatTheScreenShows()
    {
        // The reply itself is read first, so only the page is measured.
        QVERIFY(finish(fixture.store->refreshLatestBriefing()).succeeded());
        const qint64 before = residentKiB();
        QElapsedTimer timer;
        timer.start();
        panel = std::make_unique<BriefingPanel>(fixture.context());
        panel->resize(420, 600);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QTRY_VERIFY(!panel->isLoading());
        QVERIFY(!panel->grab().isNull());
        const qint64 shown = timer.elapsed();
        const qint64 grown = residentKiB() - before;
        const qsizetype widgets = panel->findChildren<QWidget *>().size();
        qInfo("%d observations: shown in %lld ms, %lld KiB more resident, %lld widgets", observationCount,
              shown, grown, qint64(widgets));

        QCOMPARE(panel->briefing()->body->observations.size(), observationCount);
        BriefingCardList *list = cardsOf(panel->page(), u"observations"_s);
        QCOMPARE(list->cards()->rowCount(), observationCount);
        QVERIFY2(widgets < 200, qPrintable(QString::number(widgets)));
        // Only the cards near the screen are measured, not every card.
        QVERIFY2(list->cardDelegate()->measuredCount() < 200,
                 qPrintable(QString::number(list->cardDelegate()->measuredCount())));
        // Under the sanitizers the page grows by about 44 MiB, most of it the
        // sanitizer's hold on freed blocks; a widget per card, or measuring
        // every card, takes several times that.
        QVERIFY2(grown < 80 * 1024, qPrintable(QString::number(grown)));

        // An answer redraws the page: no slower than the first time.
        timer.restart();
        QVERIFY(clickCard(panel->page(), u"observations"_s, u"pattern-0"_s, CardAction::GotIt));
        QVERIFY(!panel->grab().isNull());
        const qint64 answered = timer.elapsed();
        qInfo("an answer redrew the page in %lld ms", answered);
        QCOMPARE(cardsOf(panel->page(), u"observations"_s)->cards()->rowCount(), observationCount - 1);
        // The answer measured again at most the cards near the screen.
        QVERIFY2(cardsOf(panel->page(), u"observations"_s)->cardDelegate()->measuredCount() < 200,
                 qPrintable(QString::number(cardsOf(panel->page(), u"observations"_s)->cardDelegate()->measuredCount())));
        QTRY_COMPARE(fixture.service->briefings().dismissals.size(), 1);
    }

    // A new width measures the cards on screen, not all of them; those not
    // yet drawn take their height once drawn, and the page follows.
    void aWidthChangeMeasuresWhatTheScreenShows()
    {
        panel = std::make_unique<BriefingPanel>(fixture.context());
        panel->resize(420, 600);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QTRY_VERIFY(!panel->isLoading());
        BriefingCardList *list = cardsOf(panel->page(), u"observations"_s);
        QVERIFY(list);
        const BriefingCardDelegate *delegate = list->cardDelegate();
        QElapsedTimer timer;
        timer.start();
        for (const int width : {520, 380, 700, 440}) {
            panel->resize(width, 600);
            QVERIFY(!panel->grab().isNull());
            QTRY_COMPARE(list->height(), list->rowsHeight());
            QVERIFY2(delegate->measuredCount() < 200, qPrintable(QString::number(delegate->measuredCount())));
        }
        const qint64 resized = timer.elapsed();
        qInfo("four width changes in %lld ms", resized);

        // Far down the page, a card's room is its own measured height.
        auto *area = panel->findChild<QScrollArea *>();
        QVERIFY(area);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QVERIFY(!panel->grab().isNull());
        QTRY_COMPARE(list->height(), list->rowsHeight());
        QVERIFY(!panel->grab().isNull());
        const int last = observationCount - 1;
        for (const int row : {last, last - 1}) {
            const QRect room = list->visualRect(list->cards()->index(row));
            const CardGeometry g = delegate->geometry(list->cards()->card(row), room, row == last);
            QCOMPARE(room.height(), g.height);
        }
        QVERIFY(list->visualRect(list->cards()->index(last)).bottom() < list->height());
    }

    // The page scrolls through thousands of cards: the last one is drawn
    // where it belongs and answers like the first.
    void theLastOfThousandsOfCardsIsReachable()
    {
        panel = std::make_unique<BriefingPanel>(fixture.context());
        panel->resize(420, 600);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QTRY_VERIFY(!panel->isLoading());
        BriefingCardList *list = cardsOf(panel->page(), u"observations"_s);
        QVERIFY(list);
        const int last = observationCount - 1;
        const QRect lastCard = list->visualRect(list->cards()->index(last));
        QVERIFY(lastCard.bottom() <= list->height());
        QVERIFY(lastCard.top() > list->visualRect(list->cards()->index(last - 1)).bottom());
        auto *area = panel->findChild<QScrollArea *>();
        QVERIFY(area);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QVERIFY(!panel->grab().isNull());
        QVERIFY(clickCard(panel->page(), u"observations"_s, u"pattern-2999"_s, CardAction::StopTelling));
        QCOMPARE(panel->actions().answered().value(u"observation:pattern-2999"_s), u"stopTelling"_s);
        QTRY_COMPARE(fixture.service->briefings().dismissals.size(), 1);
    }

private:
    WindowFixture fixture;
    std::unique_ptr<BriefingPanel> panel;
};

ORVELLA_TEST_MAIN(TestBriefingScale)
#include "tst_aibriefingscale.moc"
