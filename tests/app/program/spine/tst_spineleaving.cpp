// Every way out of the signed-in program asks first about an edit the user
// has typed and not saved, through the program the composition root builds:
// File › Quit, the tray's Quit, closing the last window, the settings'
// Disconnect and signing this computer out from Connections. Save lets the
// edit reach the service (a sign-out only once the service has it; a quit
// leaves it on disk on its way), Discard leaves without it, Cancel stays
// with the edit still typed.

#include "app/account/connectionswindow.h"
#include "app/account/settingsaccount.h"
#include "app/account/settingswindow.h"
#include "app/context/alertdialog.h"
#include "app/editing/itemdetail.h"
#include "app/editing/plaintextfield.h"
#include "app/program/orvellaapp.h"
#include "app/window/detailcolumn.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemlistview.h"
#include "app/window/mainwindow.h"
#include "fakeconnectivitymonitor.h"
#include "faketrayhost.h"
#include "mainwindowtesting.h"
#include "store/offlinedisk.h"
#include "store/store.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QAction>
#include <QCoroTask>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

enum class Road { FileQuit, TrayQuit, LastWindowClosed, SettingsDisconnect, ConnectionsSignOut };
enum class Answer { Save, Discard, Cancel };

bool signsOut(Road road)
{
    return road == Road::SettingsDisconnect || road == Road::ConnectionsSignOut;
}

QWidget *shownQuestion()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == u"unsavedEditQuestion"_s && top->isVisible())
            return top;
    return nullptr;
}

QPushButton *buttonNamed(const QWidget &box, const QString &text)
{
    for (QPushButton *button : box.findChildren<QPushButton *>())
        if (button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

QAction *actionNamed(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *action : actions)
        if (action->text() == text)
            return action;
    return nullptr;
}

// The tray's own menu: the one menu of the program that no window holds.
QMenu *trayMenu()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(top); menu && !menu->parentWidget() &&
            actionNamed(menu->actions(), u"Quit"_s))
            return menu;
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(Answer)

class TestSpineLeaving : public QObject
{
    Q_OBJECT

    WindowFixture fixture;
    std::unique_ptr<OrvellaApp> app;
    FakeTrayHost trayHost;
    std::unique_ptr<NetworkSession> session;
    int quits = 0;
    // Whether, when the program was told to quit, the typed title was on
    // the service or owed on disk.
    std::optional<bool> editKeptAtQuit;
    QString typedTitle;

    void startApp(bool tray)
    {
        trayHost.setPresent(tray);
        session = std::make_unique<NetworkSession>([this] { return fixture.session.get(); });
        app = std::make_unique<OrvellaApp>(PlatformServices {
            .session = *session,
            .secrets = fixture.secrets,
            .keyringService = fixture.keychain->service(),
            .baseURL = fixture.service->baseURL(),
            .settings = *fixture.settings,
            .loginItem = fixture.loginItem,
            .desktopAppearance = fixture.appearance,
            .clock = fixture.clock,
            .links = fixture.links,
            .dataDirectory = dataDirectory(),
            .makeConnectivityMonitor = [] { return std::make_unique<FakeConnectivityMonitor>(); },
            .trayHost = trayHost,
            .quit =
                [this] {
                    ++quits;
                    if (!editKeptAtQuit)
                        editKeptAtQuit = onTheService(typedTitle) || owedOnDisk(typedTitle);
                },
            .canLeaveTaskbar = true,
            .timeZone = [] { return u"Europe/Paris"_s; },
            .makeNotifier = {},
        });
        QSignalSpy started(app.get(), &OrvellaApp::started);
        app->start();
        QTRY_COMPARE(started.size(), 1);
    }

    QString dataDirectory() const { return fixture.folder->filePath(u"data"_s); }
    MainWindow *window() const { return qobject_cast<MainWindow *>(app->mainWindow()); }
    Store &store() { return app->context().store; }

