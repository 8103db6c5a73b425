// The signed-out window with the program's own link opener, against the two
// ways the desktop opens a browser: the portal's OpenURI on a message bus of
// the test's own, and the launcher program found first on PATH. A browser
// that could not be opened is said on the sign-in page, not left "Signing in…".

#include "mainwindowtesting.h"
#include "app/account/tokensetupview.h"
#include "app/context/alertdialog.h"
#include "kit/pills/linkchip.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "platform/linkopener.h"
#include "privatebus.h"
#include "testenvironment.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

const QString portalName = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString noBrowserLine = u"No web browser could be opened to sign in. Set a default browser and try again."_s;

// The desktop portal's link opening, answering as told.
class FakeOpenUriPortal
    : public QObject
    , protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.OpenURI")

public:
    enum class Answer { Error, Opened, Failed };
    Answer answer = Answer::Opened;
    QStringList asked;

public Q_SLOTS:
    QDBusObjectPath OpenURI(const QString &parentWindow, const QString &uri, const QVariantMap &options)
    {
        Q_UNUSED(parentWindow);
        asked << uri;
        if (answer == Answer::Error) {
            sendErrorReply(u"org.freedesktop.portal.Error.Failed"_s, u"No application handles this link"_s);
            return {};
        }
        QString sender = message().service().mid(1);
        sender.replace(u'.', u'_');
        const QString request =
            u"%1/request/%2/%3"_s.arg(portalPath, sender, options.value(u"handle_token"_s).toString());
        // The request's answer follows the call's reply, as the real portal sends them.
        const uint response = answer == Answer::Opened ? 0 : 2;
        QDBusConnection bus = connection();
        QTimer::singleShot(0, this, [bus, request, response]() mutable {
            QDBusMessage signal =
                QDBusMessage::createSignal(request, u"org.freedesktop.portal.Request"_s, u"Response"_s);
            signal << response << QVariantMap {};
            bus.send(signal);
        });
        return QDBusObjectPath(request);
    }
};

// A launcher program of the test's own, first on PATH.
struct FakeLauncher
{
    QTemporaryDir folder;
    QByteArray savedPath = qgetenv("PATH");

    bool install(int exitStatus)
    {
        QFile script(folder.filePath(u"xdg-open"_s));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write("#!/bin/sh\n"
                     "printf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
        if (exitStatus != 0)
            script.write("echo \"xdg-open: no method available for opening '$1'\" >&2\n");
        script.write("exit " + QByteArray::number(exitStatus) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(folder.path()) + ':' + savedPath);
        return true;
    }
    QStringList opened() const
    {
        QFile file(folder.filePath(u"opened"_s));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    ~FakeLauncher() { qputenv("PATH", savedPath); }
};

} // namespace

Q_DECLARE_METATYPE(FakeOpenUriPortal::Answer)

class TestSignInBrowser : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;
    PrivateBus bus;
    int connections = 0;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;
    std::unique_ptr<DesktopLinkOpener> opener;

    QDBusConnection connect(const QString &role)
    {
        return QDBusConnection::connectToBus(bus.address(), role + QString::number(++connections));
    }

    // The window as the program builds it, opening links as the program does.
    MainWindow &buildWindow(QDBusConnection appBus)
    {
        opener = std::make_unique<DesktopLinkOpener>(appBus);
        const AppContext context {*fixture.store,
                                  fixture.store->listView(),
                                  *fixture.router,
                                  *fixture.preferences,
                                  *fixture.clients,
                                  fixture.clock,
                                  *opener,
                                  *fixture.motion,
                                  fixture.appearance,
                                  fixture.callbacks};
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        built = qobject_cast<MainWindow *>(createMainWindow(context, *snapshot));
        built->resize(MainWindow::defaultSize);
        built->show();
        if (!QTest::qWaitForWindowExposed(built))
            qFatal("the main window did not show");
        return *built;
    }

    // The signed-out window's sign-in page.
    TokenSetupView &signInPage(QDBusConnection appBus)
    {
        buildWindow(std::move(appBus));
        auto *page = qobject_cast<TokenSetupView *>(built->signedOutPage());
        if (!page)
            qFatal("no sign-in page");
        return *page;
    }

