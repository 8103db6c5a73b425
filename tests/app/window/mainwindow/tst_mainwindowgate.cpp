// The window's frame: the token gate between the signed-out page and the
// signed-in area, the title with what is due, and the first-run welcome
// sheet against the stand-in.

#include "app/window/mainwindowstate.h"
#include "app/window/welcomesheet.h"
#include "app/window/windowdialogs.h"
#include "kit/help/welcomeview.h"
#include "mainwindowtesting.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QStackedWidget>

#include <chrono>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString onboarded = u"api/onboarded"_s;
// A token of the shape a connection hands out.
const QString wellFormedToken = u"0123456789abcdef-0123456789abcdef-01"_s;

int requestsTo(const StandInService &service, const QString &method, const QString &path)
{
    int count = 0;
    for (const RecordedRequest &request : service.requests())
        count += request.method == method && request.path == path;
    return count;
}

QWidget *currentPage(const MainWindow &window)
{
    return static_cast<QStackedWidget *>(window.centralWidget())->currentWidget();
}

} // namespace

class TestMainWindowGate : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { fixture.finishWindow(); }

    void withoutATokenTheSignedOutPageShows()
    {
        fixture.signedOutStore();
        MainWindow &window = fixture.openWindow();
        QCOMPARE(currentPage(window), window.signedOutPage());
        QCOMPARE(window.windowTitle(), u"Orvella"_s);
        QVERIFY(!window.dialogs());
        QVERIFY(window.centralWidget()->minimumWidth() >= 860);
        QVERIFY(window.centralWidget()->minimumHeight() >= 460);
        QTest::qWait(50);
        QCOMPARE(requestsTo(*fixture.service, u"GET"_s, onboarded), 0);
        QVERIFY(!window.welcomeSheet()->isVisible());
    }

    void theSignedOutPageCanBeReplaced()
    {
        fixture.signedOutStore();
        MainWindow &window = fixture.openWindow();
        QPointer<QWidget> placeholder = window.signedOutPage();
        auto *page = new QWidget;
        window.setSignedOutPage(page);
        QTRY_VERIFY(!placeholder);
        QCOMPARE(currentPage(window), page);
    }

    // Signing in shows the list at once and signing out brings the page
    // back; the window's own state lives through both.
    void signingInAndOutKeepsTheWindowsState()
    {
        fixture.service->setToken(wellFormedToken);
        Store &store = fixture.signedOutStore();
        MainWindow &window = fixture.openWindow();
        window.state().setPaneOpen(false);
        window.state().setAiTab(AIPaneTab::Tune);

        QVERIFY(*finish(store.connectWithToken(wellFormedToken)).value);
        QCOMPARE(currentPage(window), window.connectedPage());
        QVERIFY(window.dialogs());
        QCOMPARE(window.windowTitle(), u"Orvella — Nothing due"_s);
        // A sign-in asks again whether the account has been welcomed.
        QTRY_COMPARE(requestsTo(*fixture.service, u"GET"_s, onboarded), 1);

        finish(store.disconnectAccount());
        QCOMPARE(currentPage(window), window.signedOutPage());
        QVERIFY(!window.dialogs());
        QCOMPARE(window.windowTitle(), u"Orvella"_s);
        QVERIFY(!window.state().paneOpen());
        QCOMPARE(window.state().aiTab(), AIPaneTab::Tune);
    }

    void theTitleCountsWhatIsDue()
    {
        // The still clock reads 14 March 2026 in the tests' time zone.
        StandInList &list = fixture.service->list();
        list.seedItem({{u"title"_s, u"Today"_s}, {u"due"_s, u"2026-03-14"_s}});
        list.seedItem({{u"title"_s, u"Late"_s}, {u"due"_s, u"2026-03-10"_s}});
        list.seedItem({{u"title"_s, u"Tomorrow"_s}, {u"due"_s, u"2026-03-15"_s}});
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        QCOMPARE(window.windowTitle(), u"Orvella — 2 due now \u00B7 1 late"_s);

        finish(store.toggle(*itemNamed(store, u"Late"_s)));
        QCOMPARE(window.windowTitle(), u"Orvella — 1 due now"_s);
        finish(store.toggle(*itemNamed(store, u"Today"_s)));
        QCOMPARE(window.windowTitle(), u"Orvella — Nothing due"_s);
    }

    void theWelcomeSheetStaysUntilItsOwnButton()
    {
        fixture.service->account().onboarded = false;
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        WelcomeSheet *sheet = window.welcomeSheet();
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(store.needsWelcome(), std::optional(true));

        // Centred over the window, and still when the window is placed
        // after the sheet has opened (as on the first launch).
        const auto centredOver = [sheet, &window] {
            const QPoint off = sheet->frameGeometry().center() - window.frameGeometry().center();
            return qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1;
        };
        QTRY_VERIFY(centredOver());
        window.move(window.pos() + QPoint(37, 23));
        QTRY_VERIFY(centredOver());

        QTest::keyClick(sheet, Qt::Key_Escape);
        sheet->close();
        sheet->reject();
        QVERIFY(sheet->isVisible());

        // The sheet goes at the press, long before the service has answered.
        fixture.service->script(u"POST"_s, onboarded, StandInScript::delayBy(2s));
        sheet->view()->button()->click();
        QVERIFY(!sheet->isVisible());
        QCOMPARE(store.needsWelcome(), std::optional(false));
        QTRY_COMPARE(requestsTo(*fixture.service, u"POST"_s, onboarded), 1);
        QVERIFY(!fixture.service->account().onboarded);
        QTRY_VERIFY(fixture.service->account().onboarded);
        QVERIFY(!sheet->isVisible());
    }

    void noSheetUnlessTheServiceSaysSo_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("welcomed");
        QTest::newRow("welcomed") << true << true;
        QTest::newRow("no answer") << false << false;
    }

    void noSheetUnlessTheServiceSaysSo()
    {
        QFETCH(bool, reachable);
        QFETCH(bool, welcomed);
        fixture.service->account().onboarded = welcomed;
        if (!reachable)
            fixture.service->script(u"GET"_s, onboarded, StandInScript::drop());
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow(MainWindow::defaultSize, reachable);
        // A GET dropped on a reused connection may be sent once more by Qt's
        // network layer itself; what matters is that none was answered.
        QTRY_VERIFY(requestsTo(*fixture.service, u"GET"_s, onboarded) >= 1);
        QVERIFY(requestsSettled(fixture));
        QCOMPARE(store.needsWelcome(), reachable ? std::optional(false) : std::nullopt);
        QVERIFY(!window.welcomeSheet()->isVisible());
    }

    // The window goes while the welcome check waits on the service.
    void closingTheWindowMidRequest()
    {
        fixture.service->account().onboarded = false;
        fixture.service->script(u"GET"_s, onboarded, StandInScript::delayBy(300ms));
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow(MainWindow::defaultSize, false);
        QTRY_COMPARE(requestsTo(*fixture.service, u"GET"_s, onboarded), 1);
        window.close();
        QTRY_VERIFY(!fixture.window);
        QTRY_COMPARE(store.needsWelcome(), std::optional(true));
    }
};

ORVELLA_TEST_MAIN(TestMainWindowGate)
#include "tst_mainwindowgate.moc"
