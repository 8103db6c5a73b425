// The computer's own settings as they come back from the settings file, which
// keeps every value as text: only what the program itself wrote reads as a
// value; anything else reads as the default. Assignments write back every
// time but speak only on a change.

#include "app/context/preferences.h"
#include "fakeloginitem.h"
#include "kit/chrome/panesplit.h"
#include "testenvironment.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

using Stored = QList<QPair<QString, QString>>;

// Checks how `Preferences` turns stored text into values and back, and when it calls on the login
// item. Each test works on an INI file in a temporary folder: some lay down raw lines and then
// open `QSettings` on the same path, others go through the setters. Raw lines have to be written
// before the settings object is opened, since it reads the file then. The folder and the fake
// login item are renewed before every test and every data row, so nothing carries over.
class TestSpinePreferences : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    // The tests steer it through its fields: `calls` lists the values it was asked to register,
    // `failure` makes a registration fail with that text, and `stale` marks the registration as
    // pointing elsewhere.
    FakeLoginItem m_loginItem;

    QString iniPath() const { return m_folder->filePath(u"settings.ini"_s); }

    // The file as a person or another program left it: raw text lines.
    void writeRaw(const Stored &stored)
    {
        QFile file(iniPath());
        // Opening for writing alone empties an existing file, so only the given lines remain. The
        // file is closed when the function returns, which puts the text on disk before any
        // `QSettings` reads it.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // `QSettings` keeps keys without a group under this heading, so `appearance` here is read
        // back as plain `appearance`.
        file.write("[General]\n");
        for (const auto &[key, value] : stored)
            file.write((key + u'=' + value + u'\n').toUtf8());
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the old folder object also deletes its directory, along with the settings file
        // of the previous test.
        m_folder = std::make_unique<QTemporaryDir>();
        m_loginItem = {};
    }

    // The first row gives the defaults: match system, shown in the dock, no launch at login, no
    // reminder, hour 9. A row with an unreadable value expects the same five results.
    void readTable_data()
    {
        QTest::addColumn<Stored>("stored");
        QTest::addColumn<Preferences::Appearance>("appearance");
        QTest::addColumn<bool>("showInDock");
        QTest::addColumn<bool>("launchAtLogin");
        QTest::addColumn<bool>("dailyReminder");
        QTest::addColumn<int>("reminderHour");

        using A = Preferences::Appearance;
        QTest::newRow("nothing stored") << Stored {} << A::System << true << false << false << 9;
        // Every value here differs from its default, so a reader that ignored the file could not
        // pass.
        QTest::newRow("as the program writes them") << Stored {{u"appearance"_s, u"dark"_s},
                                                               {u"showInDock"_s, u"false"_s},
                                                               {u"launchAtLogin"_s, u"true"_s},
                                                               {u"dailyReminder"_s, u"true"_s},
                                                               {u"reminderHour"_s, u"7"_s}}
                                                    << A::Dark << false << true << true << 7;
        // Midnight is a valid hour, yet 0 is also what Qt's number conversion returns on failure,
        // so the two must be told apart.
        QTest::newRow("light, midnight")
            << Stored {{u"appearance"_s, u"light"_s}, {u"reminderHour"_s, u"0"_s}} << A::Light << true
            << false << false << 0;
        QTest::newRow("last hour of the day")
            << Stored {{u"reminderHour"_s, u"23"_s}} << A::System << true << false << false << 23;
        QTest::newRow("appearance with a capital")
            << Stored {{u"appearance"_s, u"Dark"_s}} << A::System << true << false << false << 9;
        QTest::newRow("appearance unknown")
            << Stored {{u"appearance"_s, u"dusk"_s}} << A::System << true << false << false << 9;
        QTest::newRow("appearance empty")
            << Stored {{u"appearance"_s, QString()}} << A::System << true << false << false << 9;
        // Qt's own text-to-Boolean conversion takes any text but an empty one, `0` or `false` as
        // true, so `yes` and `1` would switch on settings that must stay off.
        QTest::newRow("Booleans written by hand") << Stored {{u"showInDock"_s, u"no"_s},
                                                             {u"launchAtLogin"_s, u"yes"_s},
                                                             {u"dailyReminder"_s, u"1"_s}}
                                                  << A::System << true << false << false << 9;
        // That conversion also ignores case and would read `FALSE` as false, where the default,
        // true, is expected.
        QTest::newRow("Booleans in capitals") << Stored {{u"showInDock"_s, u"FALSE"_s},
                                                         {u"launchAtLogin"_s, u"True"_s},
                                                         {u"dailyReminder"_s, u"TRUE"_s}}
                                              << A::System << true << false << false << 9;
        // An unquoted comma makes `QSettings` return a list of strings instead of one text.
        QTest::newRow("a list where a Boolean belongs")
            << Stored {{u"showInDock"_s, u"false, true"_s}} << A::System << true << false << false << 9;
        QTest::newRow("hour not a number")
            << Stored {{u"reminderHour"_s, u"abc"_s}} << A::System << true << false << false << 9;
        QTest::newRow("hour with a fraction")
            << Stored {{u"reminderHour"_s, u"7.5"_s}} << A::System << true << false << false << 9;
        // The quotes keep the leading space, which `QSettings` would otherwise drop. Qt's number
        // conversion skips such spaces and would give 7, but 9 is expected.
        QTest::newRow("hour with spaces")
            << Stored {{u"reminderHour"_s, u"\" 7\""_s}} << A::System << true << false << false << 9;
        // One past the last hour accepted: 23 is kept as it is, while 24 becomes 9 rather than
        // being pulled back to 23.
        QTest::newRow("hour past the day")
            << Stored {{u"reminderHour"_s, u"24"_s}} << A::System << true << false << false << 9;
        QTest::newRow("hour below the day")
            << Stored {{u"reminderHour"_s, u"-1"_s}} << A::System << true << false << false << 9;
        // Larger than a 32-bit integer holds (2147483647), so the conversion itself fails.
        QTest::newRow("hour too large for a number")
            << Stored {{u"reminderHour"_s, u"99999999999"_s}} << A::System << true << false << false << 9;
        QTest::newRow("hour as a Boolean")
            << Stored {{u"reminderHour"_s, u"true"_s}} << A::System << true << false << false << 9;
    }

    void readTable()
    {
        QFETCH(Stored, stored);
        writeRaw(stored);
        QSettings settings(iniPath(), QSettings::IniFormat);
        Preferences prefs(settings, m_loginItem);

        QTEST(prefs.appearance(), "appearance");
        QTEST(prefs.showInDock(), "showInDock");
        QTEST(prefs.launchAtLogin(), "launchAtLogin");
        QTEST(prefs.dailyReminder(), "dailyReminder");
        QTEST(prefs.reminderHour(), "reminderHour");
        // Reading writes nothing and registers nothing.
        QVERIFY(m_loginItem.calls.isEmpty());
        // A default written back for a missing key would raise the count: the row with nothing
        // stored must still have 0 keys.
        QCOMPARE(settings.allKeys().size(), stored.size());
    }

    // What one run writes, the next run reads back the same.
    void valuesSurviveARestart()
    {
        {
            // Leaving this block destroys the settings object, which writes out anything pending;
            // the pair created after it then plays the next run.
            QSettings settings(iniPath(), QSettings::IniFormat);
            Preferences prefs(settings, m_loginItem);
            prefs.setAppearance(Preferences::Appearance::Light);
            prefs.setShowInDock(false);
            prefs.setLaunchAtLogin(true);
            prefs.setDailyReminder(true);
            prefs.setReminderHour(18);
            prefs.setPaneFraction(0.37);
        }
        QSettings settings(iniPath(), QSettings::IniFormat);
        Preferences prefs(settings, m_loginItem);
        QCOMPARE(prefs.appearance(), Preferences::Appearance::Light);
        QCOMPARE(prefs.showInDock(), false);
        QCOMPARE(prefs.launchAtLogin(), true);
        QCOMPARE(prefs.dailyReminder(), true);
        QCOMPARE(prefs.reminderHour(), 18);
        // For doubles this comparison allows a tiny relative difference, so the trip through text
        // need not be exact to the last bit.
        QCOMPARE(prefs.paneFraction(), 0.37);
    }

    // Unlike the reminder hour, a fraction out of range is not replaced by the default but brought
    // to the nearer bound.
    void paneFractionReadsStrictly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("expected");
        // A null string stands for no file at all, which the test tells apart with `isNull`.
        QTest::newRow("missing") << QString() << Preferences::defaultPaneFraction;
        QTest::newRow("a number") << u"0.5"_s << 0.5;
        QTest::newRow("text") << u"wide"_s << Preferences::defaultPaneFraction;
        QTest::newRow("infinite") << u"inf"_s << PaneSplit::maxFraction;
        QTest::newRow("minus infinite") << u"-inf"_s << PaneSplit::minFraction;
        // Qt reads `nan` as a number, so it does not fall back to the default as `wide` does; the
        // lower bound is expected instead.
        QTest::newRow("not a number") << u"nan"_s << PaneSplit::minFraction;
    }

    void paneFractionReadsStrictly()
    {
        QFETCH(QString, stored);
        if (!stored.isNull())
            writeRaw({{u"paneFraction"_s, stored}});
        QSettings settings(iniPath(), QSettings::IniFormat);
        QTEST(Preferences(settings, m_loginItem).paneFraction(), "expected");
    }

    void equalAssignmentsWriteBackButStaySilent()
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        Preferences prefs(settings, m_loginItem);
        QSignalSpy launch(&prefs, &Preferences::launchAtLoginChanged);
        QSignalSpy appearance(&prefs, &Preferences::appearanceChanged);

        prefs.setLaunchAtLogin(true);
        prefs.setLaunchAtLogin(true);
        // Both assignments reach the login item, although only the first changes the value and
        // sends the signal.
        QCOMPARE(m_loginItem.calls, (QList<bool> {true, true}));
        QCOMPARE(launch.size(), 1);

        // Assigning the default still stores it, replacing what was there.
        prefs.setAppearance(Preferences::Appearance::System);
        // Nothing was stored, so the value was already `System` and assigning it is no change.
        QCOMPARE(appearance.size(), 0);
        QCOMPARE(settings.value(u"appearance"_s).toString(), u"system"_s);
    }

    void aRefusedRegistrationKeepsTheValueAndLogs()
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        Preferences prefs(settings, m_loginItem);
        m_loginItem.failure = u"the folder is read-only"_s;
        // The expected message has to be announced before the call that logs it; if it never came,
        // the test would fail.
        QTest::ignoreMessage(QtWarningMsg, "launch-at-login failed: the folder is read-only");
        prefs.setLaunchAtLogin(true);
        // The user's wish is kept in memory and in the file even though the registration failed.
        QCOMPARE(prefs.launchAtLogin(), true);
        QCOMPARE(settings.value(u"launchAtLogin"_s).toBool(), true);
    }

    // At start the registration is renewed only when it points elsewhere and
    // launch at login is on; nothing else touches it.
    void repairAtStart_data()
    {
        QTest::addColumn<bool>("launchAtLogin");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<QList<bool>>("calls");
        // A single `true` is one renewed registration; an empty list means the login item was left
        // alone.
        QTest::newRow("on, moved") << true << true << QList<bool> {true};
        QTest::newRow("on, in place") << true << false << QList<bool> {};
        QTest::newRow("off, moved") << false << true << QList<bool> {};
    }

    void repairAtStart()
    {
        QFETCH(bool, launchAtLogin);
        QFETCH(bool, stale);
        // Written as raw text because `setLaunchAtLogin` would itself add an entry to `calls` and
        // blur the count.
        writeRaw({{u"launchAtLogin"_s, launchAtLogin ? u"true"_s : u"false"_s}});
        QSettings settings(iniPath(), QSettings::IniFormat);
        Preferences prefs(settings, m_loginItem);
        // Has to be set before the repair, which decides by it whether to register again.
        m_loginItem.stale = stale;
        prefs.repairLaunchAtLogin();
        QTEST(m_loginItem.calls, "calls");
    }

    void appearanceRawValuesAndLabels()
    {
        QStringList raws;
        QStringList labels;
        for (Preferences::Appearance appearance : Preferences::allAppearances) {
            raws << Preferences::rawValue(appearance);
            labels << Preferences::label(appearance);
            // Each stored text must lead back to the value it came from, or a choice would be lost
            // at the next start.
            QCOMPARE(Preferences::appearanceFromRaw(Preferences::rawValue(appearance)), appearance);
        }
        // The order counts as well as the words, since the lists are filled in the order of
        // `allAppearances`.
        QCOMPARE(raws, (QStringList {u"system"_s, u"light"_s, u"dark"_s}));
        QCOMPARE(labels, (QStringList {u"Match system"_s, u"Light"_s, u"Dark"_s}));
        // Matching is by exact case, and unknown text gives no value here; falling back to
        // `System` happens when the preference is read.
        QCOMPARE(Preferences::appearanceFromRaw(u"Light"_s), std::nullopt);
    }
};

ORVELLA_TEST_MAIN(TestSpinePreferences)
#include "tst_spinepreferences.moc"
