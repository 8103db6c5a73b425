// The General tab: its hour and version labels, and every control writing
// its preference at once (the autostart entry included) while following
// the preferences when they change elsewhere.

#include "app/account/settingsgeneral.h"
#include "app/account/settingsversion.h"
#include "app/context/preferences.h"
#include "platform/xdgautostart.h"
#include "testenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

// Checks the General tab in both directions: preferences drive its controls, and its controls
// drive the preferences. init gives each test row a fresh temporary folder and builds the
// settings, the autostart object and the preferences on it in that order; cleanup takes them down
// in reverse. The two label tests are data-driven and call the label functions directly, without a
// tab. The others build a tab on m_prefs and compare its widgets with the preferences, the
// autostart entry on disk and the settings file.
class TestSettingsGeneral : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<XdgAutostart> m_autostart;
    std::unique_ptr<Preferences> m_prefs;

    // Valid between init and cleanup only, as it reads through m_autostart.
    QString entryPath() const { return m_autostart->entryPath(); }

private Q_SLOTS:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        // Set before the autostart object is made, so that its entry lands in the temporary folder
        // and not in the autostart folder of whoever runs the tests.
        qputenv("XDG_CONFIG_HOME", m_folder->filePath(u"config"_s).toUtf8());
        m_settings = std::make_unique<QSettings>(m_folder->filePath(u"settings.ini"_s), QSettings::IniFormat);
        m_autostart = std::make_unique<XdgAutostart>(u"com.fenmoor.orvella"_s, u"/usr/bin/orvella"_s);
        m_prefs = std::make_unique<Preferences>(*m_settings, *m_autostart);
    }

    void cleanup()
    {
        // The preferences go first because they were built on the two objects below. QSettings
        // writes pending changes when destroyed, so it has to go before the folder that holds its
        // file. After a failed init some pointers may be null, and reset does nothing on those.
        m_prefs.reset();
        m_autostart.reset();
        m_settings.reset();
        m_folder.reset();
    }

    void hourLabel_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("label");
        // Explicit locales keep these rows independent of the machine's own.
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        // A 12-hour clock has no hour zero: 0 becomes 12 AM, and 23 becomes 23 - 12 = 11 PM. The
        // German rows keep the 24-hour count, padded to two digits.
        QTest::newRow("US midnight") << us << 0 << u"12:00 AM"_s;
        QTest::newRow("US morning") << us << 9 << u"9:00 AM"_s;
        QTest::newRow("US last hour") << us << 23 << u"11:00 PM"_s;
        QTest::newRow("German midnight") << german << 0 << u"00:00"_s;
        QTest::newRow("German last hour") << german << 23 << u"23:00"_s;
    }

    void hourLabel()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, hour);
        QFETCH(QString, label);
        QCOMPARE(GeneralSettingsTab::hourLabel(hour, locale), label);
    }

    void versionLabel_data()
    {
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<std::optional<QString>>("build");
        QTest::addColumn<std::optional<QString>>("revision");
        QTest::addColumn<QString>("label");
        // A typed empty optional, since the type streamed into a row must match its column and a
        // bare std::nullopt would not.
        const std::optional<QString> none;
        QTest::newRow("no revision") << std::optional(u"1.4"_s) << std::optional(u"212"_s) << none
                                     << u"1.4 (212)"_s;
        QTest::newRow("a revision") << std::optional(u"1.4"_s) << std::optional(u"212"_s)
                                    << std::optional(u"abc"_s) << u"1.4 (212) · abc"_s;
        // The optional holds a value even though the string in it is empty. Presence, not length,
        // decides whether the separator is added.
        QTest::newRow("an empty revision still adds its separator")
            << std::optional(u"1.4"_s) << std::optional(u"212"_s) << std::optional(QString())
            << u"1.4 (212) · "_s;
        // Version and build are both required: with either absent the label is a lone dash, and a
        // revision that was given is dropped.
        QTest::newRow("no build") << std::optional(u"1.4"_s) << none << std::optional(u"abc"_s) << u"—"_s;
        QTest::newRow("no version") << none << std::optional(u"212"_s) << none << u"—"_s;
    }

    void versionLabel()
    {
        QFETCH(std::optional<QString>, version);
        QFETCH(std::optional<QString>, build);
        QFETCH(std::optional<QString>, revision);
        QFETCH(QString, label);
        // Qualified because this slot has the same name and would hide the free function.
        QCOMPARE(orvella::versionLabel(version, build, revision), label);
    }

    void showsThePreferences()
    {
        // Set before the tab exists, so the checks below cover what the tab reads while it is
        // built, not what it hears later.
        m_prefs->setAppearance(Preferences::Appearance::Dark);
        m_prefs->setReminderHour(17);
        GeneralSettingsTab tab(*m_prefs, true);
        QVERIFY(!tab.openAtLoginToggle()->isChecked());
        QVERIFY(tab.showInTaskbarToggle()->isChecked());
        QCOMPARE(tab.showInTaskbarToggle()->text(), u"Show in taskbar"_s);
        QVERIFY(tab.appearanceButton(2)->isChecked());
        QCOMPARE(tab.appearanceButton(0)->text(), u"Match system"_s);
        QCOMPARE(tab.appearanceButton(1)->text(), u"Light"_s);
        QCOMPARE(tab.appearanceButton(2)->text(), u"Dark"_s);

        // One row per hour, so the row index is the hour itself: 17 shows as 5:00 PM.
        QComboBox *at = tab.reminderHourPicker();
        QCOMPARE(at->count(), 24);
        QCOMPARE(at->itemText(0), u"12:00 AM"_s);
        QCOMPARE(at->itemText(23), u"11:00 PM"_s);
        QCOMPARE(at->currentText(), u"5:00 PM"_s);
        QVERIFY(!tab.reminderToggle()->isChecked());
        // Off: the hour cannot be changed, and it keeps its value.
        QVERIFY(!at->isEnabled());
        QCOMPARE(tab.versionValue()->text(), buildVersionLabel());
        QVERIFY(tab.versionValue()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    }

    void taskbarToolTipSaysWhenItHasNoEffect()
    {
        GeneralSettingsTab withTray(*m_prefs, true);
        QVERIFY(withTray.showInTaskbarToggle()->toolTip().contains(
            u"Also gives the app a menu bar — an accessory app has none"_s));
        GeneralSettingsTab withoutTray(*m_prefs, false);
        QVERIFY(withoutTray.showInTaskbarToggle()->toolTip().contains(u"Has no effect here"_s));
        QVERIFY(withTray.reminderToggle()->toolTip().contains(
            u"One notification a day saying how much is due"_s));
    }

    void changesReachPreferencesAndTheAutostartEntry()
    {
        GeneralSettingsTab tab(*m_prefs, true);

        tab.openAtLoginToggle()->click();
        QVERIFY(m_prefs->launchAtLogin());
        QVERIFY(QFile::exists(entryPath()));
        QFile entry(entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QCOMPARE(entry.readAll(), XdgAutostart::entryText(u"com.fenmoor.orvella"_s, u"/usr/bin/orvella"_s));
        // The entry is still open for reading here, which does not stop its removal on Linux.
        tab.openAtLoginToggle()->click();
        QVERIFY(!m_prefs->launchAtLogin());
        QVERIFY(!QFile::exists(entryPath()));

        tab.showInTaskbarToggle()->click();
        QVERIFY(!m_prefs->showInDock());
        tab.appearanceButton(1)->click();
        QCOMPARE(m_prefs->appearance(), Preferences::Appearance::Light);

        tab.reminderToggle()->click();
        QVERIFY(m_prefs->dailyReminder());
        QVERIFY(tab.reminderHourPicker()->isEnabled());
        // Emitting the signal does not move the combo box. The index 7 found further down
        // therefore has to come from the tab following the preference.
        Q_EMIT tab.reminderHourPicker()->activated(7);
        QCOMPARE(m_prefs->reminderHour(), 7);
        tab.reminderToggle()->click();
        QVERIFY(!m_prefs->dailyReminder());
        QCOMPARE(tab.reminderHourPicker()->currentIndex(), 7);
        QVERIFY(!tab.reminderHourPicker()->isEnabled());

        // Written through to the settings file at once, as another run would read them.
        m_settings->sync();
        QSettings reread(m_settings->fileName(), QSettings::IniFormat);
        // Compared as text because a missing key would give an empty string and fail, whereas
        // toBool would turn it into the same false.
        QCOMPARE(reread.value(u"showInDock"_s).toString(), u"false"_s);
        QCOMPARE(reread.value(u"appearance"_s).toString(), u"light"_s);
        QCOMPARE(reread.value(u"reminderHour"_s).toInt(), 7);
    }

    void followsChangesMadeElsewhere()
    {
        // Built before the setters run, so the controls can match only by reacting to the changes.
        // The reminder, the taskbar box and the appearance all move away from their starting
        // values.
        GeneralSettingsTab tab(*m_prefs, true);
        m_prefs->setDailyReminder(true);
        m_prefs->setReminderHour(6);
        m_prefs->setAppearance(Preferences::Appearance::Dark);
        m_prefs->setShowInDock(false);
        QVERIFY(tab.reminderToggle()->isChecked());
        QVERIFY(tab.reminderHourPicker()->isEnabled());
        QCOMPARE(tab.reminderHourPicker()->currentIndex(), 6);
        QVERIFY(tab.appearanceButton(2)->isChecked());
        QVERIFY(!tab.showInTaskbarToggle()->isChecked());
    }
};

ORVELLA_TEST_MAIN(TestSettingsGeneral)
#include "tst_settings_general.moc"
