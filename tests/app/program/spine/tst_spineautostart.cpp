// Starting at login through an XDG autostart entry: the entry a desktop-entry
// parser reads back starts exactly this program, wherever it lives; turning
// it off removes the entry; a folder that cannot be written reports the
// failure in the log line the settings promise and keeps the setting.

#include "app/context/preferences.h"
#include "platform/xdgautostart.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

// Names the entry file and is also expected as the entry's icon.
const QString appId = u"com.fenmoor.orvella"_s;

// A message handler is a plain function and can't capture anything, so what it records has to live
// outside the test object. init() empties it before each test.
QStringList warnings;

// While this handler is installed, messages of other types are dropped.
void recordWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
}

} // namespace

// Each test, and each data row of a test, runs between init() and cleanup() with a configuration
// folder of its own, so no entry carries over from one to the next.
class TestSpineAutostart : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;

    // Gives the path only; the tests rely on the folder not existing until something creates it.
    QString autostartFolder() const { return m_config->filePath(u"autostart"_s); }

    // A program at `path` that writes the path it was started as to $MARKER.
    static bool makeMarkerProgram(const QString &path)
    {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QFile program(path);
        if (!program.open(QIODevice::WriteOnly))
            return false;
        // The shell gets the script's path as $0. The quotes keep its spaces and dollar signs
        // whole, and printf with %s adds no line break and leaves percent signs alone, so the
        // marker can be compared with the path exactly.
        program.write("#!/bin/sh\nprintf '%s' \"$0\" > \"$MARKER\"\n");
        program.close();
        return program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the pointer also deletes the folder of the test before.
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(m_config->isValid());
        // Has to be set before a test makes its XdgAutostart, so that entries land in the
        // temporary folder and not in the developer's own configuration.
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        warnings.clear();
    }

    void cleanup()
    {
        // Gives back the write permission that the read-only row takes away, before the temporary
        // folder is deleted. Where the folder was never created the call fails, and that is
        // ignored.
        QFile::setPermissions(autostartFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void entryLivesInTheAutostartFolder()
    {
        XdgAutostart autostart(appId, u"/usr/bin/orvella"_s);
        QCOMPARE(autostart.entryPath(), autostartFolder() + u"/com.fenmoor.orvella.desktop"_s);
    }

    void execArgumentQuoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << u"/usr/bin/orvella"_s << u"\"/usr/bin/orvella\""_s;
        // A single percent sign would begin a field code in an Exec line, so it is doubled; the
        // space needs only the quotes.
        QTest::newRow("space and percent")
            << u"/opt/My Apps/100% orvella"_s << u"\"/opt/My Apps/100%% orvella\""_s;
        // Two layers of escaping add up: quoting the argument puts one backslash before each of
        // these characters, and the entry's string escaping doubles that backslash.
        QTest::newRow("quote, backtick, dollar") << u"/a\"b`c$d"_s << u"\"/a\\\\\"b\\\\`c\\\\$d\""_s;
        // One backslash becomes two by quoting and four by string escaping.
        QTest::newRow("backslash") << u"/a\\b"_s << u"\"/a\\\\\\\\b\""_s;
        // A line break turns into a backslash and an n, which keeps the value on one line of the
        // entry.
        QTest::newRow("line break") << u"/a\nb"_s << u"\"/a\\nb\""_s;
    }

    void execValue()
    {
        QCOMPARE(XdgAutostart::execValue(u"/opt/My Apps/orvella"_s), u"\"/opt/My Apps/orvella\""_s);
        // A percent sign in the path puts env in front, which makes the program an argument of the
        // command; a space alone, as above, doesn't.
        QCOMPARE(XdgAutostart::execValue(u"/opt/100% orvella"_s), u"/usr/bin/env \"/opt/100%% orvella\""_s);
    }

    void execArgumentQuoting()
    {
        QFETCH(QString, path);
        QTEST(XdgAutostart::execArgument(path), "exec");
    }

    // GLib's desktop-entry parser, the one most desktops start autostart
    // entries with, starts the program at a path full of reserved characters.
    void desktopParserStartsThisProgram()
    {
        const QString gio = QStandardPaths::findExecutable(u"gio"_s);
        if (gio.isEmpty())
            QSKIP("gio (libglib2.0-bin) is not installed");
        QTemporaryDir programs;
        // One path holds a space, a percent sign, a dollar sign, backticks, quotes and a
        // backslash, so an error in escaping any of them starts the wrong path or nothing.
        const QString program =
            programs.filePath(u"My Apps/100% sure $HOME `id` \"q\" back\\slash/orvella"_s);
        QVERIFY(makeMarkerProgram(program));
        const QString marker = programs.filePath(u"started-as"_s);

        XdgAutostart autostart(appId, program);
        // nullopt means success here and in the tests below.
        QCOMPARE(autostart.setRegistered(true), std::nullopt);
        {
            QFile written(autostart.entryPath());
            QVERIFY(written.open(QIODevice::ReadOnly));
            // Reading the entry back must give the same program; if not, the entry's text is shown
            // as the failure message.
            QVERIFY2(!autostart.isStale(), written.readAll().constData());
        }

        QProcess launcher;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The program inherits this variable through gio and learns from it where to write.
        environment.insert(u"MARKER"_s, marker);
        launcher.setProcessEnvironment(environment);
        launcher.setProcessChannelMode(QProcess::MergedChannels);
        launcher.start(gio, {u"launch"_s, autostart.entryPath()});
        QVERIFY(launcher.waitForFinished(10000));
        QVERIFY2(launcher.exitCode() == 0, launcher.readAll().constData());
        // Gives an empty string until the marker exists, so it can be called again while waiting.
        const auto startedAs = [&marker] {
            QFile started(marker);
            return started.open(QIODevice::ReadOnly) ? QString::fromUtf8(started.readAll()) : QString();
        };
        // gio may exit before the program it launched has written its marker, so the comparison is
        // retried until it holds or times out.
        QTRY_COMPARE(startedAs(), program);
    }

    void entryIsAWholeDesktopEntry()
    {
        XdgAutostart autostart(appId, u"/usr/bin/orvella"_s);
        QCOMPARE(autostart.setRegistered(true), std::nullopt);
        // Reads the entry with Qt's INI parser, independent of the code that wrote it. Exec isn't
        // checked here, as its escaping has tests of its own.
        QSettings entry(autostart.entryPath(), QSettings::IniFormat);
        entry.beginGroup(u"Desktop Entry"_s);
        QCOMPARE(entry.value(u"Type"_s).toString(), u"Application"_s);
        QCOMPARE(entry.value(u"Name"_s).toString(), u"Orvella"_s);
        QCOMPARE(entry.value(u"Icon"_s).toString(), appId);
        QCOMPARE(entry.value(u"X-GNOME-Autostart-enabled"_s).toString(), u"true"_s);
    }

    void offRemovesTheEntryAndMayRunTwice()
    {
        XdgAutostart autostart(appId, u"/usr/bin/orvella"_s);
        QCOMPARE(autostart.setRegistered(true), std::nullopt);
        QVERIFY(QFile::exists(autostart.entryPath()));
        QCOMPARE(autostart.setRegistered(false), std::nullopt);
        QVERIFY(!QFile::exists(autostart.entryPath()));
        // With the entry already gone, turning it off again must still count as success.
        QCOMPARE(autostart.setRegistered(false), std::nullopt);
        // Other entries in the folder stay.
        QVERIFY(QDir(autostartFolder()).exists());
    }

    void anEntryForAMovedProgramIsStale()
    {
        // Both share one id and so one entry file; only the program's path differs. Whichever
        // registered last owns the entry, and the other finds it stale.
        XdgAutostart before(appId, u"/opt/old place/orvella"_s);
        XdgAutostart after(appId, u"/opt/new place/orvella"_s);
        QVERIFY(!after.isStale()); // no entry: nothing to renew
        QCOMPARE(before.setRegistered(true), std::nullopt);
        QVERIFY(!before.isStale());
        QVERIFY(after.isStale());
        QCOMPARE(after.setRegistered(true), std::nullopt);
        QVERIFY(!after.isStale());
    }

    void anUnwritableFolderLogsAndKeepsTheValue_data()
    {
        // The rows fail at different points: in the first the folder exists but takes no new file,
        // in the second the folder itself can't be created.
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("read-only folder") << true;
        QTest::newRow("a file where the folder belongs") << false;
    }

    void anUnwritableFolderLogsAndKeepsTheValue()
    {
        QFETCH(bool, readOnlyFolder);
        if (readOnlyFolder) {
            // Permission bits don't stop the superuser, so the write would succeed and the test
            // would fail for no reason.
            if (geteuid() == 0)
                QSKIP("the superuser writes into read-only folders");
            QVERIFY(QDir().mkpath(autostartFolder()));
            QVERIFY(QFile::setPermissions(autostartFolder(), QFile::ReadOwner | QFile::ExeOwner));
        } else {
            // An empty file takes the folder's name, which blocks creating both the folder and
            // anything inside it.
            QFile blocker(autostartFolder());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }

        // The settings live in a folder of their own, so only the entry fails to be written and
        // not the setting.
        QTemporaryDir settingsFolder;
        QSettings settings(settingsFolder.filePath(u"settings.ini"_s), QSettings::IniFormat);
        XdgAutostart autostart(appId, u"/usr/bin/orvella"_s);
        Preferences prefs(settings, autostart);

        // The handler is installed around this one call and put back before the checks, because a
        // failing check returns from the test at once and would leave it in place.
        const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
        prefs.setLaunchAtLogin(true);
        qInstallMessageHandler(previous);

        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(u"launch-at-login failed: "_s), qPrintable(warnings.first()));
        // Some text must follow the prefix, so that the log line also says why it failed.
        QVERIFY(warnings.first().size() > int(qstrlen("launch-at-login failed: ")));
        // The wish to start at login stays on, both in the object and in the stored settings,
        // although no entry was written.
        QCOMPARE(prefs.launchAtLogin(), true);
        QCOMPARE(settings.value(u"launchAtLogin"_s).toBool(), true);
        QVERIFY(!QFile::exists(autostart.entryPath()));
    }
};

ORVELLA_TEST_MAIN(TestSpineAutostart)
#include "tst_spineautostart.moc"
