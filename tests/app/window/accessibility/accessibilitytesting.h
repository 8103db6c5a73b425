#pragma once

// What the accessibility tests of the main window share: the window built
// over the stand-in and made active, the screens and panes they start from,
// focus moved as Tab moves it, menus opened as the desktop opens them, and
// what a screen reader finds wrong in a window as it stands.

#include "toolbartesting.h"
#include "accessibilityrecorder.h"
#include "busheard.h"
#include "servicereach.h"
#include "briefingseeds.h"
#include "panelprobe.h"
#include "app/account/connectionswindow.h"
#include "app/account/mintedsheet.h"
#include "app/account/mintrow.h"
#include "app/account/peoplerowlist.h"
#include "app/account/sendtaskpopover.h"
#include "app/account/sharedinboxpane.h"
#include "app/account/tokensetupparts.h"
#include "app/account/tokensetupview.h"
#include "app/ai/updatesemptypanel.h"
#include "app/editing/draftpane.h"
#include "app/editing/itemdetail.h"
#include "app/editing/linkseditor.h"
#include "app/editing/reviewheader.h"
#include "app/editing/reviewpane.h"
#include "app/editing/rulesview.h"
#include "app/editing/suggestionrowdelegate.h"
#include "app/account/settingsgeneral.h"
#include "app/account/settingswindow.h"
#include "app/account/settingswindowhost.h"
#include "app/account/settingsaccount.h"
#include "app/ai/aipane.h"
#include "app/ai/aipanetab.h"
#include "app/ai/briefingcardlist.h"
#include "app/ai/briefingcardmodel.h"
#include "app/ai/briefingpanel.h"
#include "app/ai/focussection.h"
#include "app/ai/tunelistview.h"
#include "app/window/list/filtermenu.h"
#include "kit/pickers/timezonepickerview.h"
#include "app/account/settingszonesheet.h"
#include "app/account/settingsai.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/quickaddrow.h"
#include "app/window/list/searchrow.h"
#include "app/window/listsnapshot.h"
#include "app/window/overlayholder.h"
#include "app/window/undotoast.h"
#include "app/window/windowoverlays.h"
#include "kit/help/helpactionrow.h"
#include "kit/help/helppage.h"
#include "kit/help/mcpsetuphelpview.h"
#include "kit/help/welcomeview.h"
#include "kit/controls/segmentedcontrol.h"
#include "kit/controls/symbolbutton.h"
#include "kit/theme/controledgestyle.h"
#include "kit/theme/formstyle.h"
#include "model/briefinghelp.h"
#include "model/updateshelp.h"
#include "shownmainwindow.h"
#include "signintesting.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>

namespace orvella::testsupport {

using namespace Qt::StringLiterals;

// Counts a window's Shift releases: a key sent after others comes through
// after them.
class KeysThrough : public QObject
{
public:
    explicit KeysThrough(QWindow *window)
        : m_window(window)
    {
        window->installEventFilter(this);
    }
    bool seen() const { return m_seen; }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::KeyRelease
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Shift)
            m_seen = true;
        return false;
    }

private:
    QPointer<QWindow> m_window;
    bool m_seen = false;
};

class AccessibilityTesting
{
protected:
    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

    MainWindow &build(QSize size = MainWindow::defaultSize)
    {
        showMainWindow(fixture, snapshot, built, size);
        built->activateWindow();
        if (!QTest::qWaitForWindowActive(built))
            qFatal("the main window did not become active");
        return *built;
    }
    DetailColumn &column() { return *built->findChild<DetailColumn *>(); }
    QAbstractItemView *list() { return built->findChild<ItemListColumn *>()->listView(); }
    static void tabInto(QWidget *widget)
    {
        widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        widget->setFocus(Qt::TabFocusReason);
    }

