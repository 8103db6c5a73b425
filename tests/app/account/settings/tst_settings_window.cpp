// The settings window: one window, brought forward when opened again and
// built afresh after it closed; its three tabs; the reminder rescheduled on
// each change of the reminder or its hour and never on opening; and each
// tab drawn in the light and the dark scheme.

#include "app/account/settingsaccount.h"
#include "app/account/settingsai.h"
#include "app/account/settingsgeneral.h"
#include "app/account/settingswindow.h"
#include "app/account/settingswindowhost.h"
#include "app/account/settingszonesheet.h"
#include "app/context/preferences.h"
#include "kit/help/helplabel.h"
#include "kit/pickers/schedulehourpicker.h"
#include "kit/pickers/timezonepickerview.h"
#include "kit/theme/theme.h"
#include "renders.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "shownmainwindow.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QWindow>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestSettingsWindow : public QObject
{
    Q_OBJECT

    WindowFixture fixture;
    // Shared by all the tests, as Qt Test runs them on one object, which is why init sets it back
    // to zero.
    int reminderSyncs = 0;
    std::unique_ptr<SettingsWindowHost> host;

    // The first hook counts calls and the second answers true. The counting one captures this, so
    // the host holding it must not outlive the test object; cleanup drops the host after each
    // test.
    SettingsWindow::Hooks hooks()
    {
        return SettingsWindow::Hooks {[this] { ++reminderSyncs; },
                                      [] {
                                          return true;
                                      }};
    }

private Q_SLOTS:
    void init()
    {
        // The order matters: the host made at the end takes the fixture's context, so the window
        // and the store are set up before it.
        QVERIFY(fixture.startWindow());
        fixture.makeStore();
        reminderSyncs = 0;
        host = std::make_unique<SettingsWindowHost>(fixture.appContext(), hooks());
    }

    void cleanup()
    {
        // The host goes first, while the fixture it was built on is still running. Requests
        // already sent are then allowed to finish, so that no late reply reaches the next test.
        host.reset();
        QVERIFY(requestsSettled(fixture));
        fixture.stopWindow();
    }

    void oneWindowRaisedWhenOpenedAgain()
    {
        QList<QWidget *> prepared;
        // Replaces the host from init with one that also reports each window it builds. The
        // callback refers to a local list while the host lives until cleanup, so no window may be
        // built after this function returns.
        host = std::make_unique<SettingsWindowHost>(fixture.appContext(), hooks(),
                                                    [&](QWidget *window) { prepared.append(window); });
        host->open();
        // A QPointer turns null when the window is deleted, which lets the test tell a deleted
        // window from a hidden one.
        QPointer<SettingsWindow> first = host->window();
        QVERIFY(first);
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QCOMPARE(prepared, QList<QWidget *> {first.data()});
        QCOMPARE(first->width(), SettingsWindow::windowWidth);
        QCOMPARE(first->currentTab(), SettingsWindow::General);
        QVERIFY(first->general()->isVisible());
        QVERIFY(!first->ai()->isVisible());

        // Leaves the window minimised and off its first tab, so the second opening has something
        // to undo and something to keep: it must restore the window but stay on Account. The
        // prepare callback must not run again for the same window.
        first->showTab(SettingsWindow::Account);
        first->showMinimized();
        host->open();
        QCOMPARE(host->window(), first.data());
        QVERIFY(!first->isMinimized());
        QCOMPARE(first->currentTab(), SettingsWindow::Account);
        QCOMPARE(prepared.size(), 1);

        // Closed, it is gone; the next opening builds a new one on the first tab.
        first->close();
        // Polled, because the window may be deleted only once control is back in the event loop.
        QTRY_VERIFY(!first);
        QVERIFY(!host->window());
        host->open();
        QVERIFY(host->window());
        QCOMPARE(host->window()->currentTab(), SettingsWindow::General);
        QCOMPARE(prepared.size(), 2);
    }

    // The window opens centred over the main window and whole on its screen,
    // even with the main window against the screen's foot, stays above it
    // for the window manager, and keeps the front when its zone sheet closes.
    void opensOverItsOwnerOnScreen_data()
    {
        QTest::addColumn<QPoint>("ownerAt");
        QTest::newRow("centre") << QPoint(40, 40);
        // A marker, not a position: the test replaces it with a point worked out from the screen
        // it finds.
        QTest::newRow("at the foot") << QPoint(0, 1);
    }

    void opensOverItsOwnerOnScreen()
    {
        QFETCH(QPoint, ownerAt);
        QWidget owner;
        owner.resize(600, 300);
        // The available area leaves out panels and docks, so a window inside it is not covered by
        // them.
        const QRect screen = owner.screen()->availableGeometry();
        // (0, 1) puts the owner against the screen's foot.
        owner.move(ownerAt == QPoint(0, 1) ? QPoint(screen.left(), screen.bottom() - 300) : ownerAt);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        // The function returns the address of a local widget, so the settings window has to be
        // closed before this test returns.
        host->setOwner([&owner]() -> QWidget * { return &owner; });

        host->open();
        SettingsWindow *window = host->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The frame includes the window manager's title bar and borders, so these must fit on the
        // screen as well.
        const QRect frame = window->frameGeometry();
        QVERIFY2(screen.contains(frame), qPrintable(u"%1,%2 %3x%4"_s.arg(frame.x()).arg(frame.y())
                                                       .arg(frame.width()).arg(frame.height())));
        // One pixel of slack, because the centre of an even width is rounded. Only the horizontal
        // centre is compared: with the owner at the foot, the window has to move up to stay on the
        // screen.
        QVERIFY(qAbs(frame.center().x() - owner.frameGeometry().center().x()) <= 1);
        // Checked once the window is exposed, as windowHandle() is null until a native window
        // exists.
        QCOMPARE(window->windowHandle()->transientParent(), owner.windowHandle());

        // Taller tabs keep it on the screen too.
        for (SettingsWindow::Tab tab : {SettingsWindow::AI, SettingsWindow::Account, SettingsWindow::General}) {
            window->showTab(tab);
            if (tab == SettingsWindow::AI)
                QTRY_VERIFY(window->ai()->isLoaded());
            // Lets pending layout and resize events run, so the frame measured next is the one for
            // the tab just shown.
            QApplication::processEvents();
            QVERIFY(screen.contains(window->frameGeometry()));
        }

        window->showTab(SettingsWindow::AI);
        window->ai()->openZoneSheet();
        TimeZoneSheet *sheet = window->ai()->zoneSheet();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        // Something else (the window manager, a click) brings the owner forward meanwhile.
        owner.raise();
        owner.activateWindow();
        sheet->doneButton()->click();
        QTRY_VERIFY(!window->ai()->zoneSheet());
        QTRY_COMPARE(QApplication::activeWindow(), window);
        // Closed and awaited here, while the owner it was placed over still exists.
        window->close();
        QTRY_VERIFY(!host->window());
    }

    // Escape and Ctrl+W close the window from whichever tab has the keyboard.
    void keysCloseTheWindow_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        // The tab is carried as an int and cast back in the test, so the enum needs no metatype of
        // its own.
        QTest::addColumn<int>("tab");
        QTest::newRow("Escape, General") << QKeySequence(Qt::Key_Escape) << int(SettingsWindow::General);
        QTest::newRow("Ctrl+W, AI") << QKeySequence(Qt::CTRL | Qt::Key_W) << int(SettingsWindow::AI);
        QTest::newRow("Escape, Account") << QKeySequence(Qt::Key_Escape) << int(SettingsWindow::Account);
    }

    void keysCloseTheWindow()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(int, tab);
        host->open();
        QPointer<SettingsWindow> window = host->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->showTab(SettingsWindow::Tab(tab));
        // Shortcuts act in the active window, so the keys are sent only after activation has been
        // confirmed.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->tabButton(SettingsWindow::Tab(tab))->setFocus(Qt::TabFocusReason);
        QTest::keySequence(window.data(), keys);
        // Null here means the window was deleted, not merely hidden.
        QTRY_VERIFY(!window);
        QVERIFY(!host->window());
    }

    // Return in the zone search picks the zone only when the search has
    // narrowed the list to it; otherwise it does nothing, the sheet stays and
    // the zone in use is kept (Done is never pressed behind the user's back).
    void returnInTheZoneSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("picked"); // empty: nothing is picked
        QTest::newRow("one zone left") << u"new york"_s << u"America/New_York"_s;
        QTest::newRow("several zones") << u"america"_s << QString();
        QTest::newRow("no zone") << u"atlantis"_s << QString();
        QTest::newRow("nothing typed") << QString() << QString();
    }

    void returnInTheZoneSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QString, picked);
        // No time zone is given, which is why the zone button reads "Not set yet" further down.
        // The object is kept so that the service's settings can be compared with it whole at the
        // end.
        const QJsonObject nine {{u"schedule_hour"_s, 9}, {u"briefing_enabled"_s, true}};
        fixture.service->briefings().settings = nine;
        host->open();
        SettingsWindow *window = host->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->showTab(SettingsWindow::AI);
        QTRY_VERIFY(window->ai()->isLoaded());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->ai()->openZoneSheet();
        QPointer<TimeZoneSheet> sheet = window->ai()->zoneSheet();
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        auto *search = sheet->picker()->findChild<QLineEdit *>();
        QVERIFY(search);
        search->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(search, typed);
        // Makes sure the search really left the one zone before Return is pressed: "new york" must
        // narrow the list to America/New_York.
        if (!picked.isEmpty())
            QCOMPARE(sheet->picker()->shownIdentifiers(), QStringList {picked});
        // Drops the requests made while the tab loaded. Any settings request found afterwards was
        // caused by the keys below.
        fixture.service->clearRequests();

        QTest::keyClick(search, Qt::Key_Return);
        if (picked.isEmpty()) {
            // The keypad's Enter is a separate key code from Return, so it gets the same check.
            QTest::keyClick(search, Qt::Key_Enter, Qt::KeypadModifier);
            // Something that must not happen cannot be polled for, so a wrong close or save is
            // given 100 ms to show itself.
            QTest::qWait(100);
            QVERIFY(sheet && sheet->isVisible());
            QCOMPARE(window->ai()->zoneSheet(), sheet.data());
            QCOMPARE(search->text(), typed);
            QCOMPARE(window->ai()->zoneButton()->text(), u"Not set yet"_s);
            QVERIFY(fixture.service->requestsTo(u"api/ai/settings"_s).isEmpty());
            // Done without a pick closes the sheet and must leave the stored settings exactly as
            // they were.
            sheet->doneButton()->click();
            QTRY_VERIFY(!window->ai()->zoneSheet());
            QCOMPARE(fixture.service->briefings().settings, nine);
            return;
        }
        // With one match, Return alone picks the zone and closes the sheet. The button shows the
        // new name at once, while the save reaches the service later and is polled for.
        QTRY_VERIFY(!window->ai()->zoneSheet());
        QCOMPARE(window->ai()->zoneButton()->text(), TimeZonePickerView::displayName(picked));
        QTRY_COMPARE(fixture.service->briefings().settings.value(u"timezone"_s).toString(), picked);
    }

    void tabsInOrder()
    {
        host->open();
        SettingsWindow *window = host->window();
        QCOMPARE(window->tabButton(SettingsWindow::General)->text(), u"General"_s);
        QCOMPARE(window->tabButton(SettingsWindow::AI)->text(), u"AI"_s);
        QCOMPARE(window->tabButton(SettingsWindow::Account)->text(), u"Account"_s);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Each tab shows its name under its symbol, whole.
        for (const SettingsWindow::Tab tab : {SettingsWindow::General, SettingsWindow::AI, SettingsWindow::Account}) {
            const QToolButton &button = *window->tabButton(tab);
            const QFontMetrics metrics = button.fontMetrics();
            // The button must have room for the symbol, one line of text and 2 pixels more: a 24
            // pixel symbol over a 17 pixel line needs 43.
            QVERIFY2(button.height() >= button.iconSize().height() + metrics.height() + 2,
                     qPrintable(u"%1: %2 px tall"_s.arg(button.text()).arg(button.height())));
            QVERIFY2(button.width() >= metrics.horizontalAdvance(button.text()),
                     qPrintable(u"%1: %2 px wide"_s.arg(button.text()).arg(button.width())));
        }
        // Goes through the button's own click rather than showTab, so the link from button to tab
        // is covered too.
        window->tabButton(SettingsWindow::AI)->click();
        QCOMPARE(window->currentTab(), SettingsWindow::AI);
        QVERIFY(window->ai()->isVisible());
        QVERIFY(!window->general()->isVisible());
        // The window keeps its width and takes the height the tab shown needs.
        QCOMPARE(window->width(), SettingsWindow::windowWidth);
        // bottom() is the tab's last row and the window's last row is height - 1, hence the strict
        // comparison.
        QVERIFY(window->ai()->geometry().bottom() < window->height());
        QTRY_VERIFY(window->ai()->isLoaded());
    }

    // Signing out with the window open takes the account's schedule off the
    // AI tab: it shows no hour, zone or briefing and lets nothing be changed
    // (a change could not be saved, and its failure would read as the
    // server's); signing in again shows what the service holds then.
    void theAiTabForgetsTheScheduleOfAnAccountSignedOut()
    {
        fixture.service->briefings().settings = QJsonObject {
            {u"schedule_hour"_s, 8}, {u"briefing_enabled"_s, true}, {u"timezone"_s, u"America/Anguilla"_s}};
        host->open();
        SettingsWindow *window = host->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->showTab(SettingsWindow::AI);
        AiSettingsTab *tab = window->ai();
        QTRY_VERIFY(tab->isLoaded());
        // hour() returns an optional, so an hour not known yet can be told apart from midnight,
        // which is 0.
        QCOMPARE(tab->hourPicker()->hour(), std::optional(8));

        finish(fixture.store->disconnectAccount());
        // Checked only after everything set off by signing out has ended, so that a late reply
        // filling the tab again would be caught.
        QVERIFY(requestsSettled(fixture));
        auto *hours = tab->hourPicker()->findChild<QComboBox *>();
        QVERIFY(!tab->isLoaded());
        QCOMPARE(hours->currentText(), QString());
        QCOMPARE(tab->zoneButton()->text(), QString());
        // Neither on nor off, since the tab has no answer to show.
        QCOMPARE(tab->briefingToggle()->checkState(), Qt::PartiallyChecked);
        // isHidden asks about the label's own state, whereas isVisible would also be false if a
        // parent were hidden.
        QVERIFY(tab->briefingCaptionLabel()->isHidden());
        for (QWidget *control : QList<QWidget *> {hours, tab->zoneButton(), tab->briefingToggle()})
            QVERIFY2(!control->isEnabled(), control->metaObject()->className());
        QVERIFY(!tab->showsFailure());

        // All three values differ from the first account's, so anything left over from before
        // would show.
        fixture.service->briefings().settings = QJsonObject {
            {u"schedule_hour"_s, 6}, {u"briefing_enabled"_s, false}, {u"timezone"_s, u"Europe/Oslo"_s}};
        const QString token =
            fixture.service->tokens().issue(u"device"_s, std::nullopt, fixture.service->list().now());
        // A result without a value counts as a failed sign-in.
        QVERIFY(finish(fixture.store->connectWithToken(token)).value.value_or(false));
        QTRY_VERIFY(tab->isLoaded());
        QCOMPARE(tab->hourPicker()->hour(), std::optional(6));
        QCOMPARE(tab->zoneButton()->text(), u"Europe/Oslo"_s);
        QVERIFY(tab->hourPicker()->isEnabled());
        QVERIFY(requestsSettled(fixture));
    }

    void reminderRescheduledOnEachChangeOnly()
    {
        host->open();
        SettingsWindow *window = host->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Showing the window and filling in its controls must not count as a change.
        QCOMPARE(reminderSyncs, 0);

        window->general()->reminderToggle()->click();
        QCOMPARE(reminderSyncs, 1);
        // The signal is emitted directly, as a user's choice would do. The count goes up only if
        // 10 differs from the hour already set, as the repeated 11 below shows.
        Q_EMIT window->general()->reminderHourPicker()->activated(10);
        QCOMPARE(reminderSyncs, 2);
        Q_EMIT window->general()->reminderHourPicker()->activated(11);
        QCOMPARE(reminderSyncs, 3);
        // The same hour again is no change.
        Q_EMIT window->general()->reminderHourPicker()->activated(11);
        QCOMPARE(reminderSyncs, 3);
        // Other settings leave the reminder alone.
        window->general()->showInTaskbarToggle()->click();
        QCOMPARE(reminderSyncs, 3);
        window->general()->reminderToggle()->click();
        QCOMPARE(reminderSyncs, 4);

        // Reopened: opening alone schedules nothing.
        window->close();
        QTRY_VERIFY(!host->window());
        host->open();
        QCOMPARE(reminderSyncs, 4);
    }

    void picturesInBothSchemes()
    {
        fixture.service->briefings().settings = QJsonObject {
            {u"schedule_hour"_s, 7}, {u"briefing_enabled"_s, true}, {u"timezone"_s, u"America/New_York"_s}};
        fixture.service->list().seedItem(QJsonObject {{u"title"_s, u"One"_s}});
        finish(fixture.store->refresh());
        finish(fixture.store->refreshUsage());
        // With the reminder on, the hour picker is drawn enabled.
        fixture.preferences->setDailyReminder(true);

        for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
            const QString name = scheme == ColorScheme::Dark ? u"dark"_s : u"light"_s;
            host->open();
            SettingsWindow *window = host->window();
            // Set on the window, from where it passes down to the tabs.
            window->setPalette(qtPalette(scheme));
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QList<std::pair<SettingsWindow::Tab, QString>> tabs {
                {SettingsWindow::General, u"general"_s},
                {SettingsWindow::AI, u"ai"_s},
                {SettingsWindow::Account, u"account"_s}};
            for (const auto &[tab, tabName] : tabs) {
                window->showTab(tab);
                if (tab == SettingsWindow::AI)
                    QTRY_VERIFY(window->ai()->isLoaded());
                // Waits for the tab to come to rest before the picture is taken. The file is named
                // after tab and scheme, such as settings-ai-dark.png.
                QVERIFY(windowSettled(fixture, *window));
                QCOMPARE(window->width(), SettingsWindow::windowWidth);
                QVERIFY(window->grab().save(
                    testsupport::renderPath(u"settings-"_s + tabName + u"-"_s + name + u".png"_s)));
                if (tab == SettingsWindow::AI) {
                    window->ai()->openZoneSheet();
                    TimeZoneSheet *sheet = window->ai()->zoneSheet();
                    // A window of its own: the application's palette reaches it, not the test's.
                    sheet->setPalette(qtPalette(scheme));
                    QVERIFY(QTest::qWaitForWindowExposed(sheet));
                    QCOMPARE(sheet->size(), TimeZoneSheet::sheetSize);
                    // The zone stored above, America/New_York, must be found and marked in the
                    // list.
                    QCOMPARE(sheet->picker()->markedRow() >= 0, true);
                    QVERIFY(
                        sheet->grab().save(testsupport::renderPath(u"settings-zones-"_s + name + u".png"_s)));
                    sheet->doneButton()->click();
                    QTRY_VERIFY(!window->ai()->zoneSheet());
                }
            }
            // Opening again while the window is up would raise the same one, so it is closed for
            // the next pass to build its own.
            window->close();
            QTRY_VERIFY(!host->window());
        }

        // The failure note and the signed-out account, once.
        fixture.service->script(u"GET"_s, u"api/ai/settings"_s,
                                StandInScript::respond(StandInReply::error(500, u"no"_s)));
        finish(fixture.store->disconnectAccount());
        host->open();
        SettingsWindow *window = host->window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The load ends in failure here, so the end of the load is waited for instead of isLoaded.
        // The spy is attached before the tab is shown, so that the signal is being watched when
        // the load starts.
        QSignalSpy loaded(window->ai(), &AiSettingsTab::loadEnded);
        window->showTab(SettingsWindow::AI);
        QVERIFY(loaded.wait(patienceMs));
        QVERIFY(windowSettled(fixture, *window));
        QVERIFY(window->grab().save(testsupport::renderPath(u"settings-ai-failed.png"_s)));
        window->showTab(SettingsWindow::Account);
        QVERIFY(!window->account()->showsConnected());
        QVERIFY(windowSettled(fixture, *window));
        QVERIFY(window->grab().save(testsupport::renderPath(u"settings-account-signedout.png"_s)));
    }
};

ORVELLA_TEST_MAIN(TestSettingsWindow)
#include "tst_settings_window.moc"
