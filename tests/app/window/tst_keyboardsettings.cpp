// The settings window worked with the keyboard alone: every tab walked both
// ways, the time-zone sheet, a drop-down's Escape, and keeping the connection.

#include "app/context/alertdialog.h"
#include "windowactivation.h"
#include "keyboardtesting.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

// Drives a real settings window with synthetic key presses and checks where focus lands, what
// closes and what stays unchanged. Each test signs the fixture in, opens the window through a host
// held in an inner scope, and works it from there. Keys go to the widget that should hold focus,
// so a window must be exposed and active before tabbing means anything. Once the scope has
// destroyed the host, the test waits for the shared session to have no network replies left, so
// that one test's requests don't run on past its end.
class TestKeyboardSettings : public QObject, protected KeyboardTesting
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useEdgeStyle(); }
    // Runs before each test function; a failed check here makes Qt Test skip that function instead
    // of running it on a half-prepared fixture.
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { closeWindow(); }

    void walkingTheSettingsWindow()
    {
        fixture.signedInStore();
        {
            // The host is owned by this scope, so it is destroyed at the closing brace, also when
            // a QVERIFY fails and returns early.
            const std::unique_ptr<SettingsWindowHost> host = openedSettingsHost();
            SettingsWindow *settings = host->window();
            QVERIFY(settings);
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            QVERIFY(activated(settings));
            const std::pair<SettingsWindow::Tab, const char *> tabs[] = {
                {SettingsWindow::General, "settings, General"},
                {SettingsWindow::AI, "settings, AI"},
                {SettingsWindow::Account, "settings, Account"}};
            for (const auto &[tab, name] : tabs) {
                settings->showTab(tab);
                // The walk starts only after the newly shown tab has settled, since stops that
                // appear or become enabled midway would change the tab order being walked.
                QVERIFY(windowSettled(fixture, *settings));
                walkScreen(settings, name);
            }
            settings->close();
        }
        // Must stay outside the scope above: the host is gone by now, and the check polls until
        // the session has no reply objects among its children.
        QTRY_VERIFY(fixture.session->findChildren<QNetworkReply *>().isEmpty());
    }

    // The time-zone sheet from the keyboard: every stop both ways, Escape
    // closes it with the zone kept, Return on Done closes it.
    void theTimeZoneSheetByKeyboard()
    {
        fixture.signedInStore();
        {
            const std::unique_ptr<SettingsWindowHost> host = openedSettingsHost();
            SettingsWindow *settings = host->window();
            QVERIFY(settings);
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            settings->showTab(SettingsWindow::AI);
            auto *zone = settings->findChild<QPushButton *>(u"timeZone"_s);
            QVERIFY(zone);
            QTRY_VERIFY(zone->isVisible() && zone->isEnabled());
            const QString zoneShown = zone->text();
            // Opens the sheet the way a user would, with Tab to the zone button and then Space.
            // QVERIFY can't be used in a lambda that returns a value, so failure comes back as
            // null and every caller checks it. The QPointer turns null if the sheet is deleted on
            // closing.
            const auto open = [&]() -> QPointer<TimeZoneSheet> {
                if (!becameActive(settings))
                    return nullptr;
                tabInto(zone);
                QTest::keyClick(zone, Qt::Key_Space);
                TimeZoneSheet *sheet = nullptr;
                const bool shown = QTest::qWaitFor(
                    [&] {
                        // Looked up anew on each poll, because the sheet need not exist yet when
                        // the key click returns. It must also be the active window, or later keys
                        // could go to the settings window.
                        sheet = settings->findChild<TimeZoneSheet *>();
                        return sheet && sheet->isVisible() && QApplication::activeWindow() == sheet;
                    },
                    patienceMs);
                return shown ? sheet : nullptr;
            };
            QPointer<TimeZoneSheet> sheet = open();
            QVERIFY(sheet);
            walkScreen(sheet, "the time-zone sheet");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // Accepts a sheet that was deleted as well as one merely hidden; the null test has to
            // come first.
            QTRY_VERIFY(!sheet || !sheet->isVisible());
            QCOMPARE(zone->text(), zoneShown);

            QVERIFY((sheet = open()));
            QPushButton *done = sheet->doneButton();
            tabInto(done);
            QTRY_COMPARE(QApplication::focusWidget(), done);
            QTest::keyClick(done, Qt::Key_Return);
            QTRY_VERIFY(!sheet || !sheet->isVisible());
            // Done without picking a row must leave the zone as it was, just as Escape did.
            QCOMPARE(zone->text(), zoneShown);

            // A zone picked by keyboard is, next time, the list's current
            // row, scrolled into sight, where the arrow keys start.
            QVERIFY((sheet = open()));
            // Takes whatever has focus on opening as the search field, without tabbing first, so
            // this also requires the sheet to open with focus inside it.
            QWidget *search = QApplication::focusWidget();
            QVERIFY(search && sheet->isAncestorOf(search));
            QTest::keyClicks(search, u"Berlin"_s);
            QTest::keyClick(search, Qt::Key_Return);
            QTRY_VERIFY(!sheet || !sheet->isVisible());
            QTRY_VERIFY(zone->text().contains(u"Berlin"_s));
            QVERIFY((sheet = open()));
            auto *zones = sheet->picker()->findChild<QListWidget *>();
            QVERIFY(zones);
            const int inUse = sheet->picker()->markedRow();
            // The row must lie well down the list: one near the top, say row 3, could be in view
            // without any scrolling, and the visibility check below would prove nothing.
            QVERIFY2(inUse > 20, qPrintable(u"in use: row %1 of %2"_s.arg(inUse).arg(zones->count())));
            QCOMPARE(zones->currentRow(), inUse);
            // Both rectangles are in viewport coordinates, and contains() asks for the whole row
            // to be inside, not just a part of it.
            QTRY_VERIFY(zones->viewport()->rect().contains(zones->visualItemRect(zones->currentItem())));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!sheet || !sheet->isVisible());

            // Of many matches Return in the search picks none; Down goes on
            // into the list, and Return there picks the row it is on.
            QVERIFY((sheet = open()));
            search = QApplication::focusWidget();
            QTest::keyClicks(search, u"America/"_s);
            // Fetched again because the sheet was reopened, and the earlier pointer may belong to
            // a deleted one.
            zones = sheet->picker()->findChild<QListWidget *>();
            QTRY_VERIFY(zones->count() > 3);
            QTest::keyClick(search, Qt::Key_Return);
            // Nothing is expected to happen, so there is no condition to poll for; the pause gives
            // a wrongly triggered close time to show.
            QTest::qWait(50);
            QVERIFY(sheet && sheet->isVisible());
            QTest::keyClick(search, Qt::Key_Down);
            QTRY_COMPARE(QApplication::focusWidget(), zones);
            // Moving down from the search lands on row 0 without skipping it, so the two Down
            // presses that follow go to row 1 and then row 2.
            QCOMPARE(zones->currentRow(), 0);
            QTest::keyClick(zones, Qt::Key_Down);
            QTest::keyClick(zones, Qt::Key_Down);
            QCOMPARE(zones->currentRow(), 2);
            // Copied before Return, since the list item may vanish together with the sheet.
            const QString chosen = zones->currentItem()->text();
            QTest::keyClick(zones, Qt::Key_Return);
            QTRY_VERIFY(!sheet || !sheet->isVisible());
            QTRY_VERIFY2(zone->text().contains(chosen), qPrintable(zone->text() + u" / "_s + chosen));
            settings->close();
        }
        QTRY_VERIFY(fixture.session->findChildren<QNetworkReply *>().isEmpty());
    }

    // Escape in an open drop-down of the settings closes the drop-down, and
    // only a second Escape the window.
    void escapeInASettingsDropDown()
    {
        fixture.signedInStore();
        {
            const std::unique_ptr<SettingsWindowHost> host = openedSettingsHost();
            QPointer<SettingsWindow> settings = host->window();
            QVERIFY(settings);
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            QVERIFY(activated(settings));
            for (const SettingsWindow::Tab tab : {SettingsWindow::General, SettingsWindow::AI}) {
                settings->showTab(tab);
                QComboBox *drop = nullptr;
                // The lambda is called again on each retry until a visible combo box turns up.
                // Boxes on the tabs not shown are passed over, and if several are visible the last
                // one found is used.
                QTRY_VERIFY([&] {
                    for (QComboBox *box : settings->findChildren<QComboBox *>())
                        if (box->isVisible())
                            drop = box;
                    return drop != nullptr;
                }());
                // The reminder's hour waits for the reminder; the schedule for the service.
                if (tab == SettingsWindow::General)
                    drop->setEnabled(true);
                // On the AI tab nothing forces the box on, so this waits for it to become enabled
                // by itself; a disabled box can't take focus.
                QTRY_VERIFY(drop->isEnabled());
                QVERIFY(activated(settings));
                tabInto(drop);
                QTRY_COMPARE(QApplication::focusWidget(), drop);
                QTest::keyClick(drop, Qt::Key_Space);
                QWidget *popup = nullptr;
                QTRY_VERIFY((popup = QApplication::activePopupWidget()) != nullptr);
                // Escape goes to the focused widget, as a real key press would, and to the popup
                // itself only when nothing reports focus.
                QWidget *inPopup = QApplication::focusWidget() ? QApplication::focusWidget() : popup;
                QTest::keyClick(inPopup, Qt::Key_Escape);
                QTRY_VERIFY(!QApplication::activePopupWidget());
                // Leaves time for an Escape that also reached the window to close it, before
                // checking that the window is still there.
                QTest::qWait(50);
                QVERIFY2(settings && settings->isVisible(), "Escape in the drop-down closed the settings");
            }
            QVERIFY(activated(settings));
            // The second Escape needs focus back in the settings window; otherwise the key would
            // go to a null widget or to another window.
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == settings);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!settings || !settings->isVisible());
        }
        QTRY_VERIFY(fixture.session->findChildren<QNetworkReply *>().isEmpty());
    }

    // Keeping the connection leaves the keyboard on the Account tab, not on
    // "Disconnect…", where the next Space would ask again.
    void keepingTheConnectionByKeyboard()
    {
        fixture.signedInStore();
        {
            const std::unique_ptr<SettingsWindowHost> host = openedSettingsHost();
            QPointer<SettingsWindow> settings = host->window();
            QVERIFY(settings);
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            settings->showTab(SettingsWindow::Account);
            auto *account = settings->findChild<AccountSettingsTab *>();
            QVERIFY(account);
            QPushButton *disconnect = account->disconnectButton();
            QTRY_VERIFY(disconnect->isVisible() && disconnect->isEnabled());
            // Both keys are sent to whatever the dialog focuses on opening, so Return has to mean
            // keeping the connection just as Escape does.
            const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                                      {Qt::Key_Escape, Qt::NoModifier}};
            for (const auto &[key, modifiers] : keys) {
                QVERIFY(activated(settings));
                tabInto(disconnect);
                QTRY_COMPARE(QApplication::focusWidget(), disconnect);
                QTest::keyClick(disconnect, Qt::Key_Space);
                QPointer<AlertDialog> dialog;
                // The dialog is assigned anew on each retry, and the null test guards the calls
                // after it. Waiting for it to be active ensures that the focus widget used next is
                // the dialog's own.
                QTRY_VERIFY((dialog = account->disconnectDialog()) && dialog->isVisible() &&
                            QApplication::activeWindow() == dialog);
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
                QTRY_VERIFY(!dialog || !dialog->isVisible());
                QVERIFY(activated(settings));
                // Polled, as focus may move only after the dialog has closed; on failure the
                // message describes the widget that has it instead.
                QTRY_VERIFY2(QApplication::focusWidget() == settings->tabButton(SettingsWindow::Account),
                             qPrintable(describe(QApplication::focusWidget())));
            }
            // Checked after both rounds: had either key confirmed the disconnection, the stored
            // token should be gone.
            QVERIFY(fixture.appContext().store.hasToken());
            settings->close();
        }
        QTRY_VERIFY(fixture.session->findChildren<QNetworkReply *>().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// at the end, after the definition.
ORVELLA_TEST_MAIN(TestKeyboardSettings)
#include "tst_keyboardsettings.moc"