    // Tab round `window` from its first stop: every stop reports focus with a name.
    void walkByTab(QWidget *window, AccessibilityRecorder &heard, const QString &screen)
    {
        QWidget *start = nullptr;
        for (QWidget *widget : window->findChildren<QWidget *>())
            if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
                !widget->focusProxy() && widget->window() == window && !qobject_cast<QScrollBar *>(widget)) {
                start = widget;
                break;
            }
        QVERIFY2(start, qPrintable(screen));
        tabInto(start);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        for (int step = 0; step < 120; ++step) {
            heard.clear();
            QWidget *from = QApplication::focusWidget();
            QVERIFY2(from, qPrintable(screen + u": the keyboard went nowhere"_s));
            QTest::keyClick(from, Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (now == start || now == from)
                break;
            const QList<HeardEvent> focus = heard.ofType(QAccessible::Focus);
            QVERIFY2(!focus.isEmpty(), qPrintable(screen + u": no focus told for "_s + describe(now)));
            const HeardEvent &last = focus.constLast();
            QVERIFY2(!last.name.trimmed().isEmpty(),
                     qPrintable(screen + u": focus on a nameless "_s + describe(now)));
            const QStringList stray = heard.strayFocus();
            QVERIFY2(stray.isEmpty(), qPrintable(screen + u": stray focus from "_s + stray.join(u", "_s)));
        }
        const QStringList faults = faultsIn(window);
        QVERIFY2(faults.isEmpty(), qPrintable(screen + u":\n  "_s + faults.join(u"\n  "_s)));
    }

    // Presses `key` on `widget` as the desktop's window system delivers it.
    // The menu key comes first as a menu asked for by key at the pointer,
    // sent to the window (which hands it to the widget with the keyboard),
    // then as the key itself to whatever has the keys by then.
    static void pressAsTheDesktop(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        if (key != Qt::Key_Menu) {
            QTest::keyClick(widget, key, modifiers);
            return;
        }
        QWindow *window = widget->window()->windowHandle();
        const QPoint pointer = QCursor::pos();
        QContextMenuEvent asked(QContextMenuEvent::Keyboard, window->mapFromGlobal(pointer), pointer, modifiers);
        QGuiApplication::sendEvent(window, &asked);
        QTest::keyClick(window, key, modifiers);
    }

