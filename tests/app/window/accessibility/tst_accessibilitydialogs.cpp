// The dialogs, help pages and Settings as a screen reader meets them: the
// Settings window and its time-zone sheet, the welcome, the help pages and
// the set-up guide.

#include "accessibilitytesting.h"
#include "app/program/tray/compactrowmodel.h"
#include "app/program/tray/tray.h"
#include "app/program/tray/traypanel.h"
#include "app/window/welcomesheet.h"
#include "kit/pickers/schedulehourpicker.h"
#include "model/wiredate.h"
#include "kit/help/copyrow.h"
#include "model/mcpsetuphelp.h"
#include "x11testmain.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestAccessibilityDialogs : public QObject, protected AccessibilityTesting
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startOnTheBus(); }
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { closeWindow(); }


    void theSettingsWindowByKeyboard()
    {
        fixture.signedInStore();
        // Settings opens beside the main window, which sets up what the
        // program's windows share.
        build();
        AccessibilityRecorder heard;
        {
            SettingsWindowHost host(fixture.appContext(), SettingsWindow::Hooks {[] {}, [] { return true; }});
            host.open();
            SettingsWindow *settings = host.window();
            QVERIFY(settings);
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            settings->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(settings));
            // The window is a window, named by its title.
            QAccessibleInterface *window = QAccessible::queryAccessibleInterface(settings);
            QVERIFY(window);
            QCOMPARE(window->role(), QAccessible::Window);
            QCOMPARE(window->text(QAccessible::Name), settings->windowTitle());
            for (const SettingsWindow::Tab tab : {SettingsWindow::General, SettingsWindow::AI, SettingsWindow::Account}) {
                settings->showTab(tab);
                QVERIFY(windowSettled(fixture, *settings));
                // Its tab buttons are one choice: radio buttons, the shown one checked.
                QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(settings->tabButton(tab));
                QCOMPARE(shown->role(), QAccessible::RadioButton);
                QVERIFY(shown->state().checked);
                QCOMPARE(shown->parent()->role(), QAccessible::Grouping);
                for (int i = 0; i < shown->parent()->childCount(); ++i)
                    if (QAccessibleInterface *other = shown->parent()->child(i); other != shown)
                        QVERIFY(other->role() == QAccessible::RadioButton && !other->state().checked);
                walkByTab(settings, heard, u"settings "_s + QString::number(tab));
            }
            settings->close();
        }
        QTRY_VERIFY(fixture.session->findChildren<QNetworkReply *>().isEmpty());
    }

    // The tray's panel reads as a window of the program, named by its
    // headline, and takes the keyboard onto its first task as it opens,
    // telling it; the arrows go from task to task, each heard with whether it
    // is done, Space ticks the one the keyboard is on, and Tab goes on to the
    // panel's commands.
    void theTrayPanelByKeyboard()
    {
        const QString today = WireDate::dayOf(fixture.clock.now()).toString(Qt::ISODate);
        fixture.service->list().seedItem({{u"title"_s, u"Pay rent"_s}, {u"due"_s, today}});
        fixture.service->list().seedItem({{u"title"_s, u"Water the plants"_s}, {u"due"_s, today}});
        Store &store = fixture.signedInStore();
        Tray tray(store, fixture.clock, TrayActions {});
        TrayPanel &panel = tray.panel();
        AccessibilityRecorder heard;
        tray.openPanel();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTRY_VERIFY(panel.rows()->rowCount() >= 2);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(panel.list()));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&panel);
        QCOMPARE(accessible->role(), QAccessible::Dialog);
        QCOMPARE(accessible->text(QAccessible::Name), u"Due Now"_s);
        QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY2(application->indexOfChild(accessible) >= 0, "the panel is not among the application's windows");
        QCOMPARE(accessible->parent(), application);
        const auto toldRow = [&](const QString &name) {
            for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
                if (event.object == panel.list() && event.name == name)
                    return true;
            return false;
        };
        const QString first = panel.rows()->index(0).data(Qt::DisplayRole).toString();
        const QString second = panel.rows()->index(1).data(Qt::DisplayRole).toString();
        QTRY_VERIFY2(toldRow(first + u", open"_s), qPrintable(heard.told()));
        QVERIFY(heard.strayFocus().isEmpty());

        heard.clear();
        QTest::keyClick(panel.list(), Qt::Key_Down);
        QCOMPARE(panel.list()->currentIndex().row(), 1);
        QTRY_VERIFY2(toldRow(second + u", open"_s), qPrintable(heard.told()));
        const QString ticked = panel.rows()->items().at(1).id();
        QTest::keyClick(panel.list(), Qt::Key_Space);
        QTRY_VERIFY(store.item(ticked)->isDone());
        QTRY_VERIFY2(heard.announced(second + u", done"_s), qPrintable(heard.told()));
        QTRY_VERIFY(panel.rows()->match(panel.rows()->index(0), Qt::AccessibleTextRole, second + u", done"_s).size() == 1);
        QTRY_VERIFY(!store.isLoading());

        QTest::keyClick(panel.list(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(panel.buttons().constFirst()));
        panel.hide();
        QVERIFY(requestsSettled(fixture));
    }

    // Signed out, the AI tab says why its controls are empty, and the
    // keyboard finds that line; a web sign-in made while the window stays
    // open fills the tab, the line gone, and leaves the window above the
    // main window, also where that window was closed to the tray when the
    // settings opened and came back for the sign-in.
    void aSettingsWindowOpenDuringAWebSignIn_data()
    {
        QTest::addColumn<bool>("mainWindowClosed");
        QTest::newRow("opened over the main window") << false;
        QTest::newRow("opened with the main window in the tray") << true;
    }

    void aSettingsWindowOpenDuringAWebSignIn()
    {
        QFETCH(bool, mainWindowClosed);
        Store &store = fixture.signedOutStore();
        build();
        BusHeard bus;
        QVERIFY(bus.isListening());
        // Closed to the tray, as its close button does.
        if (mainWindowClosed)
            built->hide();
        SettingsWindowHost host(fixture.appContext(), SettingsWindow::Hooks {[] {}, [] { return true; }});
        host.setOwner([this]() -> QWidget * { return built.data(); });
        host.open();
        const QPointer<SettingsWindow> settings = host.window();
        QVERIFY(settings);
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        if (mainWindowClosed) {
            QCOMPARE(settings->windowHandle()->transientParent(), nullptr);
            // Back from the tray to sign in.
            built->show();
            QVERIFY(QTest::qWaitForWindowExposed(built));
        }
        QTRY_COMPARE(settings->windowHandle()->transientParent(), built->windowHandle());
        QTRY_VERIFY(settings->isVisible());
        settings->showTab(SettingsWindow::AI);
        settings->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        auto *tab = settings->findChild<AiSettingsTab *>();
        QVERIFY(tab);
        QTRY_VERIFY(tab->showsSignedOut());
        QVERIFY(!tab->showsFailure());
        QVERIFY(!tab->hourPicker()->isEnabled());
        AccessibilityRecorder heard;
        QAbstractButton *aiButton = settings->tabButton(SettingsWindow::AI);
        tabInto(aiButton);
        QTRY_COMPARE(QApplication::focusWidget(), aiButton);
        heard.clear();
        QTest::keyClick(aiButton, Qt::Key_Tab);
        QTRY_VERIFY(tab->isAncestorOf(QApplication::focusWidget()));
        QTRY_VERIFY(!heard.ofType(QAccessible::Focus).isEmpty());
        QCOMPARE(heard.ofType(QAccessible::Focus).constLast().name, u"Your schedule shows here once you sign in."_s);

        // Signed in from the main window's page, Settings left open.
        built->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(built));
        QVERIFY(signInByKeyboard(store, bus));
        QVERIFY(settings);
        QTRY_VERIFY(tab->isLoaded());
        QVERIFY(!tab->showsSignedOut());
        QVERIFY(tab->hourPicker()->isEnabled());
        QVERIFY(settings->isVisible());
        QCOMPARE(settings->windowHandle()->transientParent(), built->windowHandle());
        settings->close();
        QTRY_VERIFY(fixture.session->findChildren<QNetworkReply *>().isEmpty());
    }

    // The welcome at start-up sent away by keyboard: the keyboard lands on
    // the list, as after the welcome that follows signing in, and the reader
    // is told the list, not a toolbar control whose arrows change the list.
    void theWelcomeAtStartLeavesTheKeyboardOnTheList_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return on its button") << int(Qt::Key_Return);
        QTest::newRow("Space on its button") << int(Qt::Key_Space);
    }
    void theWelcomeAtStartLeavesTheKeyboardOnTheList()
    {
        QFETCH(int, key);
        fixture.service->account().onboarded = false;
        fixture.signedInStore();
        build();
        WelcomeSheet *sheet = built->welcomeSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible() && QApplication::activeWindow() == sheet);
        QAbstractButton *gotIt = sheet->view()->button();
        tabInto(gotIt);
        QTRY_COMPARE(QApplication::focusWidget(), gotIt);
        AccessibilityRecorder heard;
        QTest::keyClick(gotIt, Qt::Key(key));
        QTRY_VERIFY(!sheet->isVisible());
        QTRY_VERIFY(fixture.service->account().onboarded);
        QTRY_COMPARE(QApplication::activeWindow(), built.data());
        QTRY_VERIFY2(QApplication::focusWidget() == list(), qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(windowSettled(fixture, *built));
        // Told where the keyboard is, in the window: the list, and nothing else.
        QStringList elsewhere;
        bool toldTheList = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus)) {
            auto *widget = qobject_cast<QWidget *>(event.object.data());
            if (!widget || widget->window() != built)
                continue;
            if (widget == list() || list()->isAncestorOf(widget))
                toldTheList = true;
            else
                elsewhere << event.sender;
        }
        QVERIFY2(toldTheList, qPrintable(heard.told()));
        QVERIFY2(elsewhere.isEmpty(), qPrintable(elsewhere.join(u'\n')));
    }

    // The welcome offers the free AI credit only to an account that holds
    // one: with none left, its second paragraph starts at where to ask for
    // a briefing.
    void theWelcomeOffersTheCreditOnlyWhenHeld_data()
    {
        QTest::addColumn<int>("credits");
        QTest::newRow("one credit") << 1;
        QTest::newRow("none") << 0;
    }
    void theWelcomeOffersTheCreditOnlyWhenHeld()
    {
        QFETCH(int, credits);
        fixture.service->credits().balance.insert(u"included"_s, credits);
        fixture.service->credits().balance.insert(u"extra"_s, 0);
        fixture.service->account().onboarded = false;
        fixture.signedInStore();
        build();
        WelcomeSheet *sheet = built->welcomeSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        QVERIFY(requestsSettled(fixture));
        QLabel *paragraph = nullptr;
        for (QLabel *each : sheet->view()->findChildren<QLabel *>(u"paragraph"_s))
            if (each->text().contains(u"have Claude generate a briefing"_s))
                paragraph = each;
        QVERIFY(paragraph);
        QTRY_COMPARE(paragraph->text().startsWith(u"You also have one free AI credit. Open "_s), credits > 0);
        if (credits == 0)
            QVERIFY2(paragraph->text().startsWith(u"Open "_s), qPrintable(paragraph->text()));
    }

    // Words that say how things stand (the account's status and last
    // refresh in Settings, the credits' balance, what an update holds) are
    // reached by Tab among the controls round them and heard whole, as
    // text, ringed while the keyboard is there.
    void howThingsStandIsReachedByTab_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("heard");
        // Each account line says which it is, the name or the e-mail.
        QTest::newRow("account name") << u"settings"_s << u"Name: Sam Rivera"_s;
        QTest::newRow("account e-mail") << u"settings"_s << u"E-mail: sam@example.org"_s;
        QTest::newRow("account status") << u"settings"_s << u"Status: Connected"_s;
        QTest::newRow("last refresh") << u"settings"_s << u"Last refreshed: "_s;
        QTest::newRow("items") << u"settings"_s << u"Items: "_s;
        QTest::newRow("credits balance") << u"credits"_s << u"Available: "_s;
        QTest::newRow("update summary") << u"review"_s << u"2 additions"_s;
    }
    void howThingsStandIsReachedByTab()
    {
        QFETCH(QString, where);
        QFETCH(QString, heard);
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        build(QSize(1440, 900));
        std::unique_ptr<SettingsWindowHost> host;
        QWidget *start = nullptr;
        if (where == u"settings"_s) {
            host = std::make_unique<SettingsWindowHost>(fixture.appContext(),
                                                        SettingsWindow::Hooks {[] {}, [] { return true; }});
            host->open();
            SettingsWindow *settings = host->window();
            settings->showTab(SettingsWindow::Account);
            settings->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(settings));
            start = settings->tabButton(SettingsWindow::Account);
        } else {
            if (where == u"review"_s)
                fixture.offerUpdate(2, u"Helper"_s);
            built->state().setAiTab(where == u"credits"_s ? AIPaneTab::Credits : AIPaneTab::Updates);
            fixture.router->setScreen(PaneScreen::AI);
            QTRY_VERIFY((start = segmentedNamed(u"Section"_s)) != nullptr);
        }
        QVERIFY(windowSettled(fixture, *start->window()));
        tabInto(start);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QWidget *reached = nullptr;
        QStringList passed;
        for (int step = 0; step < 12 && !reached; ++step) {
            QWidget *from = QApplication::focusWidget();
            QTest::keyClick(from, Qt::Key_Tab);
            QTRY_VERIFY(QApplication::focusWidget() != from);
            QAccessibleInterface *now = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
            if (now->text(QAccessible::Name).startsWith(heard))
                reached = QApplication::focusWidget();
            passed << now->text(QAccessible::Name);
        }
        QVERIFY2(reached, qPrintable(passed.join(u" | "_s)));
        QAccessibleInterface *stop = QAccessible::queryAccessibleInterface(reached);
        QCOMPARE(stop->role(), QAccessible::StaticText);
        QVERIFY(bus.caughtUp(stop));
        const QList<BusEvent> told = bus.focusesTold();
        QVERIFY2(!told.isEmpty() && told.constLast().name == stop->text(QAccessible::Name), qPrintable(bus.told()));
        QCOMPARE(bus.roleNameOf(stop), u"label"_s);
        if (where == u"review"_s)
            QCOMPARE(stop->text(QAccessible::Name), column().pane()->findChild<ReviewHeader *>()->summary());
        // Ringed while the keyboard is there.
        const QImage ringed = reached->grab().toImage();
        QTest::keyClick(reached, Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != reached);
        QVERIFY(reached->grab().toImage() != ringed);
        if (host)
            host->window()->close();
    }

    // Typing in the time-zone search is told, where the typing rests, as
    // the count of zones it leaves; a search that leaves none says so.
    void theTimeZoneSearchSaysItsCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("heard");
        QTest::newRow("one") << u"Lond"_s << u"1 time zone"_s;
        QTest::newRow("none") << u"Qqq"_s << u"No time zones match"_s;
    }
    void theTimeZoneSearchSaysItsCount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, heard);
        std::unique_ptr<TimeZoneSearch> opened;
        openTimeZoneSearchHeard(opened);
        QVERIFY(opened && opened->search);
        BusHeard &bus = opened->bus;
        const QPointer<TimeZoneSheet> &sheet = opened->sheet;
        QLineEdit *search = opened->search;
        QVERIFY(windowSettled(fixture, *sheet));
        bus.clear();
        QTest::keyClicks(search, typed);
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QCOMPARE(bus.timesAnnounced(heard), 1);
        sheet->close();
    }

    // The time-zone picker's list is heard on the row the keyboard is on as
    // it comes into the list, by Tab or by Down from the search, also once
    // the search has narrowed it; and on each row the arrows go to.
    void theTimeZoneRowsAreHeard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("heard");
        QTest::newRow("Tab, nothing typed") << QString() << int(Qt::Key_Tab) << u"Africa/Abidjan"_s;
        QTest::newRow("Down, nothing typed") << QString() << int(Qt::Key_Down) << u"Africa/Abidjan"_s;
        QTest::newRow("Tab after a search") << u"Lond"_s << int(Qt::Key_Tab) << u"Europe/London"_s;
        QTest::newRow("Down after a search") << u"Lond"_s << int(Qt::Key_Down) << u"Europe/London"_s;
    }
    void theTimeZoneRowsAreHeard()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, heard);
        std::unique_ptr<TimeZoneSearch> opened;
        openTimeZoneSearchHeard(opened);
        QVERIFY(opened && opened->search);
        BusHeard &bus = opened->bus;
        const QPointer<TimeZoneSheet> &sheet = opened->sheet;
        QLineEdit *search = opened->search;
        if (!typed.isEmpty()) {
            QTest::keyClicks(search, typed);
            QTRY_COMPARE(sheet->picker()->shownIdentifiers(), QStringList {heard});
        }
        QVERIFY(windowSettled(fixture, *sheet));
        bus.clear();
        QTest::keyClick(search, Qt::Key(key));
        auto *rows = sheet->picker()->findChild<QAbstractItemView *>();
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        // A reader stays on the last thing told to have the keyboard.
        const auto lastTold = [&] {
            if (!windowSettled(fixture, *sheet) || !bus.caughtUp(QAccessible::queryAccessibleInterface(rows)))
                return u"(not settled)"_s;
            return bus.focusesTold().isEmpty() ? u"(nothing)"_s : bus.focusesTold().constLast().name;
        };
        QVERIFY2(bus.toldFocusOn(TimeZonePickerView::displayName(heard)), qPrintable(bus.told()));
        QCOMPARE(lastTold(), TimeZonePickerView::displayName(heard));
        // The list is in one dialog, the sheet, not in a second one inside it.
        QStringList dialogs;
        int depth = 0;
        for (QAccessibleInterface *up = bus.parentOf(QAccessible::queryAccessibleInterface(rows)); up && ++depth < 40;
             up = bus.parentOf(up))
            if (bus.roleNameOf(up) == u"dialog"_s)
                dialogs << bus.nameOf(up);
        QCOMPARE(dialogs, QStringList {u"Time Zone"_s});
        if (typed.isEmpty()) {
            const QString next = TimeZonePickerView::displayName(sheet->picker()->shownIdentifiers().at(1));
            QTest::keyClick(rows, Qt::Key_Down);
            QVERIFY2(bus.toldFocusOn(next), qPrintable(bus.told()));
            QCOMPARE(lastTold(), next);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet);
        opened->host.window()->close();
    }
    // A copy in the New connection dialog is heard as its notice alone: a
    // reader says a notice with the places it sits in, and a dialog is said
    // with every word it shows.
    void aCopyInADialogIsHeardWithoutTheDialog()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        MintedSheet *sheet = nullptr;
        mintAConnection(sheet);
        QVERIFY(sheet);
        QCOMPARE(QAccessible::queryAccessibleInterface(sheet)->role(), QAccessible::Dialog);
        CopyRow *url = nullptr;
        for (CopyRow *row : sheet->findChildren<CopyRow *>())
            if (row->label() == u"Connection URL (MCP)"_s)
                url = row;
        QVERIFY(url);
        QWidget *copy = url->copyButton();
        tabInto(copy);
        QTRY_COMPARE(QApplication::focusWidget(), copy);
        bus.clear();
        static_cast<QAbstractButton *>(copy)->click();
        const QString heard = u"Copied Connection URL (MCP)"_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QAccessibleInterface *notice = nullptr;
        for (QWidget *widget : sheet->window()->findChildren<QWidget *>())
            if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
                accessible && accessible->role() == QAccessible::Notification &&
                accessible->text(QAccessible::Name) == heard)
                notice = accessible;
        QVERIFY(notice);
        QStringList above;
        int steps = 0;
        for (QAccessibleInterface *at = bus.parentOf(notice); at && steps < 50; at = bus.parentOf(at), ++steps)
            above << bus.roleNameOf(at);
        QVERIFY2(!above.contains(u"dialog"_s), qPrintable(above.join(u" < "_s)));
        QCOMPARE(QApplication::focusWidget(), copy);
    }

    // The AI set-up guide, a scrolling page of steps with controls in them,
    // is tabbed from its back row through its controls with a name heard at
    // every stop: the page itself is no stop, and is scrolled by the keys a
    // control there leaves.
    void theSetUpGuideIsTabbedWithoutASilentStop()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        onTheUpdatesTab(QSize(940, 600));
        fixture.router->setAiSetupOpen(true);
        QAbstractButton *back = nullptr;
        QTRY_VERIFY((back = testsupport::buttonNamed(built, u"Back to your updates"_s)) && back->isVisible());
        QVERIFY(windowSettled(fixture, *built));
        tabInto(back);
        QTRY_COMPARE(QApplication::focusWidget(), back);
        QAbstractButton *open = nullptr;
        QStringList passed;
        for (int step = 0; step < 12 && !open; ++step) {
            QWidget *from = QApplication::focusWidget();
            QTest::keyClick(from, Qt::Key_Tab);
            QTRY_VERIFY(QApplication::focusWidget() != from);
            QWidget *now = QApplication::focusWidget();
            passed << describe(now) + u" \u2014 "_s + readAs(now);
            QVERIFY2(!readAs(now).isEmpty(), qPrintable(passed.join(u'\n')));
            if (auto *button = qobject_cast<QAbstractButton *>(now);
                button && button->accessibleName() == u"Open Connections"_s)
                open = button;
        }
        QVERIFY2(open, qPrintable(passed.join(u'\n')));
        auto *page = qobject_cast<QScrollArea *>(open->parentWidget());
        for (QWidget *up = open->parentWidget(); up && !page; up = up->parentWidget())
            page = qobject_cast<QScrollArea *>(up);
        QVERIFY(page);
        QScrollBar *scroll = page->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        scroll->setValue(0);
        QTest::keyClick(open, Qt::Key_PageDown);
        QTRY_VERIFY(scroll->value() > 0);
        QCOMPARE(QApplication::focusWidget(), open);
    }

    // The set-up guide opened from the Updates tab's empty panel by key
    // takes the keyboard to its back row, heard; going back lands on the
    // button that opened it.
    void theSetUpGuideOpensAndClosesUnderTheKeyboard()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        onTheUpdatesTab(QSize(940, 600));
        UpdatesEmptyPanel *empty = nullptr;
        QTRY_VERIFY((empty = built->findChild<UpdatesEmptyPanel *>()) && empty->setUpButton()->isVisible());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        tabInto(empty->setUpButton());
        QTRY_COMPARE(QApplication::focusWidget(), empty->setUpButton());
        bus.clear();
        QTest::keyClick(empty->setUpButton(), Qt::Key_Space);
        QAbstractButton *back = nullptr;
        QTRY_VERIFY((back = testsupport::buttonNamed(built, u"Back to your updates"_s)) && back->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), back);
        QTRY_VERIFY2(bus.toldFocusOn(u"Back to your updates"_s), qPrintable(bus.told()));
        bus.clear();
        QTest::keyClick(back, Qt::Key_Space);
        QTRY_VERIFY((empty = built->findChild<UpdatesEmptyPanel *>()) && empty->setUpButton()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), empty->setUpButton());
        QTRY_VERIFY2(bus.toldFocusOn(readAs(empty->setUpButton())), qPrintable(bus.told()));
    }

    // A help page opened by key puts the keyboard on its way back, and a
    // reader entering the page there hears it by its name with its text. The
    // paging keys there scroll it; Tab goes on to a control that says what it
    // is, never to a stop where a reader hears nothing.
    void aHelpPageOpenedByKeyIsHeardWithItsText_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("opening");
        QTest::newRow("briefing help") << u"briefing"_s << u"Back to your briefing"_s << u"What this screen means"_s
                                       << BriefingHelp::intro().constFirst().body;
        QTest::newRow("updates help") << u"review"_s << u"Back to your updates"_s << u"What this screen means"_s
                                      << UpdatesHelp::intro().constFirst().body;
        QTest::newRow("set-up guide") << u"guide"_s << u"Back to your updates"_s << McpSetupHelp::button
                                      << McpSetupHelp::lead();
    }
    void aHelpPageOpenedByKeyIsHeardWithItsText()
    {
        QFETCH(QString, page);
        QFETCH(QString, back);
        QFETCH(QString, name);
        QFETCH(QString, opening);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QAbstractButton *opener = helpOpener(page);
        QVERIFY(opener);
        bus.clear();
        QTest::keyClick(opener, Qt::Key_Space);
        QAbstractButton *way = nullptr;
        QTRY_VERIFY((way = shownButtonReadAs(back)) != nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), way);
        QTRY_VERIFY2(bus.toldFocusOn(back), qPrintable(bus.told()));

        // What a reader says as the keyboard comes in: the nearest named
        // place above the way back, with the text shown in it.
        QAccessibleInterface *place = nullptr;
        QStringList above;
        for (QAccessibleInterface *up = bus.parentOf(QAccessible::queryAccessibleInterface(way));
             up && !place && above.size() < 12; up = bus.parentOf(up)) {
            above << bus.nameOf(up) + u" ("_s + bus.roleNameOf(up) + u')';
            if (!bus.nameOf(up).isEmpty())
                place = up;
        }
        QVERIFY2(place && bus.nameOf(place) == name && bus.roleNameOf(place) == u"panel"_s,
                 qPrintable(above.join(u", "_s)));
        auto *help = qobject_cast<QWidget *>(place->object())->findChild<HelpPage *>();
        QVERIFY(help);

        // What it reads there holds every word the page shows, exactly as
        // shown and in the page's order: each button's title with what it
        // does, each heading with what it heads.
        const QString heard = paneReading(place).join(u'\n');
        QVERIFY2(heard.contains(opening), qPrintable(heard));
        qsizetype from = 0;
        for (const QString &words : wordsShownOn(help)) {
            const qsizetype at = heard.indexOf(words, from);
            QVERIFY2(at >= 0, qPrintable(u"not heard in order: "_s + words + u"\n\nheard:\n"_s + heard.mid(from)));
            from = at + words.size();
        }
        QScrollBar *scroll = help->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        scroll->setValue(0);
        QTest::keyClick(way, Qt::Key_PageDown);
        QTRY_VERIFY(scroll->value() > 0);
        QTest::keyClick(way, Qt::Key_PageUp);
        QTRY_COMPARE(scroll->value(), 0);
        QCOMPARE(QApplication::focusWidget(), way);

        bus.clear();
        QTest::keyClick(way, Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != way);
        QWidget *next = QApplication::focusWidget();
        QVERIFY2(next && !readAs(next).trimmed().isEmpty(), qPrintable(describe(next)));
        QVERIFY2(bus.toldFocusOn(readAs(next)), qPrintable(bus.told()));
    }

    // The briefing's "?" pressed while its help shows takes the keyboard
    // back to the page, heard, as opening it does.
    void helpAskedForAgainTakesTheKeyboardToItsPage()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QAbstractButton *opener = helpOpener(u"briefing"_s);
        QVERIFY(opener);
        QTest::keyClick(opener, Qt::Key_Space);
        QAbstractButton *way = nullptr;
        QTRY_VERIFY((way = shownButtonReadAs(u"Back to your briefing"_s)) != nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), way);
        QTRY_VERIFY(opener->isVisible());
        tabInto(opener);
        QTRY_COMPARE(QApplication::focusWidget(), opener);
        bus.clear();
        QTest::keyClick(opener, Qt::Key_Space);
        QTRY_COMPARE(QApplication::focusWidget(), way);
        QTRY_VERIFY2(bus.toldFocusOn(u"Back to your briefing"_s), qPrintable(bus.told()));
        QVERIFY(way->isVisible());
    }
};

ORVELLA_X11_TEST_MAIN(TestAccessibilityDialogs)

#include "tst_accessibilitydialogs.moc"