    static void expectNoBrowserLine(TokenSetupView &page)
    {
        QTRY_COMPARE(page.failure(), std::optional(noBrowserLine));
        QVERIFY(!page.isBusy());
        QVERIFY(page.failureLine()->isVisibleTo(&page));
        QCOMPARE(page.failureLine()->text(), noBrowserLine);
        QVERIFY(page.appleButton()->isEnabled());
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!bus.start())
            QSKIP("dbus-daemon is not available");
    }
    void init()
    {
        QVERIFY(fixture.prepare(false));
        fixture.service->list().seedItem(
            {{u"title"_s, u"Book the venue"_s},
             {u"links"_s, QJsonArray {QJsonObject {{u"label"_s, u"Venues"_s},
                                                    {u"url"_s, u"https://example.com/venues"_s}}}}});
        if (QByteArray(QTest::currentTestFunction()).startsWith("aLinkChip"))
            fixture.signedInStore();
        else
            fixture.signedOutStore();
    }
    void cleanup()
    {
        fixture.window = built;
        fixture.finishWindow();
        built = nullptr;
        snapshot.reset();
        opener.reset();
    }

    // No portal runs: the launcher's exit status decides.
    void withoutPortalTheLaunchersStatusIsHeard_data()
    {
        QTest::addColumn<int>("exitStatus");
        QTest::newRow("the launcher finds no browser") << 3;
        QTest::newRow("the launcher hands the page on") << 0;
    }

    void withoutPortalTheLaunchersStatusIsHeard()
    {
        QFETCH(int, exitStatus);
        FakeLauncher launcher;
        QVERIFY(launcher.install(exitStatus));
        TokenSetupView &page = signInPage(connect(u"app"_s));
        page.appleButton()->click();
        QTRY_COMPARE(launcher.opened().size(), 1);
        QVERIFY(launcher.opened().first().contains(u"auth/app/start"_s));
        if (exitStatus != 0) {
            expectNoBrowserLine(page);
            return;
        }
        // The browser has the page: the sign-in waits for it, saying nothing.
        QTest::qWait(200);
        QVERIFY(page.isBusy());
        QCOMPARE(page.failure(), std::nullopt);
        page.cancelButton()->click();
        QTRY_VERIFY(!page.isBusy());
    }

    // A link chip of the editor whose link no browser takes says so in the
    // window, rather than doing nothing; one that opens says nothing.
    void aLinkChipThatOpensNothingSaysSo_data()
    {
        QTest::addColumn<int>("exitStatus");
        QTest::newRow("no browser") << 3;
        QTest::newRow("opened") << 0;
    }

    void aLinkChipThatOpensNothingSaysSo()
    {
        QFETCH(int, exitStatus);
        FakeLauncher launcher;
        QVERIFY(launcher.install(exitStatus));
        // No message bus: the launcher is the way.
        MainWindow &window = buildWindow(QDBusConnection(u"no bus"_s));
        Store &store = *fixture.store;
        store.listView().setSelection(itemNamed(store, u"Book the venue"_s)->id());
        LinkChip *chip = nullptr;
        QTRY_VERIFY((chip = window.findChild<LinkChip *>()) && chip->isVisible());
        QTest::mouseClick(chip, Qt::LeftButton);
        QTRY_COMPARE(launcher.opened(), QStringList {u"https://example.com/venues"_s});
        if (exitStatus == 0) {
            QTest::qWait(200);
            QVERIFY(!window.findChild<AlertDialog *>(u"noBrowser"_s));
            return;
        }
        AlertDialog *alert = nullptr;
        QTRY_VERIFY((alert = window.findChild<AlertDialog *>(u"noBrowser"_s)) && alert->isVisible());
        QCOMPARE(alert->title(), u"No web browser could be opened"_s);
        QCOMPARE(alert->message(), u"Set a default browser and try again."_s);
        // A second click while it shows adds no second alert.
        QTest::mouseClick(chip, Qt::LeftButton);
        QTRY_COMPARE(launcher.opened().size(), 2);
        QTest::qWait(200);
        QCOMPARE(window.findChildren<AlertDialog *>(u"noBrowser"_s).size(), 1);
        alert->close();
    }

    // A portal runs: its answer decides, and the launcher is not tried.
    void thePortalsAnswerIsHeard_data()
    {
        QTest::addColumn<FakeOpenUriPortal::Answer>("answer");
        QTest::newRow("the call is refused") << FakeOpenUriPortal::Answer::Error;
        QTest::newRow("the request fails") << FakeOpenUriPortal::Answer::Failed;
        QTest::newRow("the page is opened") << FakeOpenUriPortal::Answer::Opened;
    }

    void thePortalsAnswerIsHeard()
    {
        QFETCH(FakeOpenUriPortal::Answer, answer);
        FakeLauncher launcher;
        QVERIFY(launcher.install(0));
        FakeOpenUriPortal portal;
        portal.answer = answer;
        QDBusConnection portalBus = connect(u"portal"_s);
        QVERIFY(portalBus.registerService(portalName));
        QVERIFY(portalBus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots));
        const auto unpublish = qScopeGuard([&portalBus] {
            portalBus.unregisterObject(portalPath);
            portalBus.unregisterService(portalName);
            QDBusConnection::disconnectFromBus(portalBus.name());
        });

        TokenSetupView &page = signInPage(connect(u"app"_s));
        page.googleButton()->click();
        QTRY_COMPARE(portal.asked.size(), 1);
        QVERIFY(portal.asked.first().contains(u"auth/app/start"_s));
        if (answer == FakeOpenUriPortal::Answer::Opened) {
            QTest::qWait(200);
            QVERIFY(page.isBusy());
            QCOMPARE(page.failure(), std::nullopt);
            page.cancelButton()->click();
            QTRY_VERIFY(!page.isBusy());
        } else {
            expectNoBrowserLine(page);
        }
        QVERIFY(launcher.opened().isEmpty());
    }
};

ORVELLA_TEST_MAIN(TestSignInBrowser)
#include "tst_signinbrowser.moc"