    bool onTheService(const QString &title) const
    {
        const QList<QJsonObject> &items = fixture.service->list().items();
        return std::any_of(items.cbegin(), items.cend(),
                           [&](const QJsonObject &item) { return item.value(u"title"_s).toString() == title; });
    }
    // The edit is in the offline folder, queued or marked as sent.
    bool owedOnDisk(const QString &title) const
    {
        const std::optional<OfflineSnapshot> kept = OfflineDisk(dataDirectory()).load();
        if (!kept)
            return false;
        QList<PendingOp> owed = kept->queue;
        if (kept->inFlight) {
            for (const SentEdit &sent : *kept->inFlight)
                owed += sent.op;
        }
        return std::any_of(owed.cbegin(), owed.cend(), [&](const PendingOp &op) {
            const auto *update = std::get_if<PendingOp::Update>(&op.value);
            return update && update->title == title;
        });
    }

    // The editor on "Buy milk", chosen with a click on its row, with
    // " today" typed at the end of its title, as a user does.
    ItemDetail *editing()
    {
        MainWindow *main = window();
        if (!main || !QTest::qWaitFor([&] { return itemNamed(store(), u"Buy milk"_s).has_value(); }))
            return nullptr;
        const QString id = itemNamed(store(), u"Buy milk"_s)->id();
        auto *column = main->findChild<ItemListColumn *>();
        ItemListView *list = column->listView();
        const QRect row = list->visualRect(column->model()->index(column->model()->rowOf(id)));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        ItemDetail *editor = nullptr;
        if (!QTest::qWaitFor([&] {
                editor = main->findChild<DetailColumn *>()->itemDetail();
                return editor && editor->isVisible() && editor->item() && editor->item()->id() == id;
            }))
            return nullptr;
        auto *title = editor->findChild<PlainTextField *>(u"title"_s);
        title->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(title, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(title, u" today"_s);
        return editor->isDirty() ? editor : nullptr;
    }

    qsizetype updatesSent() const
    {
        const QList<RecordedRequest> &requests = fixture.service->requests();
        return std::count_if(requests.cbegin(), requests.cend(),
                             [](const RecordedRequest &request) { return request.procedure() == u"updateItem"_s; });
    }

    static QString titleShown(const ItemDetail &editor)
    {
        return editor.findChild<PlainTextField *>(u"title"_s)->text();
    }

    // Takes `road` out of the program, as far as the user goes before anything is asked.
    void leaveBy(Road road)
    {
        MainWindow *main = window();
        QVERIFY(main);
        switch (road) {
        case Road::FileQuit: {
            QAction *quit = nullptr;
            for (QMenu *menu : main->menuBar()->findChildren<QMenu *>())
                if (!quit)
                    quit = actionNamed(menu->actions(), u"Quit"_s);
            QVERIFY(quit);
            quit->trigger();
            break;
        }
        case Road::TrayQuit: {
            QMenu *menu = trayMenu();
            QVERIFY(menu);
            actionNamed(menu->actions(), u"Quit"_s)->trigger();
            break;
        }
        case Road::LastWindowClosed:
            main->close();
            break;
        case Road::SettingsDisconnect: {
            QAction *open = nullptr;
            for (QMenu *menu : main->menuBar()->findChildren<QMenu *>())
                if (!open)
                    open = actionNamed(menu->actions(), u"Settings…"_s);
            QVERIFY(open);
            open->trigger();
            SettingsWindow *settings = nullptr;
            QTRY_VERIFY([&] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (auto *found = qobject_cast<SettingsWindow *>(top); found && found->isVisible())
                        settings = found;
                return settings != nullptr;
            }());
            AccountSettingsTab *account = settings->account();
            QTRY_VERIFY(account->disconnectButton()->isEnabled());
            account->disconnectButton()->click();
            QTRY_VERIFY(account->disconnectDialog() && account->disconnectDialog()->isVisible());
            QPushButton *disconnect = buttonNamed(*account->disconnectDialog(), u"Disconnect"_s);
            QVERIFY(disconnect);
            QTest::mouseClick(disconnect, Qt::LeftButton);
            break;
        }
        case Road::ConnectionsSignOut: {
            app->context().router.askFor(PaneScreen::Connections);
            ConnectionsWindow *pane = nullptr;
            QTRY_VERIFY((pane = main->findChild<ConnectionsWindow *>()) && pane->isVisible());
            const auto thisComputer = [pane]() -> std::optional<TokenInfo> {
                for (const TokenInfo &token : pane->devices())
                    if (token.current)
                        return token;
                return std::nullopt;
            };
            QTRY_VERIFY(thisComputer());
            pane->confirmRevoke(*thisComputer());
            QTRY_VERIFY(pane->revokeDialog() && pane->revokeDialog()->isVisible());
            QPushButton *signOut = buttonNamed(*pane->revokeDialog(), u"Sign out"_s);
            QVERIFY(signOut);
            QTest::mouseClick(signOut, Qt::LeftButton);
            break;
        }
        }
    }

