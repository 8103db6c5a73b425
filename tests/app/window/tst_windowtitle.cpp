// The main window's title as the window system shows it: the program names
// itself at launch, and the title it gets carries the program's name once.

#include "mainwindowtesting.h"
#include "app/program/appidentity.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "x11testmain.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The window's _NET_WM_NAME as the X server holds it, or an empty text.
QString netWmName(WId window)
{
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-id"_s, QString::number(window), u"_NET_WM_NAME"_s});
    // A run that fails to start, takes over five seconds or exits with an error gives an empty
    // text, so the polling caller sees a mismatch and asks again.
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0)
        return {};
    // _NET_WM_NAME(UTF8_STRING) = "Orvella — Nothing due"
    const QString answer = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    // The greedy group runs to the last quote of the answer, so quotes inside a title stay in it.
    // An answer without a quoted value, as for a window lacking the property, does not match.
    const QRegularExpressionMatch quoted = QRegularExpression(u"= \"(.*)\"$"_s).match(answer);
    return quoted.hasMatch() ? quoted.captured(1) : QString();
}

} // namespace

class TestWindowTitle : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;
    // The window is built over this snapshot, so cleanup() finishes the window before it resets
    // the snapshot.
    std::unique_ptr<ListSnapshot> snapshot;

private Q_SLOTS:
    void initTestCase()
    {
        // Only on xcb is winId() an X window id that xprop can look up.
        QVERIFY2(QGuiApplication::platformName() == u"xcb"_s,
                 "runs on an X server: its CTest wrapper starts one");
        nameApplication();
    }

    void init() { QVERIFY(fixture.prepare(false)); }
    void cleanup()
    {
        fixture.finishWindow();
        snapshot.reset();
    }

    void theWindowSystemShowsTheNameOnce_data()
    {
        QTest::addColumn<int>("late");
        QTest::addColumn<QString>("expected");
        QTest::addRow("nothing due") << 0 << u"Orvella — Nothing due"_s;
        QTest::addRow("late tasks") << 2 << u"Orvella — 2 due now · 2 late"_s;
    }

    void theWindowSystemShowsTheNameOnce()
    {
        QFETCH(int, late);
        QFETCH(QString, expected);
        // Seeded before the store signs in. With late = 2 the tasks are "Late 0" and "Late 1", and
        // each counts both as due now and as late.
        for (int i = 0; i < late; ++i)
            fixture.service->list().seedItem({{u"title"_s, u"Late %1"_s.arg(i)}, {u"due"_s, u"2026-03-01"_s}});
        fixture.signedInStore();
        snapshot = std::make_unique<ListSnapshot>(*fixture.store, fixture.clock);
        fixture.window = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        QVERIFY(fixture.window);
        fixture.window->resize(MainWindow::defaultSize);
        fixture.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.window));

        QCOMPARE(fixture.window->windowTitle(), expected);
        // windowTitle() leaves out the application name Qt may append for the platform, so only
        // the server's copy can show a doubled name. It is polled because the property reaches the
        // server asynchronously.
        QTRY_COMPARE(netWmName(fixture.window->winId()), expected);
    }
};

ORVELLA_X11_TEST_MAIN(TestWindowTitle)

#include "tst_windowtitle.moc"
