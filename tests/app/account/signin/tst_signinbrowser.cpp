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
#include "waylandtesting.h"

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
    // Error refuses the D-Bus call itself. Failed and Opened both accept it and differ only in the
    // later Response signal, which carries 2 or 0.
    enum class Answer { Error, Opened, Failed };
    Answer answer = Answer::Opened;
    // The three lists grow together, one entry for each call, so the same index in each describes
    // the same call. They are filled before the answer is chosen, so refused calls are recorded
    // too.
    QStringList asked;
    QStringList parents;
    QList<QVariantMap> optionsGiven;

public Q_SLOTS:
    // ExportAllSlots publishes this slot on the bus. Its name and parameter types form the D-Bus
    // signature a caller must match, so changing either makes the call miss.
    QDBusObjectPath OpenURI(const QString &parentWindow, const QString &uri, const QVariantMap &options)
    {
        asked << uri;
        parents << parentWindow;
        optionsGiven << options;
        if (answer == Answer::Error) {
            // The error reply takes the place of the normal one, so the empty object path returned
            // below is not sent.
            sendErrorReply(u"org.freedesktop.portal.Error.Failed"_s, u"No application handles this link"_s);
            return {};
        }
        // The request path is built from the caller's unique bus name and its own token, so a
        // caller can work it out and listen before it calls. With the name ":1.42" and the token
        // "t7", mid(1) and the replacement give "1_42", and the path ends in "/request/1_42/t7".
        QString sender = message().service().mid(1);
        sender.replace(u'.', u'_');
        const QString request =
            u"%1/request/%2/%3"_s.arg(portalPath, sender, options.value(u"handle_token"_s).toString());
        // The request's answer follows the call's reply, as the real portal sends them.
        const uint response = answer == Answer::Opened ? 0 : 2;
        // connection() may only be used while the D-Bus call is being handled, so the lambda keeps
        // its own copy for the signal sent afterwards.
        QDBusConnection bus = connection();
        // A zero timer runs once control is back in the event loop, after the slot has returned
        // its path. Naming this as context drops the signal if the portal is destroyed first.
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
    // The folder holds the script and its two logs and is deleted with the object, so each
    // launcher starts with nothing recorded.
    QTemporaryDir folder;
    // Read when the object is made, before install() changes the variable, so the destructor can
    // put the old value back.
    QByteArray savedPath = qgetenv("PATH");

    bool install(int exitStatus)
    {
        QFile script(folder.filePath(u"xdg-open"_s));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        // Each run appends one line to "opened" and one to "tokens", next to the script itself.
        // Both are written before the exit, so a launch that then fails is still recorded. An
        // unset variable is written as empty text.
        script.write("#!/bin/sh\n"
                     "printf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n"
                     "printf '%s %s\\n' \"${XDG_ACTIVATION_TOKEN:-}\" \"${DESKTOP_STARTUP_ID:-}\" "
                     ">> \"$(dirname \"$0\")/tokens\"\n");
        if (exitStatus != 0)
            script.write("echo \"xdg-open: no method available for opening '$1'\" >&2\n");
        script.write("exit " + QByteArray::number(exitStatus) + "\n");
        // The file is closed before anything can run it: the text has to reach the disk, and Linux
        // can refuse to execute a file still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The folder goes in front of the old PATH, not in its place, because the script still
        // needs dirname from the system folders.
        qputenv("PATH", QFile::encodeName(folder.path()) + ':' + savedPath);
        return true;
    }
    // No log yet means no launch yet, and gives an empty list, so callers can poll this with
    // QTRY_COMPARE. Skipping empty parts drops the piece after the last newline: "a\n" counts as
    // one launch, not two.
    QStringList opened() const
    {
        QFile file(folder.filePath(u"opened"_s));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Each launch's XDG_ACTIVATION_TOKEN and DESKTOP_STARTUP_ID, by a space.
    QStringList tokens() const
    {
        QFile file(folder.filePath(u"tokens"_s));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // A launch given neither variable still logs a single space, which is not an empty part,
        // so this list keeps one entry for each launch.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    ~FakeLauncher() { qputenv("PATH", savedPath); }
};

} // namespace

// Lets the enum be a test data column, read back with QFETCH. The macro has to stand at global
// scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(FakeOpenUriPortal::Answer)

class TestSignInBrowser : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;
    PrivateBus bus;
    // Numbers the connection names. connectToBus() hands back the existing connection when a name
    // is already in use, so without it later tests would share the connections of earlier ones.
    int connections = 0;
    std::unique_ptr<ListSnapshot> snapshot;
    // Becomes null by itself if the window is destroyed.
    QPointer<MainWindow> built;
    std::unique_ptr<DesktopLinkOpener> opener;

    // Within this class the name hides QObject::connect, so a signal connection here would need
    // the qualified name.
    QDBusConnection connect(const QString &role)
    {
        return QDBusConnection::connectToBus(bus.address(), role + QString::number(++connections));
    }

    // The window as the program builds it, opening links as the program does.
    MainWindow &buildWindow(QDBusConnection appBus)
    {
        // The opener has to exist before the context that is built with it, and it stays alive
        // until cleanup() has finished the window.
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
        // QVERIFY returns from its function without a value, which a helper returning a reference
        // cannot do, so a window that never shows ends the whole run.
        if (!QTest::qWaitForWindowExposed(built))
            qFatal("the main window did not show");
        return *built;
    }

    // The signed-out window's sign-in page.
    TokenSetupView &signInPage(QDBusConnection appBus)
    {
        buildWindow(std::move(appBus));
        // The cast gives null when the signed-out page is of another type or there is none, and
        // the run ends here instead of on a null reference.
        auto *page = qobject_cast<TokenSetupView *>(built->signedOutPage());
        if (!page)
            qFatal("no sign-in page");
        return *page;
    }

    // A failed check leaves only this helper. The test is marked as failed, but its caller carries
    // on with the next statement.
    static void expectNoBrowserLine(TokenSetupView &page)
    {
        // The refusal arrives through the event loop, so the first check waits. Once the line is
        // set, the rest must already hold and is compared at once.
        QTRY_COMPARE(page.failure(), std::optional(noBrowserLine));
        QVERIFY(!page.isBusy());
        QVERIFY(page.failureLine()->isVisibleTo(&page));
        QCOMPARE(page.failureLine()->text(), noBrowserLine);
        QVERIFY(page.appleButton()->isEnabled());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Skipping in initTestCase() skips every test of the class, since they take their
        // connections from this bus.
        if (!bus.start())
            QSKIP("dbus-daemon is not available");
    }
    void init()
    {
        QVERIFY(fixture.prepare(false));
        // The item is put in the service's list before a store is made. Its single link is what
        // the link chip test later clicks.
        fixture.service->list().seedItem(
            {{u"title"_s, u"Book the venue"_s},
             {u"links"_s, QJsonArray {QJsonObject {{u"label"_s, u"Venues"_s},
                                                    {u"url"_s, u"https://example.com/venues"_s}}}}});
        // The store is chosen by the running test's name: those beginning with "aLinkChip" need a
        // list to open an item from, the others the sign-in page. Renaming the chip test without
        // this prefix would leave it signed out.
        if (QByteArray(QTest::currentTestFunction()).startsWith("aLinkChip"))
            fixture.signedInStore();
        else
            fixture.signedOutStore();
    }
    void cleanup()
    {
        // The fixture finishes the window first. The snapshot and the opener go afterwards because
        // the window was built with both.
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
        // Nothing on this bus owns the portal's name, so the opener has to turn to the launcher.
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
        // Still busy after the wait shows that an exit status of 0 was not taken as a failure.
        // Cancelling then ends the attempt, which would otherwise stay pending.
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
        // Selecting the item brings up its editor, where the chip for the seeded link appears.
        store.listView().setSelection(itemNamed(store, u"Book the venue"_s)->id());
        LinkChip *chip = nullptr;
        // The assignment sits inside the retried condition, so the search is repeated until a chip
        // exists and is visible.
        QTRY_VERIFY((chip = window.findChild<LinkChip *>()) && chip->isVisible());
        QTest::mouseClick(chip, Qt::LeftButton);
        QTRY_COMPARE(launcher.opened(), QStringList {u"https://example.com/venues"_s});
        if (exitStatus == 0) {
            // Nothing announces that an alert will not come, so the test allows it time to appear
            // before looking.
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
        // Waiting for the second launch to be logged makes sure the click had its effect before
        // the alerts are counted.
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
        // This launcher would succeed and log the address, so its empty log at the end proves that
        // it was not tried, even after the portal refused.
        QVERIFY(launcher.install(0));
        FakeOpenUriPortal portal;
        portal.answer = answer;
        // The portal has a connection apart from the window's, so calls and signals travel over
        // the bus as between two programs.
        QDBusConnection portalBus = connect(u"portal"_s);
        QVERIFY(portalBus.registerService(portalName));
        QVERIFY(portalBus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots));
        // Runs on each way out, a failed check included, and before the portal is destroyed, as it
        // was declared after it. The next row can then register the same name again.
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

    // Run on a window system (an X server, a Wayland compositor): the portal
    // is told the window the link was asked from, to put its chooser over
    // it, and given a token to bring the browser forward; without a portal
    // the launcher is given the token.
    void theBrowserIsToldTheWindowAndMayComeForward()
    {
        const QString platform = QGuiApplication::platformName();
        if (platform != u"xcb"_s && !platform.startsWith(u"wayland"_s))
            QSKIP("needs a window system: its CTest runs start an X server or a Wayland compositor");
        const bool x11 = platform == u"xcb"_s;
        // Weston offers neither xdg_foreign nor xdg_activation_v1; GNOME's and KDE's compositors do.
        const bool handles = x11 || compositorOffers("zxdg_exporter_v2") || compositorOffers("zxdg_exporter_v1");
        const bool tokens = x11 || compositorOffers("xdg_activation_v1");

        FakeOpenUriPortal portal;
        QDBusConnection portalBus = connect(u"portal"_s);
        QVERIFY(portalBus.registerService(portalName));
        QVERIFY(portalBus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots));
        bool published = true;
        // Called once in the middle of the test and again by the guard at the end. std::exchange
        // returns true the first time and false from then on, so the second call does nothing.
        const auto unpublish = [&] {
            if (!std::exchange(published, false))
                return;
            portalBus.unregisterObject(portalPath);
            portalBus.unregisterService(portalName);
            QDBusConnection::disconnectFromBus(portalBus.name());
        };
        const auto unpublishAtEnd = qScopeGuard(unpublish);
        TokenSetupView &page = signInPage(connect(u"app"_s));
        // The window is made active and the button pressed by a mouse event, as a user would,
        // instead of through click().
        built->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(built));
        QTest::mouseClick(page.googleButton(), Qt::LeftButton);
        QTRY_COMPARE(portal.asked.size(), 1);
        const QString parent = portal.parents.first();
        const QString token = portal.optionsGiven.first().value(u"activation_token"_s).toString();
        // On X11 the handle is the window's id in hexadecimal: an id of 0x3a00007 gives
        // "x11:3a00007".
        if (x11)
            QCOMPARE(parent, u"x11:"_s + QString::number(built->windowHandle()->winId(), 16));
        else if (handles)
            QVERIFY2(parent.startsWith(u"wayland:"_s) && parent.size() > 8, qPrintable(parent));
        else
            QCOMPARE(parent, QString());
        // Checked both ways: a token must be there when the window system offers one and must be
        // absent when it does not.
        QCOMPARE(!token.isEmpty(), tokens);
        if (x11)
            QVERIFY2(token.contains(u"_TIME"_s), qPrintable(token));
        // The attempt is ended first, since the buttons take no second press while a sign-in is
        // pending.
        page.cancelButton()->click();
        QTRY_VERIFY(!page.isBusy());

        // No portal: the launcher has the token in its environment.
        unpublish();
        FakeLauncher launcher;
        QVERIFY(launcher.install(0));
        built->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(built));
        QTest::mouseClick(page.googleButton(), Qt::LeftButton);
        QTRY_COMPARE(launcher.opened().size(), 1);
        // The script writes "tokens" after "opened", so seeing the address does not yet mean that
        // this line is there.
        QTRY_COMPARE(launcher.tokens().size(), 1);
        // split() keeps empty parts here, so "abc " gives "abc" and an empty text, two entries
        // even when one variable was not set.
        const QStringList given = launcher.tokens().first().split(u' ');
        QCOMPARE(given.size(), 2);
        // Entry 0 is XDG_ACTIVATION_TOKEN and entry 1 DESKTOP_STARTUP_ID. X11 uses the second and
        // Wayland the first, and the one not used must stay empty.
        QCOMPARE(!given[x11 ? 1 : 0].isEmpty(), tokens);
        QCOMPARE(given[x11 ? 0 : 1], QString());
        page.cancelButton()->click();
        QTRY_VERIFY(!page.isBusy());
    }
};

ORVELLA_TEST_MAIN(TestSignInBrowser)
#include "tst_signinbrowser.moc"
