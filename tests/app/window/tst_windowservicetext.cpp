// The window as the program builds it, against a service whose words are
// hostile in size: an error body of megabytes reaching the sign-in page ends
// as a short line, and the window keeps answering all the while; a briefing
// of thousands of observations opens in the AI pane at once.

#include "../signin/signintesting.h"
#include "../toolbar/toolbartesting.h"
#include "app/account/authflow.h"
#include "app/account/tokensetupparts.h"
#include "app/account/tokensetupview.h"
#include "app/ai/aipane.h"
#include "app/ai/briefingcarddelegate.h"
#include "app/ai/briefingcardlist.h"
#include "app/ai/briefingcardmodel.h"
#include "app/ai/briefingpanel.h"
#include "app/window/detailcolumn.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "model/servicetext.h"
#include "renders.h"
#include "testenvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTimer>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;


namespace {

constexpr int observationCount = 3000;

// A latest briefing of `count` observations, every other one drawn from two tasks.
void seedObservations(StandInService &service, int count)
{
    StandInList &list = service.list();
    const QString a = list.seedItem({{u"title"_s, u"Send the contract to Greer"_s}}).value(u"id"_s).toString();
    const QString b = list.seedItem({{u"title"_s, u"Book the venue"_s}}).value(u"id"_s).toString();
    QJsonArray observations;
    for (int i = 0; i < count; ++i) {
        observations.append(QJsonObject {
            {u"slug"_s, u"pattern-"_s + QString::number(i)},
            {u"text"_s, u"Observation %1: three of your open tasks wait on the same person, and none of them "
                        u"has a date. A word with them this week would free all three."_s.arg(i + 1)},
            {u"item_ids"_s, i % 2 ? QJsonArray {a, b} : QJsonArray {}}});
    }
    service.briefings().seed(QJsonObject {{u"items_sent"_s, 2},
                                          {u"body"_s,
                                           QJsonObject {{u"headline"_s, u"Many patterns."_s},
                                                        {u"critical"_s, QJsonArray {}},
                                                        {u"chase"_s, QJsonArray {}},
                                                        {u"drop"_s, QJsonArray {}},
                                                        {u"observations"_s, observations}}}},
                             list.now());
}

QCoro::Task<QString> fixedName()
{
    co_return u"Test laptop"_s;
}

// The longest the event loop went without running a 20-ms timer.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestGap = std::max(m_longestGap, m_sinceLast.restart());
        });
        m_sinceLast.start();
        m_timer.start();
    }
    qint64 longestGap() const { return std::max(m_longestGap, m_sinceLast.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longestGap = 0;
};

} // namespace

class TestWindowServiceText : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    void anErrorBodyOfMegabytesEndsAsAShortLineOnTheSignInPage()
    {
        fixture.signedOutStore();
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        built = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        built->resize(MainWindow::defaultSize);
        built->show();
        QVERIFY(QTest::qWaitForWindowExposed(built));
        auto *page = qobject_cast<TokenSetupView *>(built->signedOutPage());
        QVERIFY(page);
        page->authFlow().setDeviceNameSource(fixedName);

        const QByteArray body = QByteArray("Internal error: ") + QByteArray(8 * 1024 * 1024, 'x');
        fixture.service->script(u"POST"_s, u"api/store"_s,
                                StandInScript::respond(StandInReply::text(500, body)));

        const Heartbeat heartbeat;
        page->googleButton()->click();
        QTRY_VERIFY(!fixture.links.launched.isEmpty());
        QVERIFY(fixture.callbacks.route(browse(fixture, fixture.links.launched.last())));
        QTRY_VERIFY_WITH_TIMEOUT(page->failure().has_value(), 20000);
        // Laid out and drawn as the user would see it.
        QVERIFY(!built->grab().isNull());
        QCoreApplication::processEvents();

        const QString shown = page->failureLine()->text();
        const QString expected = u"Server error 500: Internal error: "_s +
            QString(ServiceText::errorBodyBytes - 16, u'x') + u"\u2026"_s;
        QCOMPARE(shown, expected);
        QVERIFY(page->failureLine()->isVisibleTo(page));
        QCOMPARE(page->storeErrorLine()->text(), expected);
        QVERIFY(!fixture.store->hasToken());
        // Nothing held the loop for long: laying out megabytes in a label
        // takes minutes, far beyond what a busy machine adds to the reading.
        QVERIFY2(heartbeat.longestGap() < 20000, qPrintable(QString::number(heartbeat.longestGap())));
    }

    void thousandsOfObservationsOpenInTheAIPane_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::newRow("light") << ColorScheme::Light;
        QTest::newRow("dark") << ColorScheme::Dark;
    }

    void thousandsOfObservationsOpenInTheAIPane()
    {
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        seedObservations(*fixture.service, observationCount);
        fixture.signedInStore();
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        built = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        built->resize(MainWindow::defaultSize);
        built->show();
        QVERIFY(QTest::qWaitForWindowExposed(built));

        QElapsedTimer timer;
        timer.start();
        const Heartbeat heartbeat;
        fixture.router->setScreen(PaneScreen::AI);
        auto *pane = built->findChild<AIPane *>();
        QVERIFY(pane);
        pane->setTab(AIPaneTab::Briefing);
        QTRY_VERIFY_WITH_TIMEOUT(pane->briefingPanel() && !pane->briefingPanel()->isLoading(), 30000);
        const QImage picture = built->grab().toImage();
        const qint64 opened = timer.elapsed();
        QVERIFY(!picture.isNull());
        picture.save(testsupport::renderPath(u"briefing/many-"_s +
                                             (scheme == ColorScheme::Dark ? u"dark"_s : u"light"_s) + u".png"_s));

        BriefingPanel *panel = pane->briefingPanel();
        auto *list = panel->page()->findChild<BriefingCardList *>();
        QVERIFY(list);
        QCOMPARE(list->cards()->rowCount(), observationCount);
        // Cards are painted, not built: the pane holds a screenful of widgets,
        // and only the cards near the screen were measured.
        const qsizetype widgets = panel->findChildren<QWidget *>().size();
        const int measured = list->cardDelegate()->measuredCount();
        qInfo("%d observations in the window: opened in %lld ms, longest stall %lld ms, %lld widgets, "
              "%d cards measured",
              observationCount, opened, heartbeat.longestGap(), qint64(widgets), measured);
        QVERIFY2(widgets < 200, qPrintable(QString::number(widgets)));
        QVERIFY2(measured < 200, qPrintable(QString::number(measured)));
    }
};

ORVELLA_TEST_MAIN(TestWindowServiceText)
#include "tst_windowservicetext.moc"