    // Opens a context menu on `widget` by `key`: the menu's first entry is
    // current and told as focused, from a menu that has the keyboard. Escape
    // closes it again. Returns the entry, or null with the test failed.
    const QAction *openMenuByKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        tabInto(widget);
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == widget; }, patienceMs)) {
            QTest::qFail("the widget did not take the keyboard", __FILE__, __LINE__);
            return nullptr;
        }
        AccessibilityRecorder heard;
        pressAsTheDesktop(widget, key, modifiers);
        QMenu *menu = nullptr;
        const bool opened = QTest::qWaitFor(
            [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; },
            patienceMs);
        if (!opened || menu->actions().isEmpty()) {
            QTest::qFail("no menu opened", __FILE__, __LINE__);
            return nullptr;
        }
        const QAction *first = menu->actions().constFirst();
        bool toldEntry = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            toldEntry |= event.object == menu && event.name == QString(first->text()).remove(u'&');
        const bool current = menu->activeAction() == first;
        const QStringList stray = heard.strayFocus();
        QTest::keyClick(menu, Qt::Key_Escape);
        const bool closed =
            QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, patienceMs);
        if (!current || !toldEntry || !stray.isEmpty() || !closed) {
            QTest::qFail(qPrintable(u"the menu's first entry is not current and told:\n"_s + heard.told()), __FILE__,
                         __LINE__);
            return nullptr;
        }
        return first;
    }

    // Signed in, the wide window showing `where`: the AI pane ("ai"), the
    // new-task form ("form") or the editor of "Buy milk" ("editor").
    bool showScreenWithControls(const QString &where)
    {
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        if (where == u"ai"_s) {
            fixture.router->setScreen(PaneScreen::AI);
            return QTest::qWaitFor([&] { return qobject_cast<AIPane *>(column().pane()) != nullptr; }, patienceMs);
        }
        if (where == u"form"_s) {
            built->toolbar()->newTask();
            return QTest::qWaitFor([&] { return column().draftPane() != nullptr; }, patienceMs);
        }
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        return QTest::qWaitFor([&] { return column().itemDetail() != nullptr; }, patienceMs);
    }

    // Signed in, the window at `size` showing an update's review in the
    // Updates tab, under one task Sam shared: the review, or null with the
    // test failed.
    ReviewPane *showReviewUnderASharedTask(QSize size)
    {
        taskSentBy(u"Sam"_s, u"Water the plants"_s);
        fixture.signedInStore();
        build(size);
        fixture.offerUpdate(2, u"Helper"_s);
        ReviewPane *review = nullptr;
        PeopleRowList *shared = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                review = column().pane() ? column().pane()->findChild<ReviewPane *>() : nullptr;
                shared = column().pane() ? column().pane()->findChild<PeopleRowList *>() : nullptr;
                return review && review->list()->isVisible() && shared && shared->isVisible() &&
                    shared->model()->rowCount() == 1;
            },
            patienceMs);
        if (!shown) {
            QTest::qFail("no review under a shared task showed", __FILE__, __LINE__);
            return nullptr;
        }
        return review;
    }

    // Signed in with a briefing of every section, the wide window showing
    // it: the cards of `section` once on screen, else null.
    BriefingCardList *briefingCards(const QString &section, QSize size = QSize(1440, 900))
    {
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        BriefingSeeds::plant(*fixture.service);
        fixture.signedInStore();
        build(size);
        built->state().setAiTab(AIPaneTab::Briefing);
        fixture.router->setScreen(PaneScreen::AI);
        QWidget *block = nullptr;
        if (!QTest::qWaitFor([&] { return (block = built->findChild<QWidget *>(section)) && block->isVisible(); },
                             patienceMs))
            return nullptr;
        return block->findChild<BriefingCardList *>();
    }

    // From the sign-in page, by keyboard and the browser's answer: signed in
    // and settled, with what the reader heard before the answer forgotten.
    bool signInByKeyboard(Store &store, BusHeard &bus)
    {
        if (!QTest::qWaitFor([&] { return built->signedOutPage() && built->signedOutPage()->isVisible(); },
                             patienceMs))
            return false;
        auto *page = qobject_cast<TokenSetupView *>(built->signedOutPage());
        if (!page)
            return false;
        tabInto(page->googleButton());
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == page->googleButton(); }, patienceMs))
            return false;
        const qsizetype launched = fixture.links.launched.size();
        QTest::keyClick(page->googleButton(), Qt::Key_Space);
        if (!QTest::qWaitFor([&] { return fixture.links.launched.size() > launched; }, patienceMs))
            return false;
        bus.clear();
        if (!fixture.callbacks.route(browse(fixture, fixture.links.launched.last())))
            return false;
        return QTest::qWaitFor([&] { return store.hasToken(); }, patienceMs) && settleSignIn(fixture);
    }

    // Signed in, the window built at `size` with the AI pane open on its
    // Updates tab: the store.
    Store &onTheUpdatesTab(QSize size)
    {
        Store &store = fixture.signedInStore();
        build(size);
        built->state().setAiTab(AIPaneTab::Updates);
        fixture.router->setScreen(PaneScreen::AI);
        return store;
    }

    // A briefing whose one finding is that "Send the signed contract to
    // Greer" (of `priority`) is critical, shown in the window built at `size`:
    // the list of its one card, or null with the test failed.
    BriefingCardList *oneCriticalCard(const QString &priority, QSize size)
    {
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        StandInList &items = fixture.service->list();
        const QString id = items.seedItem({{u"title"_s, u"Send the signed contract to Greer"_s},
                                           {u"section"_s, u"action"_s},
                                           {u"priority"_s, priority}})
                               .value(u"id"_s)
                               .toString();
        const QJsonObject body {{u"headline"_s, u"One thing is late."_s},
                                {u"critical"_s, QJsonArray {BriefingSeeds::finding(id, u"Greer is waiting."_s)}}};
        fixture.service->briefings().seed(QJsonObject {{u"items_sent"_s, 1}, {u"body"_s, body}}, items.now());
        fixture.signedInStore();
        build(size);
        built->state().setAiTab(AIPaneTab::Briefing);
        fixture.router->setScreen(PaneScreen::AI);
        BriefingCardList *cards = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    QWidget *block = built->findChild<QWidget *>(u"findings:critical"_s);
                    cards = block && block->isVisible() ? block->findChild<BriefingCardList *>() : nullptr;
                    return cards && cards->model()->rowCount() == 1;
                },
                patienceMs)) {
            QTest::qFail("the briefing's one card did not show", __FILE__, __LINE__);
            return nullptr;
        }
        return cards;
    }

    // The Updates tab's tasks people sent, once `count` of them wait (any
    // number, for -1): the pane, or null with the test failed.
    SharedInboxPane *sharedTasksShown(qsizetype count)
    {
        SharedInboxPane *inbox = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    inbox = column().pane() ? column().pane()->findChild<SharedInboxPane *>() : nullptr;
                    return inbox && inbox->inbox() &&
                        (count < 0 ? !inbox->inbox()->isEmpty() : inbox->inbox()->incoming.size() == count);
                },
                patienceMs)) {
            QTest::qFail("the tasks people sent did not show", __FILE__, __LINE__);
            return nullptr;
        }
        return inbox;
    }

    // Notes every widget the keyboard goes to outside `pane` while it lives.
    class KeyboardOutsideWatch
    {
    public:
        explicit KeyboardOutsideWatch(QPointer<QWidget> pane)
            : m_watching(QObject::connect(qApp, &QApplication::focusChanged, qApp,
                                          [this, pane](QWidget *, QWidget *now) {
                                              if (!pane || !now || !pane->isAncestorOf(now))
                                                  m_strayed << describe(now);
                                          }))
        {
        }
        ~KeyboardOutsideWatch() { QObject::disconnect(m_watching); }
        KeyboardOutsideWatch(const KeyboardOutsideWatch &) = delete;
        KeyboardOutsideWatch &operator=(const KeyboardOutsideWatch &) = delete;
        const QStringList &strayed() const { return m_strayed; }

    private:
        QStringList m_strayed;
        QMetaObject::Connection m_watching;
    };

    // The menu just opened, on its entry `entry`: the menu, or null with
    // the test failed.
    QMenu *menuOpenOn(const QString &entry)
    {
        QMenu *menu = nullptr;
        if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); },
                             patienceMs)) {
            QTest::qFail("no menu opened", __FILE__, __LINE__);
            return nullptr;
        }
        for (QAction *each : menu->actions())
            if (each->text().remove(u'&') == entry)
                menu->setActiveAction(each);
        if (!menu->activeAction() || menu->activeAction()->text().remove(u'&') != entry) {
            QTest::qFail(qPrintable(u"the menu has no entry "_s + entry), __FILE__, __LINE__);
            return nullptr;
        }
        return menu;
    }

    // The Updates tab's empty state as a reader hears it.
    static QString updatesEmptyState()
    {
        return u"Nothing to review. When Claude suggests changes, they land here for you to accept or reject. "
               u"So do tasks sent to you by anyone you are connected to."_s;
    }

    // Signed out, the window showing its sign-in page: the page, or null
    // with the test failed.
    TokenSetupView *signInPage()
    {
        fixture.signedOutStore();
        build();
        if (!QTest::qWaitFor([&] { return built->signedOutPage() && built->signedOutPage()->isVisible(); },
                             patienceMs)) {
            QTest::qFail("no sign-in page showed", __FILE__, __LINE__);
            return nullptr;
        }
        return qobject_cast<TokenSetupView *>(built->signedOutPage());
    }

    // Signed in, the window at `size` with "Buy milk" selected and the
    // keyboard on the task list, `bus` listening as a reader does: the
    // store, or null with the test failed.
    Store *onTheListHeard(BusHeard &bus, QSize size = MainWindow::defaultSize)
    {
        Store &store = fixture.signedInStore();
        build(size);
        if (!bus.isListening()) {
            QTest::qFail("no reader listens on the bus", __FILE__, __LINE__);
            return nullptr;
        }
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QAbstractItemView *rows = list();
        tabInto(rows);
        if (!QTest::qWaitFor([&] { return rows->currentIndex().isValid() && QApplication::focusWidget() == rows; },
                             patienceMs)) {
            QTest::qFail("the keyboard is not on the list's selected row", __FILE__, __LINE__);
            return nullptr;
        }
        return &store;
    }

    SegmentedControl *segmentedNamed(const QString &name)
    {
        for (SegmentedControl *control : built->findChildren<SegmentedControl *>())
            if (control->isVisible() && control->accessibleName() == name)
                return control;
        return nullptr;
    }

    // The People pane of a named account, with the window built after the
    // test's listener, once its button `name` can be pressed.
    // The briefing page with its cards shown, the keyboard on "New briefing":
    // `ask` is that button.
    void onNewBriefing(QPushButton *&ask)
    {
        QVERIFY(briefingCards(u"findings:critical"_s));
        auto *panel = built->findChild<BriefingPanel *>();
        QVERIFY(panel);
        QTRY_VERIFY((ask = panel->page()->findChild<QPushButton *>(u"ask"_s)) && ask->isVisible() &&
                    ask->isEnabled());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        tabInto(ask);
        QTRY_COMPARE(QApplication::focusWidget(), ask);
    }

    // A task due on 18 December open in the editor, the keyboard on its due
    // date: `picker` is that field.
    void onADueDate(QDateEdit *&picker)
    {
        fixture.service->list().seedItem({{u"title"_s, u"Renew the parking permit"_s}, {u"due"_s, u"2026-12-18"_s}});
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(itemNamed(store, u"Renew the parking permit"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        picker = column().itemDetail()->findChild<QDateEdit *>(u"duePicker"_s);
        QVERIFY(picker);
        QTRY_VERIFY(picker->isVisible());
        tabInto(picker);
        QTRY_COMPARE(QApplication::focusWidget(), picker);
    }

    // Connections, in the built window, makes a connection by keyboard:
    // `sheet` is the dialog that shows what to paste where.
    void mintAConnection(MintedSheet *&sheet)
    {
        fixture.signedInStore();
        build(QSize(1440, 900));
        fixture.router->setScreen(PaneScreen::Connections);
        ConnectionsWindow *connections = nullptr;
        QTRY_VERIFY((connections = qobject_cast<ConnectionsWindow *>(column().pane())) != nullptr);
        QLineEdit *connectionName = connections->mintRow()->nameField();
        tabInto(connectionName);
        QTRY_COMPARE(QApplication::focusWidget(), connectionName);
        QTest::keyClicks(connectionName, u"Helper"_s);
        QTest::keyClick(connectionName, Qt::Key_Return);
        QTRY_VERIFY((sheet = connections->findChild<MintedSheet *>()) != nullptr && sheet->isVisible());
    }

    // A task `from` sent the user, waiting in the Updates tab's inbox.
    void taskSentBy(const QString &from, const QString &title)
    {
        fixture.service->people().seedIncoming(from,
                                               QJsonObject {{u"title"_s, title}, {u"section"_s, u"action"_s},
                                                            {u"channel"_s, u"email"_s}, {u"priority"_s, u"high"_s},
                                                            {u"links"_s, QJsonArray {}}},
                                               fixture.service->list().now());
    }

    // The bridge holds a copy of each key until the reader answers for it,
    // and loses one whose window has gone by then (a closed popup's): a row
    // that ends on keys ends once a last key has come through the window,
    // and every key before it.
    void letKeysThrough(QWidget *window = nullptr)
    {
        QWindow *keys = (window ? window : built.data())->windowHandle();
        KeysThrough through(keys);
        QTest::keyClick(keys, Qt::Key_Shift);
        QTRY_VERIFY(through.seen());
    }

    // Signed in, the drop-down read as `name` showing and enabled: the list's
    // "Sort" and quick add's "Type" in the built window, "Time" in Settings'
    // AI tab, which `host` then holds.
    void showDropDown(const QString &name, std::unique_ptr<SettingsWindowHost> &host, QComboBox *&box)
    {
        fixture.signedInStore();
        QWidget *where = nullptr;
        if (name == u"Time"_s) {
            host = std::make_unique<SettingsWindowHost>(fixture.appContext(),
                                                        SettingsWindow::Hooks {[] {}, [] { return true; }});
            host->open();
            QVERIFY(QTest::qWaitForWindowExposed(host->window()));
            host->window()->showTab(SettingsWindow::AI);
            where = host->window();
        } else {
            where = &build();
        }
        for (QComboBox *each : where->findChildren<QComboBox *>())
            if (each->accessibleName() == name)
                box = each;
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible() && box->isEnabled());
    }

    // `text` reaches the bus as a notice and, once the built window has
    // settled, has been told there exactly once.
    bool toldOnceSettled(BusHeard &bus, const QString &text)
    {
        if (!QTest::qWaitFor([&] { return bus.announced(text); }, patienceMs)) {
            qWarning().noquote() << "never told:" << text << "\n" << bus.told();
            return false;
        }
        if (!windowSettled(fixture, *built))
            return false;
        return toldOnce(bus, text);
    }

    // `text` reaches the bus as a notice and, once every request has been
    // answered and its events delivered, has been told there exactly once.
    bool toldOnceAnswered(BusHeard &bus, const QString &text)
    {
        if (!QTest::qWaitFor([&] { return bus.announced(text); }, patienceMs)) {
            qWarning().noquote() << "never told:" << text << "\n" << bus.told();
            return false;
        }
        if (!requestsSettled(fixture))
            return false;
        QCoreApplication::processEvents();
        return toldOnce(bus, text);
    }

    static bool toldOnce(const BusHeard &bus, const QString &text)
    {
        const int times = bus.timesAnnounced(text);
        if (times != 1)
            qWarning().noquote() << text << "told" << times << "times:\n" << bus.told();
        return times == 1;
    }

    // The time-zone sheet of a signed-in window's Settings, opened by
    // keyboard, with a reader listening on the bus.
    struct TimeZoneSearch
    {
        explicit TimeZoneSearch(const AppContext &ctx)
            : host(ctx, SettingsWindow::Hooks {[] {}, [] { return true; }})
        {
        }
        BusHeard bus;
        SettingsWindowHost host;
        QPointer<TimeZoneSheet> sheet;
        QLineEdit *search = nullptr;
    };

    // The caller checks `opened->search`: it stays null where a step failed.
    void openTimeZoneSearchHeard(std::unique_ptr<TimeZoneSearch> &opened)
    {
        fixture.signedInStore();
        build();
        opened = std::make_unique<TimeZoneSearch>(fixture.appContext());
        QVERIFY(opened->bus.isListening());
        openTimeZoneSearch(opened->host, opened->sheet, opened->search);
    }

    // Settings, opened on its AI tab, opens its time-zone sheet by keyboard:
    // `sheet`, with the keyboard in its `search`.
    void openTimeZoneSearch(SettingsWindowHost &host, QPointer<TimeZoneSheet> &sheet, QLineEdit *&search)
    {
        host.open();
        SettingsWindow *settings = host.window();
        QVERIFY(settings);
        settings->showTab(SettingsWindow::AI);
        settings->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        auto *tab = settings->findChild<AiSettingsTab *>();
        QVERIFY(tab);
        QTRY_VERIFY(tab->zoneButton()->isVisible() && tab->zoneButton()->isEnabled());
        tabInto(tab->zoneButton());
        QTRY_COMPARE(QApplication::focusWidget(), tab->zoneButton());
        QTest::keyClick(tab->zoneButton(), Qt::Key_Space);
        QTRY_VERIFY(tab->zoneSheet() && tab->zoneSheet()->isActiveWindow());
        sheet = tab->zoneSheet();
        search = sheet->picker()->findChild<QLineEdit *>();
        QTRY_COMPARE(QApplication::focusWidget(), search);
    }

    // Settings, opened on its Account tab, asks to disconnect by keyboard:
    // `confirm` is the confirmation's Disconnect, with the keyboard on it.
    void askToDisconnectInSettings(SettingsWindowHost &host, QPushButton *&confirm)
    {
        host.open();
        SettingsWindow *settings = host.window();
        QVERIFY(settings);
        settings->showTab(SettingsWindow::Account);
        settings->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        QPushButton *disconnect = nullptr;
        for (QPushButton *button : settings->findChildren<QPushButton *>())
            if (button->text() == u"Disconnect\u2026"_s)
                disconnect = button;
        QVERIFY(disconnect);
        QTRY_VERIFY(disconnect->isVisible());
        tabInto(disconnect);
        QTRY_COMPARE(QApplication::focusWidget(), disconnect);
        QTest::keyClick(disconnect, Qt::Key_Space);
        QWidget *dialog = nullptr;
        QTRY_VERIFY((dialog = QApplication::activeWindow()) != settings && dialog);
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == u"Disconnect"_s)
                confirm = button;
        QVERIFY(confirm);
        tabInto(confirm);
        QTRY_COMPARE(QApplication::focusWidget(), confirm);
    }

    QPushButton *peopleButton(const QString &name)
    {
        fixture.service->people().profile.insert(u"display_name"_s, u"Alex Moreno"_s);
        fixture.service->people().profile.insert(u"needs_name"_s, false);
        fixture.signedInStore();
        build(QSize(940, 600));
        fixture.router->askFor(PaneScreen::People);
        QPushButton *button = nullptr;
        const bool ready = QTest::qWaitFor(
            [&] {
                button = built->findChild<QPushButton *>(name);
                return button && button->isVisible() && button->isEnabled();
            },
            patienceMs);
        return ready ? button : nullptr;
    }

    // Signed in, the button that opens a help page with the keyboard on it:
    // the briefing's "?" ("briefing"), the review's ("review") or the
    // Updates tab's way to the set-up guide ("guide"); null with the test failed.
    QAbstractButton *helpOpener(const QString &page)
    {
        QAbstractButton *opener = nullptr;
        if (page == u"briefing"_s) {
            if (!briefingCards(u"findings:critical"_s)) {
                QTest::qFail("no briefing showed", __FILE__, __LINE__);
                return nullptr;
            }
            opener = testsupport::buttonNamed(column().pane(), u"What this screen means"_s);
        } else if (page == u"review"_s) {
            ReviewPane *review = showReviewUnderASharedTask(QSize(1440, 900));
            if (!review)
                return nullptr;
            opener = review->findChild<ReviewHeader *>()->helpButton();
        } else {
            onTheUpdatesTab(QSize(940, 600));
            UpdatesEmptyPanel *empty = nullptr;
            if (QTest::qWaitFor([&] { return (empty = built->findChild<UpdatesEmptyPanel *>()) != nullptr; },
                                patienceMs))
                opener = empty->setUpButton();
        }
        if (!opener || !QTest::qWaitFor([&] { return opener->isVisible(); }, patienceMs) ||
            !requestsSettled(fixture) || !windowSettled(fixture, *built)) {
            QTest::qFail("the help's opener did not show", __FILE__, __LINE__);
            return nullptr;
        }
        tabInto(opener);
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == opener; }, patienceMs)) {
            QTest::qFail("the help's opener did not take the keyboard", __FILE__, __LINE__);
            return nullptr;
        }
        return opener;
    }

    // The button showing in the built window that a reader reads as `name`.
    QAbstractButton *shownButtonReadAs(const QString &name)
    {
        for (QAbstractButton *button : built->findChildren<QAbstractButton *>())
            if (button->isVisible() && readAs(button) == name)
                return button;
        return nullptr;
    }

    // What a reader reads of a pane the keyboard enters, as it picks the
    // pane's own words from the texts showing under it: a text no control
    // is named by, of three words or more, said once however often it
    // shows, not the pane's name or its holder's; in the order they show on
    // screen, top to bottom.
    static QStringList paneReading(QAccessibleInterface *pane)
    {
        const QString paneName = pane->text(QAccessible::Name);
        QList<std::pair<QString, QAccessibleInterface *>> texts;
        const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *at) {
            for (int i = 0; i < at->childCount(); ++i) {
                QAccessibleInterface *child = at->child(i);
                if (!child || child->state().invisible)
                    continue;
                // Whole controls whose texts are their items.
                if (QList {QAccessible::ComboBox, QAccessible::List, QAccessible::PopupMenu, QAccessible::MenuBar,
                           QAccessible::Table, QAccessible::Tree}
                        .contains(child->role()))
                    continue;
                const QString name = child->text(QAccessible::Name);
                if (child->role() == QAccessible::StaticText && child->relations().isEmpty() &&
                    name.split(u' ', Qt::SkipEmptyParts).size() >= 3 && !paneName.contains(name) &&
                    name != at->text(QAccessible::Name)) {
                    const auto same = std::find_if(texts.begin(), texts.end(),
                                                   [&name](const auto &text) { return text.first == name; });
                    if (same == texts.end())
                        texts.append({name, child});
                    else
                        same->second = child;
                }
                walk(child);
            }
        };
        walk(pane);
        std::stable_sort(texts.begin(), texts.end(), [](const auto &one, const auto &other) {
            const QRect a = one.second->rect();
            const QRect b = other.second->rect();
            return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
        });
        QStringList read;
        for (const auto &text : std::as_const(texts))
            read << text.first;
        return read;
    }

    // The words a help page shows, each label's, button title's and step
    // number's, in the order they show, top to bottom and left to right.
    static QStringList wordsShownOn(const HelpPage *page)
    {
        QList<std::pair<QPoint, QString>> shown;
        for (QWidget *widget : page->widget()->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(page))
                continue;
            QString words;
            if (const auto *label = qobject_cast<QLabel *>(widget))
                words = label->text();
            else if (const auto *chip = qobject_cast<HelpChip *>(widget))
                words = chip->text();
            else if (const auto *badge = qobject_cast<StepBadge *>(widget))
                words = QString::number(badge->number());
            if (!words.isEmpty())
                shown.append({widget->mapTo(page->widget(), QPoint(0, 0)), words});
        }
        std::stable_sort(shown.begin(), shown.end(), [](const auto &one, const auto &other) {
            return one.first.y() != other.first.y() ? one.first.y() < other.first.y() : one.first.x() < other.first.x();
        });
        QStringList words;
        for (const auto &each : std::as_const(shown))
            words << each.second;
        return words;
    }

    // What a reader reads `widget` as.
    static QString readAs(QWidget *widget)
    {
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(widget);
        return reading ? reading->text(QAccessible::Name) : QString();
    }

    static QString describe(const QWidget *widget)
    {
        QStringList chain;
        for (const QWidget *up = widget; up && chain.size() < 4; up = up->parentWidget())
            chain << QString::fromLatin1(up->metaObject()->className()) + u':' + up->objectName();
        return chain.join(u" < "_s);
    }

    // Roles a user works with, as opposed to text, pictures and frames.
    static bool interactive(QAccessible::Role role)
    {
        switch (role) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::PageTab:
        case QAccessible::PageTabList:
        case QAccessible::SpinBox:
        case QAccessible::Slider:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::Link:
            return true;
        default:
            return false;
        }
    }

    // What a screen reader finds wrong in `window` as it stands: interactive
    // controls without a name, controls the keyboard reaches that say nothing of
    // what they are, decorations posing as buttons, descriptions in markup.
    static QStringList faultsIn(QWidget *window)
    {
        QStringList faults;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisible() || widget->window() != window || qobject_cast<QScrollBar *>(widget))
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            if (!accessible || accessible->state().invisible)
                continue;
            const QAccessible::Role role = accessible->role();
            const QString name = accessible->text(QAccessible::Name).trimmed();
            const bool takesKeys =
                widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
            // The list views' inner viewports and the like take no keys of their own.
            if (interactive(role) && name.isEmpty())
                faults << u"no name: "_s + describe(widget);
            // Read-only text the keyboard selects in is text, not a control.
            if (takesKeys && !interactive(role) && role != QAccessible::Grouping && role != QAccessible::Window &&
                role != QAccessible::Dialog && role != QAccessible::StaticText && role != QAccessible::Document)
                faults << u"takes the keyboard but says it is a "_s + QString::number(role, 16) + u": "_s +
                    describe(widget);
            const auto *button = qobject_cast<const QAbstractButton *>(widget);
            if (button && button->focusPolicy() == Qt::NoFocus &&
                button->testAttribute(Qt::WA_TransparentForMouseEvents) && role == QAccessible::Button)
                faults << u"a decoration posing as a button: "_s + describe(widget);
            const QString description = accessible->text(QAccessible::Description);
            if (description.contains(u'<') && Qt::mightBeRichText(description))
                faults << u"markup in the description \""_s + description + u"\": "_s + describe(widget);
        }
        return faults;
    }

    // The edges our controls draw on the platform style, and Qt's bridge to
    // the accessibility bus up: until it is, Qt tells assistive technology
    // nothing (run-on-accessibility-bus.sh).
    static void startOnTheBus()
    {
        if (ControlEdgeStyle::replaces(QApplication::style()))
            QApplication::setStyle(new ControlEdgeStyle);
        QTRY_VERIFY2(QAccessible::isActive(),
                     "no accessibility bus: run through run-on-accessibility-bus.sh");
    }

    void closeWindow()
    {
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }
};

} // namespace orvella::testsupport
