// Deleting from the main window and taking it back from the toast, against
// the stand-in: an offer only for a delete that stands while online, the
// toast gone at the press, and an offline Undo that says why it cannot.

#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/overlayholder.h"
#include "app/window/undotoast.h"
#include "app/window/windowoverlays.h"
#include "fakeconnectivitymonitor.h"
#include "kit/theme/helpstyle.h"
#include "mainwindowtesting.h"
#include "servicereach.h"
#include "store/undocenter.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QNetworkReply>
#include <QSignalSpy>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

int procedureCalls(const StandInService &service, const QString &procedure)
{
    int count = 0;
    for (const RecordedRequest &request : service.requestsTo(u"api/store"_s))
        count += request.procedure() == procedure;
    return count;
}

bool requestsOut(QNetworkAccessManager &session)
{
    const auto replies = session.findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    return std::any_of(replies.cbegin(), replies.cend(),
                       [](const QNetworkReply *reply) { return !reply->isFinished(); });
}

} // namespace

class TestMainWindowUndo : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;

    UndoToast &toast() { return *fixture.window->overlays()->toast(); }
    bool toastWanted() { return fixture.window->overlays()->toastHolder()->isWanted(); }
    void pressUndo() { toast().undoButton()->click(); }

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        fixture.finishWindow();
        snapshot.reset();
    }

    // The store's answer that the window's offer rests on.
    void aDeleteSaysWhetherItStands_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("call");
        QTest::addColumn<StandInScript>("script");
        QTest::addColumn<bool>("stands");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("queued");
        const StandInScript untouched = StandInScript::delayBy(0ms);
        const auto refuse = [](int status) {
            return StandInScript::respond(StandInReply::text(status, "no"));
        };
        QTest::newRow("accepted") << false << QString() << untouched << true << false << 0;
        QTest::newRow("offline: queued") << true << QString() << untouched << true << false << 1;
        QTest::newRow("unreachable: queued")
            << false << u"softDelete"_s << StandInScript::drop() << true << false << 1;
        QTest::newRow("refused") << false << u"softDelete"_s << refuse(500) << false << true << 0;
        QTest::newRow("token rejected") << false << u"softDelete"_s << refuse(401) << false << true << 0;
        QTest::newRow("over the limit") << false << u"softDelete"_s << refuse(402) << false << true << 0;
        QTest::newRow("accepted, reload refused") << false << u"load"_s << refuse(500) << true << false << 0;
    }

    void aDeleteSaysWhetherItStands()
    {
        QFETCH(bool, offline);
        QFETCH(QString, call);
        QFETCH(StandInScript, script);
        QFETCH(bool, stands);
        QFETCH(bool, shown);
        QFETCH(int, queued);
        Store &store = fixture.signedInStore();
        if (offline)
            QVERIFY(goOffline(fixture));
        if (!call.isEmpty())
            fixture.service->scriptProcedure(call, script);

        const auto result = finish(store.deleteItem(*itemNamed(store, u"Call Ana"_s)));
        QCOMPARE(*result.value, stands);
        QCOMPARE(itemNamed(store, u"Call Ana"_s).has_value(), shown);
        QCOMPARE(store.queuedEdits(), qint64(queued));
    }

    // A short offer is never cut, at any of the window's sizes, while the
    // toast comes in and once it rests.
    void aShortOfferIsNeverCut_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("moving");
        QTest::addRow("smallest") << QSize(860, 460) << false;
        QTest::addRow("default") << MainWindow::defaultSize << false;
        QTest::addRow("large") << QSize(1440, 900) << false;
        QTest::addRow("smallest, moving") << QSize(860, 460) << true;
        QTest::addRow("default, moving") << MainWindow::defaultSize << true;
    }

    void aShortOfferIsNeverCut()
    {
        QFETCH(QSize, size);
        QFETCH(bool, moving);
        fixture.appearance.setReduceMotion(!moving);
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow(size);
        window.deleteWithUndo(*itemNamed(store, u"Call Ana"_s));
        QTRY_VERIFY(toastWanted());
        const QFontMetrics metrics(systemFont(12));
        const auto room = [this] {
            const QRect capsule = toast().capsuleRect();
            return toast().undoButton()->geometry().left() - 12 - (capsule.left() + 14);
        };
        for (int frame = 0; frame < 12; ++frame) {
            QVERIFY2(room() >= metrics.horizontalAdvance(toast().message()),
                     qPrintable(u"%1 for %2"_s.arg(room()).arg(metrics.horizontalAdvance(toast().message()))));
            QVERIFY(toast().undoButton()->geometry().right() < toast().capsuleRect().right());
            QTest::qWait(25);
        }
    }

    void deleteThenUndoRestoresThroughTheService()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        window.deleteWithUndo(*itemNamed(store, u"Call Ana"_s));
        QVERIFY(!itemNamed(store, u"Call Ana"_s));
        QTRY_VERIFY(toastWanted());
        QCOMPARE(toast().message(), u"Deleted \u201CCall Ana\u201D"_s);
        QCOMPARE(procedureCalls(*fixture.service, u"softDelete"_s), 1);

        // The toast goes at the press, before the service has answered.
        fixture.service->scriptProcedure(u"restore"_s, StandInScript::delayBy(500ms));
        pressUndo();
        QVERIFY(!toastWanted());
        QCOMPARE(window.undo().offer(), std::nullopt);
        QTRY_COMPARE(procedureCalls(*fixture.service, u"restore"_s), 1);
        QVERIFY(!itemNamed(store, u"Call Ana"_s));
        QTRY_VERIFY(itemNamed(store, u"Call Ana"_s));
        QVERIFY(!toastWanted());
    }

    void aRefusedDeleteOffersNoUndo()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        fixture.service->scriptProcedure(u"softDelete"_s,
                                         StandInScript::respond(StandInReply::text(500, "no")));
        QSignalSpy offers(&window.undo(), &UndoCenter::offerChanged);
        window.deleteWithUndo(*itemNamed(store, u"Call Ana"_s));
        QTRY_VERIFY(itemNamed(store, u"Call Ana"_s));
        QTRY_VERIFY(store.lastError());
        QTest::qWait(20);
        QCOMPARE(offers.size(), 0);
        QVERIFY(!toastWanted());
    }

    void aDeleteQueuedOfflineOffersNoUndo()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        QVERIFY(goOffline(fixture));
        window.deleteWithUndo(*itemNamed(store, u"Call Ana"_s));
        QVERIFY(!itemNamed(store, u"Call Ana"_s));
        QTRY_COMPARE(store.queuedEdits(), 1);
        QTest::qWait(20);
        QCOMPARE(window.undo().offer(), std::nullopt);
        QVERIFY(!toastWanted());
    }

    // Offline, the toast goes at once and nothing is said, as online; the
    // press is not lost: the item comes back once the connection returns.
    void undoWhileOfflineRestoresOnceOnline()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        window.deleteWithUndo(*itemNamed(store, u"Call Ana"_s));
        QTRY_VERIFY(toastWanted());
        QVERIFY(goOffline(fixture));

        pressUndo();
        QVERIFY(!toastWanted());
        QCOMPARE(window.undo().offer(), std::nullopt);
        QCOMPARE(store.flash(), std::nullopt);
        QVERIFY(!window.overlays()->flashHolder()->isWanted());
        QTest::qWait(20);
        QCOMPARE(procedureCalls(*fixture.service, u"restore"_s), 0);
        QVERIFY(!itemNamed(store, u"Call Ana"_s));

        QVERIFY(comeBackOnline(fixture));
        QTRY_VERIFY(itemNamed(store, u"Call Ana"_s));
        QCOMPARE(procedureCalls(*fixture.service, u"restore"_s), 1);
        // The return itself is announced; the restore adds nothing after it.
        QCOMPARE(store.flash(), std::optional(u"Back online"_s));
        // Once is enough: going offline and back sends nothing more.
        QVERIFY(goOffline(fixture));
        QVERIFY(comeBackOnline(fixture));
        QTest::qWait(20);
        QCOMPARE(procedureCalls(*fixture.service, u"restore"_s), 1);
    }

    // An Undo kept for the connection is for the delete it was pressed on.
    // Here the item comes back while offline (that delete, replayed, is
    // refused) and the user deletes it again: once online, that later
    // delete stands.
    void anUndoKeptOfflineLeavesALaterDeleteStanding()
    {
        Store &store = fixture.signedInStore();
        auto monitor = std::make_unique<FakeConnectivityMonitor>();
        FakeConnectivityMonitor &network = *monitor;
        store.setConnectivityMonitor(std::move(monitor));
        store.startConnectivityMonitor();
        snapshot = std::make_unique<ListSnapshot>(store, fixture.clock);
        fixture.window = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        QVERIFY(fixture.window);
        MainWindow &window = *fixture.window;
        window.resize(MainWindow::defaultSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(store.needsWelcome().has_value());

        // A tick made offline whose replay fails once stays queued while
        // online, so the delete of its item goes behind it, and is offered.
        QVERIFY(goOffline(fixture));
        finish(store.toggle(*itemNamed(store, u"Call Ana"_s)));
        fixture.service->scriptProcedure(u"setItemStatus"_s,
                                         StandInScript::respond(StandInReply::text(503, "busy")).once());
        QVERIFY(comeBackOnline(fixture));
        QCOMPARE(store.queuedEdits(), 1);
        const QString id = itemNamed(store, u"Call Ana"_s)->id();
        window.deleteWithUndo(*itemNamed(store, u"Call Ana"_s));
        QTRY_VERIFY(toastWanted());
        window.undo().hold();

        // The next sync sends the tick, then the delete, held at the service.
        fixture.service->scriptProcedure(u"softDelete"_s, StandInScript::hold().once());
        const auto replaying = running(store.sync());
        QTRY_COMPARE(fixture.service->heldRequests().size(), 1);
        QCOMPARE(fixture.service->heldRequests().constFirst().procedure(), u"softDelete"_s);

        // The network goes; the Undo pressed now waits for it.
        network.report(false);
        QTRY_VERIFY(store.isOffline());
        pressUndo();
        QVERIFY(!toastWanted());

        // The service refuses the delete, and the reload after it is lost:
        // the item is back on the screen, the list still offline.
        fixture.service->scriptProcedure(u"load"_s, StandInScript::drop().once());
        fixture.service->release(0, StandInService::Release::Refuse);
        QTRY_VERIFY(replaying->done);
        QVERIFY(itemNamed(store, u"Call Ana"_s));
        QVERIFY(store.isOffline());

        // Deleted again, and the list back online.
        window.deleteWithUndo(*itemNamed(store, u"Call Ana"_s));
        QVERIFY(!itemNamed(store, u"Call Ana"_s));
        network.report(true);
        QTRY_VERIFY(!store.isOffline() && !StoreTestAccess::syncRunning(store) &&
                    !requestsOut(*fixture.session));

        QVERIFY(fixture.service->list().item(id)->value(u"deleted_at"_s).isString());
        QVERIFY(!itemNamed(store, u"Call Ana"_s));
        QCOMPARE(procedureCalls(*fixture.service, u"softDelete"_s), 2);
        QCOMPARE(procedureCalls(*fixture.service, u"restore"_s), 0);
        QCOMPARE(store.queuedEdits(), 0);
    }

    void anotherOfferIsTakenByItsOwnRevert()
    {
        fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        int reverts = 0;
        window.undo().propose(u"Deleted \u201CThe whole long title\u201D"_s, [&reverts]() -> QCoro::Task<> {
            ++reverts;
            co_return;
        });
        QTRY_VERIFY(toastWanted());
        QCOMPARE(toast().message(), u"Deleted \u201CThe whole long title\u201D"_s);
        pressUndo();
        pressUndo();
        QTRY_COMPARE(reverts, 1);
        QVERIFY(!toastWanted());
    }

    void aLaterDeleteReplacesTheOffer()
    {
        const QString longTitle = QString(30, u'a') + QString(30, u'b');
        fixture.service->list().seedItem({{u"title"_s, longTitle}});
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        window.deleteWithUndo(*itemNamed(store, u"Call Ana"_s));
        QTRY_VERIFY(toastWanted());
        window.deleteWithUndo(*itemNamed(store, longTitle));
        QTRY_COMPARE(toast().message(),
                     u"Deleted \u201C"_s + QString(30, u'a') + QString(17, u'b') + u"…\u201D"_s);

        const QString longId = std::get<UndoCenter::Deleted>(*window.undo().offer()).id;
        pressUndo();
        QTRY_COMPARE(procedureCalls(*fixture.service, u"restore"_s), 1);
        QTRY_VERIFY(itemNamed(store, longTitle));
        QVERIFY(!itemNamed(store, u"Call Ana"_s));
        QCOMPARE(fixture.service->requestsTo(u"api/store"_s).constLast().procedure(), u"load"_s);
        QVERIFY(store.item(longId));
    }

    // The window goes while the delete waits on the service: the delete runs
    // to its end and nothing is offered.
    void closingTheWindowMidDelete()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        fixture.service->scriptProcedure(u"softDelete"_s, StandInScript::delayBy(300ms));
        window.deleteWithUndo(*itemNamed(store, u"Call Ana"_s));
        QTRY_COMPARE(procedureCalls(*fixture.service, u"softDelete"_s), 1);
        window.close();
        QTRY_VERIFY(!fixture.window);
        QTRY_COMPARE(procedureCalls(*fixture.service, u"load"_s), 1);
        QTest::qWait(50);
        QVERIFY(!itemNamed(store, u"Call Ana"_s));
        QVERIFY(fixture.service->list().item(u"i-2"_s)->value(u"deleted_at"_s).isString());
    }
};

ORVELLA_TEST_MAIN(TestMainWindowUndo)
#include "tst_mainwindowundo.moc"