    // The way out has been taken to its end: the program quit or signed out.
    bool left(Road road)
    {
        return signsOut(road) ? !store().hasToken() : quits == 1;
    }

    static void addSignOutRoads()
    {
        QTest::addColumn<Road>("road");
        QTest::newRow("Settings › Disconnect") << Road::SettingsDisconnect;
        QTest::newRow("Connections' sign-out") << Road::ConnectionsSignOut;
    }

    // Signs out by `road` with the title edited, the service answering the
    // save by `script`, and answers the question with Save: the editor.
    ItemDetail *saveOnSigningOut(Road road, StandInScript script)
    {
        startApp(false);
        ItemDetail *editor = editing();
        if (!editor) {
            QTest::qFail("no editor", __FILE__, __LINE__);
            return nullptr;
        }
        if (!requestsSettled(fixture)) {
            QTest::qFail("requests still running before the sign-out", __FILE__, __LINE__);
            return nullptr;
        }
        fixture.service->scriptProcedure(u"updateItem"_s, std::move(script));
        leaveBy(road);
        if (QTest::currentTestFailed())
            return nullptr;
        if (!QTest::qWaitFor([] { return shownQuestion() != nullptr; }, orvella::testsupport::patienceMs)) {
            QTest::qFail("no question about the unsaved edit", __FILE__, __LINE__);
            return nullptr;
        }
        QTest::mouseClick(shownQuestion()->findChild<QPushButton *>(u"saveAndLeave"_s), Qt::LeftButton);
        return editor;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow());
        // A returning user: no welcome sheet over the window.
        fixture.service->account().onboarded = true;
        fixture.service->list().seedItem({{u"title"_s, u"Buy milk"_s}});
        quits = 0;
        editKeptAtQuit.reset();
        typedTitle = u"Buy milk today"_s;
    }

    void cleanup()
    {
        QVERIFY(requestsSettled(fixture));
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *alert = qobject_cast<AlertDialog *>(top); alert && alert->isVisible())
                alert->reject();
        app.reset();
        session.reset();
        fixture.stopWindow();
    }

    void everyWayOutAsksAboutAnUnsavedEdit_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<Answer>("answer");
        const std::pair<const char *, Road> roads[] = {
            {"File › Quit", Road::FileQuit},
            {"the tray's Quit", Road::TrayQuit},
            {"the last window closed", Road::LastWindowClosed},
            {"Settings › Disconnect", Road::SettingsDisconnect},
            {"Connections' sign-out", Road::ConnectionsSignOut},
        };
        const std::pair<const char *, Answer> answers[] = {
            {"Save", Answer::Save}, {"Discard", Answer::Discard}, {"Cancel", Answer::Cancel}};
        for (const auto &[roadName, road] : roads)
            for (const auto &[answerName, answer] : answers)
                QTest::addRow("%s, %s", roadName, answerName) << road << answer;
    }
    void everyWayOutAsksAboutAnUnsavedEdit()
    {
        QFETCH(Road, road);
        QFETCH(Answer, answer);
        // With a tray, closing the window keeps the program there: only the
        // tray's own Quit needs one.
        startApp(road == Road::TrayQuit);
        ItemDetail *editor = editing();
        QVERIFY(editor);
        QVERIFY(requestsSettled(fixture));
        fixture.service->clearRequests();

        leaveBy(road);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(shownQuestion());
        QWidget *question = shownQuestion();
        QCOMPARE(question->findChild<QLabel *>(u"title"_s)->text(),
                 signsOut(road) ? u"Save your edit of \u201CBuy milk\u201D before signing out?"_s
                                : u"Save your edit of \u201CBuy milk\u201D before quitting?"_s);
        QVERIFY(window()->isVisible());
        QCOMPARE(quits, 0);
        QVERIFY(store().hasToken());
        QCOMPARE(updatesSent(), 0);

        const char *button = answer == Answer::Save ? "saveAndLeave"
            : answer == Answer::Discard            ? "discardAndLeave"
                                                   : "stay";
        QTest::mouseClick(question->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
        QTRY_VERIFY(!shownQuestion());

        switch (answer) {
        case Answer::Save:
            QTRY_VERIFY(left(road));
            QVERIFY(requestsSettled(fixture));
            // A sign-out went only once the service had the edit; a quit
            // found it on its way, on the service or owed on disk.
            QVERIFY(onTheService(typedTitle));
            if (!signsOut(road))
                QCOMPARE(editKeptAtQuit, std::optional(true));
            break;
        case Answer::Discard:
            QTRY_VERIFY(left(road));
            QVERIFY(requestsSettled(fixture));
            QCOMPARE(updatesSent(), 0);
            QVERIFY(onTheService(u"Buy milk"_s));
            break;
        case Answer::Cancel: {
            QVERIFY(requestsSettled(fixture));
            QCOMPARE(quits, 0);
            QVERIFY(store().hasToken());
            QVERIFY(!onTheService(typedTitle));
            QVERIFY(window()->isVisible());
            DetailColumn *column = window()->findChild<DetailColumn *>();
            // The connections pane stays where the user left it, over the editor.
            if (road == Road::ConnectionsSignOut) {
                QVERIFY(column->findChild<ConnectionsWindow *>());
                QTest::mouseClick(column->backButton(), Qt::LeftButton);
            }
            QTRY_COMPARE(column->itemDetail(), editor);
            QVERIFY(editor->isVisible());
            QCOMPARE(titleShown(*editor), typedTitle);
            QVERIFY(editor->isDirty());
            // The road back: saved, the same way out asks nothing and goes.
            QTest::mouseClick(editor->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
            QTRY_VERIFY(onTheService(typedTitle));
            QTRY_VERIFY(!editor->isDirty());
            leaveBy(road);
            QTRY_VERIFY(left(road));
            QVERIFY(!shownQuestion());
            break;
        }
        }
    }

    // The service refuses the save asked for on signing out: the user stays
    // signed in, with the edit still typed and the refusal said.
    void aRefusedSaveOnSigningOutStaysSignedIn_data() { addSignOutRoads(); }
    void aRefusedSaveOnSigningOutStaysSignedIn()
    {
        QFETCH(Road, road);
        ItemDetail *editor =
            saveOnSigningOut(road, StandInScript::respond(StandInReply::error(400, u"Too long"_s)));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(store().lastError().has_value());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(store().hasToken());
        QVERIFY(fixture.service->tokens().accepts(fixture.service->token()));
        QVERIFY(onTheService(u"Buy milk"_s));
        QCOMPARE(titleShown(*editor), typedTitle);
        QVERIFY(editor->isDirty());
    }

    // The save asked for on signing out can only be queued (the connection
    // drops): signing out would forget it, so the user stays signed in and
    // is told; the edit reaches the service once it answers again.
    void aSaveOnlyQueuedOnSigningOutStaysSignedIn_data() { addSignOutRoads(); }
    void aSaveOnlyQueuedOnSigningOutStaysSignedIn()
    {
        QFETCH(Road, road);
        ItemDetail *editor = saveOnSigningOut(road, StandInScript::drop());
        if (QTest::currentTestFailed())
            return;
        const auto told = [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == u"editWaitsToBeSent"_s && top->isVisible())
                    return qobject_cast<AlertDialog *>(top);
            return static_cast<AlertDialog *>(nullptr);
        };
        QTRY_VERIFY(told());
        QCOMPARE(told()->findChild<QLabel *>(u"title"_s)->text(),
                 u"Your edit is saved on this computer but hasn't reached the service yet."_s);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(store().hasToken());
        QVERIFY(fixture.service->tokens().accepts(fixture.service->token()));
        QCOMPARE(store().queuedEdits(), 1);
        QVERIFY(!onTheService(typedTitle));
        QVERIFY(!editor->isDirty());

        // The road back: the service answers again and the queued edit
        // reaches it; the same way out then asks nothing and goes.
        told()->accept();
        fixture.service->clearScripts();
        QCoro::waitFor(store().sync());
        QTRY_VERIFY(onTheService(typedTitle));
        QTRY_COMPARE(store().queuedEdits(), 0);
        leaveBy(road);
        QTRY_VERIFY(left(road));
        QVERIFY(!shownQuestion());
    }
};

ORVELLA_TEST_MAIN(TestSpineLeaving)
#include "tst_spineleaving.moc"
