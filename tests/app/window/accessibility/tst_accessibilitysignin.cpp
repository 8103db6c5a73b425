// Signing in and out as a screen reader meets it: the sign-in page, what is
// told as the window is rebuilt, and where the keyboard lands.

#include "accessibilitytesting.h"
#include "app/account/showcaseview.h"
#include "app/account/connectionlist.h"
#include "x11testmain.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestAccessibilitySignIn : public QObject, protected AccessibilityTesting
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { startOnTheBus(); }
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { closeWindow(); }


    void theSignedOutWindowByKeyboard()
    {
        fixture.signedOutStore();
        build();
        AccessibilityRecorder heard;
        QTRY_VERIFY(built->signedOutPage() && built->signedOutPage()->isVisible());
        walkByTab(built, heard, u"signed out"_s);
        // The panel dots say which panel shows.
        int checked = 0;
        int dots = 0;
        for (QAbstractButton *button : built->signedOutPage()->findChildren<QAbstractButton *>()) {
            if (!button->isVisible() || !button->inherits("orvella::ShowcaseDot"))
                continue;
            ++dots;
            QAccessibleInterface *dot = QAccessible::queryAccessibleInterface(button);
            QVERIFY(dot->state().checkable);
            checked += dot->state().checked ? 1 : 0;
        }
        QVERIFY(dots >= 2);
        QCOMPARE(checked, 1);
    }

    // Disconnected from the Settings window, the user hears it there, once
    // the confirmation has closed and the Account tab shows its new page:
    // a notice from the main window behind, or one told before the focus
    // moves that follow, a reader drops.
    void signingOutInSettingsIsSpokenThere()
    {
        Store &store = fixture.signedInStore();
        build();
        BusHeard bus;
        QVERIFY(bus.isListening());
        SettingsWindowHost host(fixture.appContext(), SettingsWindow::Hooks {[] {}, [] { return true; }});
        QPushButton *confirm = nullptr;
        askToDisconnectInSettings(host, confirm);
        QVERIFY(confirm);
        SettingsWindow *settings = host.window();
        QTest::keyClick(confirm, Qt::Key_Space);
        QTRY_VERIFY(!store.hasToken());
        const QString notice = AccountSettingsTab::signedOutNotice();
        QVERIFY(notice.startsWith(u"Signed out. Not connected."_s));
        QTRY_VERIFY2(bus.announced(notice), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *settings));
        QCOMPARE(bus.timesAnnounced(notice), 1);
        QCOMPARE(bus.timesAnnounced(u"Signed out"_s), 0);
        // Nothing moved after it to take the reader's voice from it.
        qsizetype told = -1;
        for (qsizetype i = 0; i < bus.events().size(); ++i)
            if (bus.events().at(i).role == QAccessible::Notification && bus.events().at(i).name == notice)
                told = i;
        for (qsizetype i = told + 1; i < bus.events().size(); ++i) {
            const BusEvent &event = bus.events().at(i);
            QVERIFY2(!(event.kind == u"focused" && event.detail == 1) && event.member != u"Activate",
                     qPrintable(bus.told()));
        }
        QCOMPARE(QApplication::focusWidget(), settings->tabButton(SettingsWindow::Account));
        // What the tab says now is reached by Tab, with what to do about it
        // in its name: a reader says no description of a text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QAccessibleInterface *reached = nullptr;
        QTRY_VERIFY((reached = QAccessible::queryAccessibleInterface(QApplication::focusWidget())) &&
                    reached->text(QAccessible::Name).startsWith(AccountSettingsTab::notConnectedLine));
        QCOMPARE(reached->text(QAccessible::Name),
                 AccountSettingsTab::notConnectedLine + u' ' + AccountSettingsTab::signInHint);
        QVERIFY(settings->isAncestorOf(QApplication::focusWidget()));
        settings->close();
    }

    // Signing in or out rebuilds the whole window: a reader drops a notice
    // that comes amid that burst of events. The notice comes once the new
    // page has the keyboard, after the rebuild's focus and showing, once.
    void signingInOrOutIsToldOnceTheWindowIsRebuilt_data()
    {
        QTest::addColumn<bool>("signingIn");
        QTest::addColumn<QString>("heard");
        QTest::newRow("signing out") << false << u"Signed out"_s;
        QTest::newRow("signing in") << true << u"Signed in"_s;
    }
    void signingInOrOutIsToldOnceTheWindowIsRebuilt()
    {
        QFETCH(bool, signingIn);
        QFETCH(QString, heard);
        BusHeard bus;
        QVERIFY(bus.isListening());
        Store &store = signingIn ? fixture.signedOutStore() : fixture.signedInStore();
        build();
        if (signingIn) {
            QVERIFY(signInByKeyboard(store, bus));
        } else {
            QAbstractItemView *rows = list();
            tabInto(rows);
            QTRY_COMPARE(QApplication::focusWidget(), rows);
            bus.clear();
            finish(store.disconnectAccount());
        }
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesAnnounced(heard), 1);
        const QList<BusEvent> &events = bus.events();
        qsizetype notice = -1;
        qsizetype lastFocus = -1;
        qsizetype lastShowing = -1;
        for (qsizetype at = 0; at < events.size(); ++at) {
            const BusEvent &event = events.at(at);
            const bool told = event.member == u"StateChanged" && event.detail == 1;
            if (told && event.kind == u"showing" && event.name == heard)
                notice = at;
            else if (told && event.kind == u"focused")
                lastFocus = at;
            else if (told && event.kind == u"showing")
                lastShowing = at;
        }
        QVERIFY2(lastFocus >= 0, qPrintable(u"no focus told in the rebuilt window:\n"_s + bus.told()));
        QStringList after;
        for (qsizetype at = std::max<qsizetype>(notice, 0); at < events.size(); ++at)
            after << events.at(at).member + u' ' + events.at(at).kind + u" \""_s + events.at(at).name + u'"';
        QVERIFY2(notice > lastFocus && notice > lastShowing, qPrintable(after.join(u'\n')));
    }

    // With an update under review in the AI pane, signing in or out also
    // builds or tears down the review, a burst long enough for a reader to
    // prune the notices queued amid it: the notice comes after the last of
    // the rebuild's showing, children and focus events, once.
    void aSignInNoticeOutlastsTheReviewsRebuild_data()
    {
        QTest::addColumn<bool>("signingIn");
        QTest::addColumn<bool>("keyboardInReview");
        QTest::addColumn<QString>("heard");
        QTest::newRow("signing out") << false << false << u"Signed out"_s;
        QTest::newRow("signing out, the keyboard in the review") << false << true << u"Signed out"_s;
        QTest::newRow("signing in") << true << false << u"Signed in"_s;
    }
    void aSignInNoticeOutlastsTheReviewsRebuild()
    {
        QFETCH(bool, signingIn);
        QFETCH(bool, keyboardInReview);
        QFETCH(QString, heard);
        BusHeard bus;
        QVERIFY(bus.isListening());
        const auto reviewShown = [this] {
            ReviewPane *review = column().pane() ? column().pane()->findChild<ReviewPane *>() : nullptr;
            return review && review->list()->isVisible() && review->list()->model()->rowCount() == 2;
        };
        if (signingIn) {
            fixture.proposeUpdate(2, u"Helper"_s);
            Store &store = fixture.signedOutStore();
            build();
            QVERIFY(signInByKeyboard(store, bus));
            QTRY_VERIFY(reviewShown());
        } else {
            Store &store = fixture.signedInStore();
            build();
            fixture.offerUpdate(2, u"Helper"_s);
            QTRY_VERIFY(reviewShown());
            if (keyboardInReview) {
                QListView *lines = column().pane()->findChild<ReviewPane *>()->list();
                tabInto(lines);
                QTRY_COMPARE(QApplication::focusWidget(), lines);
            }
            QVERIFY(windowSettled(fixture, *built));
            bus.clear();
            finish(store.disconnectAccount());
            QTRY_VERIFY(built->signedOutPage() && built->signedOutPage()->isVisible());
        }
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesAnnounced(heard), 1);
        const QList<BusEvent> &events = bus.events();
        qsizetype notice = -1;
        for (qsizetype at = 0; at < events.size(); ++at)
            if (events.at(at).member == u"StateChanged" && events.at(at).kind == u"showing" &&
                events.at(at).detail == 1 && events.at(at).name == heard)
                notice = at;
        QStringList after;
        for (qsizetype at = notice + 1; at < events.size(); ++at) {
            const BusEvent &event = events.at(at);
            if (event.member == u"ChildrenChanged" ||
                (event.member == u"StateChanged" && event.detail == 1 &&
                 (event.kind == u"showing" || event.kind == u"focused")))
                after << event.member + u' ' + event.kind + u" \""_s + event.name + u'"';
        }
        QVERIFY2(after.isEmpty(), qPrintable(u"told after the notice:\n"_s + after.join(u'\n')));
    }

    // Signing this computer out from its row in Connections, confirmed by
    // keyboard: the keyboard lands on the sign-in page's first control,
    // which has it for real (Return presses it), told once, and nothing
    // hidden is told as focused on the way.
    void signingOutFromConnectionsLandsOnTheSignInPage()
    {
        Store &store = fixture.signedInStore();
        build(QSize(940, 600));
        fixture.router->setScreen(PaneScreen::Connections);
        ConnectionsWindow *pane = nullptr;
        QTRY_VERIFY((pane = qobject_cast<ConnectionsWindow *>(column().pane())) != nullptr);
        ConnectionList *devices = pane->deviceList();
        QTRY_VERIFY(devices->isVisible() && !pane->devices().isEmpty());
        int own = -1;
        for (int row = 0; row < pane->devices().size(); ++row)
            if (pane->devices().at(row).current)
                own = row;
        QVERIFY(own >= 0);
        tabInto(devices);
        QTRY_COMPARE(QApplication::focusWidget(), devices);
        devices->setCurrentIndex(devices->model()->index(own, 0));
        const QStringList comeBackTo {devices->accessibleName(),
                                      devices->model()->index(own, 0).data(Qt::AccessibleTextRole).toString()};
        QTest::keyClick(devices, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        for (QAction *entry : menu->actions())
            if (entry->text() == u"Sign out"_s)
                menu->setActiveAction(entry);
        QVERIFY(menu->activeAction() && menu->activeAction()->text() == u"Sign out"_s);
        QTest::keyClick(menu, Qt::Key_Return);
        QWidget *dialog = nullptr;
        QTRY_VERIFY((dialog = QApplication::activeWindow()) != built && dialog);
        QPushButton *confirm = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == u"Sign out"_s)
                confirm = button;
        QVERIFY(confirm);
        tabInto(confirm);
        QTRY_COMPARE(QApplication::focusWidget(), confirm);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QTest::keyClick(confirm, Qt::Key_Return);
        QTRY_VERIFY(!store.hasToken());
        auto *page = qobject_cast<TokenSetupView *>(built->signedOutPage());
        QVERIFY(page);
        QTRY_VERIFY(page->isVisible());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QTRY_VERIFY(QApplication::activeWindow() == built);
        QTRY_COMPARE(QApplication::focusWidget(), page->appleButton());
        QVERIFY(page->appleButton()->hasFocus());
        QTRY_VERIFY2(bus.timesFocusedOn(page->appleButton()->accessibleName()) > 0, qPrintable(bus.told()));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesFocusedOn(page->appleButton()->accessibleName()), 1);
        // On the way only the row the confirmation came back to may be
        // told, each of it once: not the hidden task list, no row twice.
        QStringList told;
        for (const BusEvent &event : bus.events())
            if (event.member == u"StateChanged" && event.kind == u"focused" && event.detail == 1)
                told << event.name;
        const QString door = page->appleButton()->accessibleName();
        QVERIFY2(!told.isEmpty() && told.constLast() == door, qPrintable(told.join(u'\n')));
        for (const QString &name : std::as_const(told))
            QVERIFY2(told.count(name) == 1 && (name == door || comeBackTo.contains(name)),
                     qPrintable(told.join(u'\n')));
        const qsizetype launched = fixture.links.launched.size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(page->isBusy());
        QTRY_VERIFY(fixture.links.launched.size() > launched);
    }

    // A sign-in that fails says why on the page, and a reader hears the
    // line as it appears, once.
    void aFailedSignInIsSpoken_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("heard");
        QTest::newRow("no browser to open")
            << u"no browser"_s << u"No web browser could be opened to sign in. Set a default browser and try again."_s;
        QTest::newRow("a code that is no code") << u"bad code"_s << u"Sign-in didn't complete. Try again."_s;
    }
    void aFailedSignInIsSpoken()
    {
        QFETCH(QString, how);
        QFETCH(QString, heard);
        // The reader is there before the window, as on a desktop it is.
        BusHeard bus;
        QVERIFY(bus.isListening());
        TokenSetupView *page = signInPage();
        QVERIFY(page);
        fixture.links.refuses = how == u"no browser"_s;
        const auto restore = qScopeGuard([this] { fixture.links.refuses = false; });
        QWidget *door = page->googleButton();
        tabInto(door);
        QTRY_COMPARE(QApplication::focusWidget(), door);
        QTest::keyClick(door, Qt::Key_Space);
        if (how == u"bad code"_s) {
            QTRY_VERIFY(page->isBusy());
            QVERIFY(fixture.callbacks.route(QUrl(u"orvella://auth?code=..%2F..%2Fetc"_s)));
        }
        QTRY_COMPARE(page->failure(), std::optional(heard));
        QVERIFY(toldOnceAnswered(bus, heard));
    }

    // The menu bar's letters open their menus as soon as the list shows
    // after signing in, not only once something else has been done.
    void theMenuBarsLettersWorkRightAfterSigningIn_data()
    {
        QTest::addColumn<int>("letter");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Alt+F") << int(Qt::Key_F) << u"&File"_s;
        QTest::newRow("Alt+V") << int(Qt::Key_V) << u"&View"_s;
        QTest::newRow("Alt+H") << int(Qt::Key_H) << u"&Help"_s;
    }
    void theMenuBarsLettersWorkRightAfterSigningIn()
    {
        QFETCH(int, letter);
        QFETCH(QString, menu);
        BusHeard bus;
        QVERIFY(bus.isListening());
        Store &store = fixture.signedOutStore();
        build();
        QVERIFY(signInByKeyboard(store, bus));
        QTRY_VERIFY2(bus.announced(u"Signed in"_s), qPrintable(bus.told()));
        QTRY_VERIFY(QApplication::activeWindow() == built);
        // Sent to the window, as the window system sends a key.
        QTest::keyClick(built->windowHandle(), Qt::Key(letter), Qt::AltModifier);
        QMenu *open = nullptr;
        QTRY_VERIFY2((open = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr,
                     qPrintable(u"the keyboard is on "_s + describe(QApplication::focusWidget())));
        QCOMPARE(open->title(), menu);
        QTest::keyClick(open, Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        if (QApplication::focusWidget() == built->menuBar())
            QTest::keyClick(built->menuBar(), Qt::Key_Escape);
        letKeysThrough();
    }

    // Pressing a sign-in button: the keyboard waits on Cancel, and a reader
    // hears the line that came up in the words it shows, once, after Cancel.
    void theSignInUnderWayIsSpoken()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        TokenSetupView *page = signInPage();
        QVERIFY(page);
        tabInto(page->googleButton());
        QTRY_COMPARE(QApplication::focusWidget(), page->googleButton());
        QVERIFY2(bus.toldFocusOn(readAs(page->googleButton())), qPrintable(bus.told()));
        bus.clear();
        QTest::keyClick(page->googleButton(), Qt::Key_Space);
        QTRY_VERIFY(page->isBusy());
        QTRY_COMPARE(QApplication::focusWidget(), page->cancelButton());
        const QString line = u"Signing in\u2026"_s;
        QTRY_VERIFY2(bus.announced(line), qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(page->cancelButton())));
        QCOMPARE(bus.timesAnnounced(line), 1);
        QVERIFY2(bus.timesFocusedOn(readAs(page->cancelButton())) == 1, qPrintable(bus.told()));
        const QList<BusEvent> &events = bus.events();
        const auto notice = std::find_if(events.cbegin(), events.cend(), [&line](const BusEvent &event) {
            return event.role == QAccessible::Notification && event.name == line;
        });
        for (auto after = notice; after != events.cend(); ++after)
            QVERIFY2(!(after->kind == u"focused" && after->detail == 1), qPrintable(bus.told()));
        QTest::keyClick(page->cancelButton(), Qt::Key_Space);
        QTRY_VERIFY(!page->isBusy());
    }

    // The sign-in page's sample panels, stepped by their arrows, are heard as the
    // panel then shown.
    void theSignInSamplesAreHeardAsTheyStep()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedOutStore();
        build();
        TokenSetupView *page = nullptr;
        QTRY_VERIFY((page = qobject_cast<TokenSetupView *>(built->signedOutPage())) && page->isVisible());
        ShowcaseView *showcase = page->showcase();
        QVERIFY(showcase);
        const QList<std::pair<int, QString>> steps {{+1, u"The review, 2 of 3"_s},
                                                    {+1, u"The rules, 3 of 3"_s},
                                                    {+1, u"The list, 1 of 3"_s},
                                                    {-1, u"The rules, 3 of 3"_s}};
        for (const auto &[by, heard] : steps) {
            QAbstractButton *arrow = showcase->arrow(by);
            tabInto(arrow);
            QTRY_COMPARE(QApplication::focusWidget(), arrow);
            const int from = showcase->panel();
            bus.clear();
            arrow->click();
            QCOMPARE(showcase->panel(), (from + by + 3) % 3);
            QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
            QCoreApplication::processEvents();
            QCOMPARE(bus.timesAnnounced(heard), 1);
        }
    }

    // Disconnected from the Settings window, both windows change a great
    // deal, a flood a reader thins out, notices and all: the notice comes
    // once the program has told everything else.
    void signingOutInSettingsIsToldAfterEverythingElse()
    {
        Store &store = fixture.signedInStore();
        build();
        BusHeard bus;
        QVERIFY(bus.isListening());
        SettingsWindowHost host(fixture.appContext(), SettingsWindow::Hooks {[] {}, [] { return true; }});
        QPushButton *confirm = nullptr;
        askToDisconnectInSettings(host, confirm);
        QVERIFY(confirm);
        SettingsWindow *settings = host.window();
        bus.clear();
        QTest::keyClick(confirm, Qt::Key_Space);
        QTRY_VERIFY(!store.hasToken());
        const QString notice = AccountSettingsTab::signedOutNotice();
        QTRY_VERIFY2(bus.announced(notice), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(windowSettled(fixture, *settings));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(settings)));
        QCOMPARE(bus.timesAnnounced(notice), 1);
        const QList<BusEvent> &events = bus.events();
        qsizetype told = -1;
        for (qsizetype at = 0; at < events.size(); ++at)
            if (events.at(at).role == QAccessible::Notification && events.at(at).name == notice)
                told = at;
        QStringList after;
        for (qsizetype at = told + 1; at < events.size(); ++at)
            if (events.at(at).name != notice)
                after << events.at(at).member + u' ' + events.at(at).kind + u' ' +
                        QString::number(events.at(at).detail) + u" \""_s + events.at(at).name + u'"';
        QVERIFY2(after.isEmpty(), qPrintable(after.join(u'\n')));
        settings->close();
    }

    // Signed in from the sign-in page, the user comes to the list, not to
    // the control of a side pane the keyboard was on before signing out,
    // and no control of the pane is told on the way.
    void signingInLandsOnTheList()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        Store &store = onTheUpdatesTab(QSize(940, 600));
        UpdatesEmptyPanel *empty = nullptr;
        QTRY_VERIFY((empty = built->findChild<UpdatesEmptyPanel *>()) && empty->setUpButton()->isVisible());
        QVERIFY(requestsSettled(fixture));
        tabInto(empty->setUpButton());
        QTRY_COMPARE(QApplication::focusWidget(), empty->setUpButton());
        finish(store.disconnectAccount());
        QTRY_VERIFY(!store.hasToken());
        QVERIFY(signInByKeyboard(store, bus));
        QVERIFY(windowSettled(fixture, *built));
        QTRY_VERIFY2(QApplication::focusWidget() == list(), qPrintable(describe(QApplication::focusWidget())));
        QWidget *pane = column().pane();
        QStringList inPane;
        for (const BusEvent &focused : bus.focusesTold())
            if (pane && focused.name == readAs(empty->setUpButton()))
                inPane << focused.name;
        QVERIFY2(inPane.isEmpty(), qPrintable(bus.told()));
        QVERIFY2(!bus.focusesTold().isEmpty() && bus.focusesTold().constLast().name.startsWith(u"Buy milk"_s),
                 qPrintable(bus.told()));
    }

    // The search and filters belong to the session that made them: signing
    // out with a search on is heard as "Signed out" alone, not as the search
    // then finding nothing, and the next sign-in starts from the whole list.
    void theSearchEndsWithTheSession()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSearch(u"milk"_s);
        store.listView().setFlaggedFilter(true);
        QTRY_VERIFY(snapshot->figures().flaggedFilter && snapshot->figures().search == u"milk"_s);
        QVERIFY(windowSettled(fixture, *built));
        bus.clear();
        finish(store.disconnectAccount());
        QTRY_VERIFY2(bus.announced(u"Signed out"_s), qPrintable(bus.told()));
        QVERIFY(store.listView().search().isEmpty());
        QVERIFY(!store.listView().flaggedFilter());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QStringList notices;
        for (const BusEvent &event : bus.events())
            if (event.member == u"StateChanged" && event.kind == u"showing" && event.detail == 1 &&
                (event.role == QAccessible::Notification || event.role == QAccessible::AlertMessage))
                notices << event.name;
        QCOMPARE(notices, QStringList {u"Signed out"_s});

        QVERIFY(signInByKeyboard(store, bus));
        QVERIFY(windowSettled(fixture, *built));
        QTRY_VERIFY(!snapshot->figures().visible.isEmpty());
        QVERIFY(snapshot->figures().search.isEmpty() && !snapshot->figures().flaggedFilter);
        QVERIFY2(!bus.announced(u"Nothing matches"_s), qPrintable(bus.told()));
    }
};

ORVELLA_X11_TEST_MAIN(TestAccessibilitySignIn)

#include "tst_accessibilitysignin.moc"
