// The main window as a screen reader meets it, through Qt's accessibility
// layer: what the window tells the desktop's accessibility bus while it is
// worked by keyboard, and how its controls describe themselves.

#include "toolbartesting.h"
#include "accessibilityrecorder.h"
#include "busheard.h"
#include "servicereach.h"
#include "briefingseeds.h"
#include "panelprobe.h"
#include "app/account/showcaseview.h"
#include "app/account/connectionlist.h"
#include "app/account/connectionswindow.h"
#include "app/account/mintedsheet.h"
#include "app/account/mintrow.h"
#include "app/account/peoplerowlist.h"
#include "app/account/samplepromptspanel.h"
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
#include "app/ai/handledsection.h"
#include "app/ai/historyview.h"
#include "app/ai/tunelistview.h"
#include "app/ai/tunepanel.h"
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
#include "app/window/welcomesheet.h"
#include "app/window/windowoverlays.h"
#include "kit/controls/readablestop.h"
#include "kit/help/copyrow.h"
#include "kit/help/helpactionrow.h"
#include "kit/help/helppage.h"
#include "kit/help/mcpsetuphelpview.h"
#include "kit/help/welcomeview.h"
#include "kit/controls/segmentedcontrol.h"
#include "kit/controls/symbolbutton.h"
#include "kit/pills/linkchip.h"
#include "kit/pills/sectionchip.h"
#include "kit/theme/controledgestyle.h"
#include "kit/theme/formstyle.h"
#include "model/briefinghelp.h"
#include "model/mcpsetuphelp.h"
#include "model/updateshelp.h"
#include "shownmainwindow.h"
#include "signintesting.h"
#include "x11testmain.h"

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
#include <QTextBrowser>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// What a reader reads `widget` as.
QString readAs(QWidget *widget)
{
    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(widget);
    return reading ? reading->text(QAccessible::Name) : QString();
}

QString describe(const QWidget *widget)
{
    QStringList chain;
    for (const QWidget *up = widget; up && chain.size() < 4; up = up->parentWidget())
        chain << QString::fromLatin1(up->metaObject()->className()) + u':' + up->objectName();
    return chain.join(u" < "_s);
}

// Roles a user works with, as opposed to text, pictures and frames.
bool interactive(QAccessible::Role role)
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
QStringList faultsIn(QWidget *window)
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
        const bool takesKeys = widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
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

} // namespace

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

class TestAccessibility : public QObject
{
    Q_OBJECT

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

private Q_SLOTS:
    void initTestCase()
    {
        if (ControlEdgeStyle::replaces(QApplication::style()))
            QApplication::setStyle(new ControlEdgeStyle);
        // Qt tells assistive technology nothing until its bridge to the
        // accessibility bus is up (run-on-accessibility-bus.sh).
        QTRY_VERIFY2(QAccessible::isActive(),
                     "no accessibility bus: run through run-on-accessibility-bus.sh");
    }
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    // Whatever the detail column shows next, and whatever pane opens, only
    // the widget the keyboard is in says it has focus: a hidden month grid or
    // another pane's rows changing their current cell stay silent.
    void onlyTheKeyboardsWidgetReportsFocus()
    {
        taskSentBy(u"Sam"_s, u"Water the plants"_s);
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        AccessibilityRecorder heard;
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);

        // The editor, then back to the list.
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        store.listView().setSelection(itemNamed(store, u"Call Ana"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        QVERIFY(windowSettled(fixture, *built));
        // A pane over the editor, and Back to the editor.
        fixture.router->setScreen(PaneScreen::Rules);
        QTRY_VERIFY(column().backButton());
        column().backButton()->click();
        QTRY_VERIFY(column().itemDetail());
        // The new-task form, left by Escape.
        QTest::keyClick(rows, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(column().draftPane());
        QWidget *inForm = column().draftPane()->findChild<QWidget *>(u"title"_s);
        QVERIFY(inForm);
        tabInto(inForm);
        QTRY_COMPARE(QApplication::focusWidget(), inForm);
        QTest::keyClick(inForm, Qt::Key_Escape);
        QTRY_VERIFY(!column().draftPane());
        // A deletion while the editor shows the item.
        store.listView().setSelection(itemNamed(store, u"Book flights"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        built->deleteWithUndo(*itemNamed(store, u"Book flights"_s));
        QTRY_VERIFY(!itemNamed(store, u"Book flights"_s));
        QVERIFY(windowSettled(fixture, *built));
        // The Updates tab fills its shared tasks and an update's lines while
        // the keyboard stays in the item list.
        built->state().setAiTab(AIPaneTab::Updates);
        fixture.router->setScreen(PaneScreen::AI);
        QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        fixture.offerUpdate(2, u"Helper"_s);
        SharedInboxPane *inbox = sharedTasksShown(1);
        QVERIFY(inbox);
        QTRY_VERIFY(column().pane()->findChild<ReviewPane *>());
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(QApplication::focusWidget(), rows);
        // People, then the connections' token sheet.
        fixture.router->setScreen(PaneScreen::People);
        QTRY_VERIFY(column().pane());
        QVERIFY(windowSettled(fixture, *built));
        fixture.router->setScreen(PaneScreen::Connections);
        QTRY_VERIFY(qobject_cast<ConnectionsWindow *>(column().pane()));
        auto *connections = qobject_cast<ConnectionsWindow *>(column().pane());
        QLineEdit *connectionName = connections->mintRow()->nameField();
        tabInto(connectionName);
        QTest::keyClicks(connectionName, u"Helper"_s);
        QTest::keyClick(connectionName, Qt::Key_Return);
        MintedSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = connections->findChild<MintedSheet *>()) != nullptr && sheet->isVisible());
        QVERIFY(windowSettled(fixture, *built));

        QVERIFY(!heard.ofType(QAccessible::Focus).isEmpty());
        // A month grid among them would be one built with an editor or a
        // form: it reports focus on its first day as Qt builds it.
        const QStringList stray = heard.strayFocus();
        QVERIFY2(stray.isEmpty(), qPrintable(u"focus reported without the keyboard by:\n  "_s +
                                             stray.join(u"\n  "_s)));
    }

    // A month grid opened once stays quiet while closed: the editor given a
    // new due day moves the grid's current day without a word to the reader.
    void aClosedMonthGridStaysQuiet()
    {
        fixture.service->list().seedItem({{u"title"_s, u"Renew the parking permit"_s}, {u"due"_s, u"2026-12-18"_s}});
        Store &store = fixture.signedInStore();
        build();
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        const QString id = itemNamed(store, u"Renew the parking permit"_s)->id();
        store.listView().setSelection(id);
        QTRY_VERIFY(column().itemDetail());
        QVERIFY(windowSettled(fixture, *built));
        auto *picker = column().itemDetail()->findChild<QDateEdit *>(u"duePicker"_s);
        QVERIFY(picker);
        QTRY_VERIFY(picker->isVisible());
        // Built as it first opens, then closed again.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 6, picker->height() / 2));
        QCalendarWidget *calendar = picker->calendarWidget();
        QTRY_VERIFY(calendar && calendar->isVisible());
        calendar->window()->close();
        QTRY_VERIFY(!calendar->isVisible());
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        AccessibilityRecorder heard;
        for (const QDate day : {QDate(2026, 3, 9), QDate(2026, 5, 21), QDate(2027, 1, 2)})
            picker->setDate(day);
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY2(heard.strayFocus().isEmpty(), qPrintable(heard.strayFocus().join(u"\n"_s)));
    }

    // Every screen walked by Tab: each stop tells the reader where the
    // keyboard is with a name; nothing interactive goes unnamed, no control
    // the keyboard reaches hides what it is, no description is markup.
    void everyScreenByKeyboard()
    {
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        AccessibilityRecorder heard;
        built->state().setPaneOpen(false);
        walkByTab(built, heard, u"the list"_s);
        const std::pair<PaneScreen, QString> panes[] = {{PaneScreen::Rules, u"rules"_s},
                                                        {PaneScreen::People, u"people"_s},
                                                        {PaneScreen::Connections, u"connections"_s}};
        for (const auto &[screen, name] : panes) {
            fixture.router->setScreen(screen);
            QTRY_VERIFY(column().pane());
            QVERIFY(windowSettled(fixture, *built));
            walkByTab(built, heard, name);
        }
        fixture.router->setScreen(PaneScreen::AI);
        QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
        for (const AIPaneTab tab : {AIPaneTab::Briefing, AIPaneTab::Updates, AIPaneTab::Credits, AIPaneTab::Tune}) {
            built->state().setAiTab(tab);
            QVERIFY(windowSettled(fixture, *built));
            walkByTab(built, heard, u"AI "_s + tabLabel(tab));
        }
        fixture.router->setScreen(std::nullopt);
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        walkByTab(built, heard, u"the editor"_s);
        built->toolbar()->newTask();
        QTRY_VERIFY(column().draftPane());
        walkByTab(built, heard, u"the new-task form"_s);
    }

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

    // Drop-downs are named by what they choose; their choice is their value.
    void dropDownsNamedByWhatTheyChoose()
    {
        fixture.signedInStore();
        build();
        auto *column = built->findChild<ItemListColumn *>();
        QComboBox *sort = column->findChild<SearchRow *>()->findChild<QComboBox *>();
        QComboBox *type = column->quickAddRow()->findChild<QComboBox *>();
        QVERIFY(sort && type);
        for (const auto &[box, name] : {std::pair {sort, u"Sort"_s}, std::pair {type, u"Type"_s}}) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
            QCOMPARE(accessible->role(), QAccessible::ComboBox);
            QCOMPARE(accessible->text(QAccessible::Name), name);
            QCOMPARE(accessible->text(QAccessible::Value), box->currentText());
            QVERIFY(accessible->childCount() >= 1);
        }
        // A new choice is told as the value.
        AccessibilityRecorder heard;
        type->setCurrentIndex((type->currentIndex() + 1) % type->count());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(type);
        QCOMPARE(accessible->text(QAccessible::Value), type->currentText());
        QCOMPARE(accessible->text(QAccessible::Name), u"Type"_s);
    }

    // A closed drop-down says its choice after its name: a reader here takes
    // it from the box's text, which follows each new choice.
    void dropDownsSayTheirChoice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("list's sort") << u"Sort"_s;
        QTest::newRow("quick-add type") << u"Type"_s;
        QTest::newRow("settings' reminder hour") << u"At"_s;
    }
    void dropDownsSayTheirChoice()
    {
        QFETCH(QString, name);
        fixture.signedInStore();
        std::unique_ptr<SettingsWindowHost> host;
        QWidget *where = nullptr;
        if (name == u"At"_s) {
            host = std::make_unique<SettingsWindowHost>(fixture.appContext(),
                                                        SettingsWindow::Hooks {[] {}, [] { return true; }});
            host->open();
            QVERIFY(QTest::qWaitForWindowExposed(host->window()));
            where = host->window();
        } else {
            where = &build();
        }
        QComboBox *box = nullptr;
        for (QComboBox *each : where->findChildren<QComboBox *>())
            if (each->accessibleName() == name)
                box = each;
        QVERIFY(box);
        QVERIFY(box->count() >= 2);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QAccessibleTextInterface *text = accessible->textInterface();
        QVERIFY2(text, "the drop-down offers no text to read its choice from");
        QVERIFY(!box->currentText().isEmpty());
        QCOMPARE(text->text(0, text->characterCount()), box->currentText());

        AccessibilityRecorder heard;
        box->setCurrentIndex((box->currentIndex() + 1) % box->count());
        QCOMPARE(text->text(0, text->characterCount()), box->currentText());
        QCOMPARE(accessible->text(QAccessible::Value), box->currentText());
        QCOMPARE(accessible->text(QAccessible::Name), name);
        bool told = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::ValueChanged))
            told |= event.object == box;
        QVERIFY2(told, qPrintable(heard.told()));
        if (host)
            host->window()->close();
    }

    // A text field the keyboard comes into is told as focused before its
    // caret or selection moves: a reader takes the first it hears as the
    // keyboard's arrival, and heard the caret first it never says the
    // field's name. Empty and filled fields alike.
    void enteringATextFieldTellsItsFocusFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("search, empty") << u"Search"_s << QString();
        QTest::newRow("quick add, empty") << u"New task"_s << QString();
        QTest::newRow("quick add's who, filled") << u"Who"_s << u"Dana"_s;
        QTest::newRow("editor's title") << u"Title"_s << QString();
    }
    void enteringATextFieldTellsItsFocusFirst()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        Store &store = fixture.signedInStore();
        build();
        if (name == u"Title"_s) {
            store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
            QTRY_VERIFY(column().itemDetail());
        }
        QWidget *field = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget *each : built->findChildren<QWidget *>()) {
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(each);
                if (each->isVisible() && accessible && accessible->role() == QAccessible::EditableText &&
                    accessible->text(QAccessible::Name) == name)
                    field = each;
            }
            return field != nullptr;
        }());
        if (!text.isNull())
            QAccessible::queryAccessibleInterface(field)->editableTextInterface()->insertText(0, text);
        tabInto(list());
        QTRY_COMPARE(QApplication::focusWidget(), list());
        AccessibilityRecorder heard;
        tabInto(field);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QList<QAccessible::Event> told;
        for (const HeardEvent &event : heard.events())
            if (event.object == field && (event.type == QAccessible::Focus || event.type == QAccessible::TextCaretMoved ||
                                          event.type == QAccessible::TextSelectionChanged))
                told << event.type;
        QVERIFY2(!told.isEmpty(), qPrintable(heard.told()));
        QCOMPARE(told.constFirst(), QAccessible::Focus);
        const QList<HeardEvent> focus = heard.ofType(QAccessible::Focus);
        QCOMPARE(focus.constFirst().name, name);
        QVERIFY(heard.strayFocus().isEmpty());
    }

    // The toolbar's Today/All picker is a choice of two: a named group of
    // two radio buttons, the shown one checked, a change told.
    void theShowPickerIsAChoiceOfTwo()
    {
        Store &store = fixture.signedInStore();
        build();
        QWidget *picker = built->findChild<QWidget *>(u"showPicker"_s);
        QVERIFY(picker && picker->isVisible());
        QAccessibleInterface *group = QAccessible::queryAccessibleInterface(picker);
        QCOMPARE(group->role(), QAccessible::Grouping);
        QCOMPARE(group->text(QAccessible::Name), u"Show"_s);
        QStringList names;
        QAccessibleInterface *today = nullptr;
        QAccessibleInterface *all = nullptr;
        for (int i = 0; i < group->childCount(); ++i) {
            QAccessibleInterface *choice = group->child(i);
            QCOMPARE(choice->role(), QAccessible::RadioButton);
            QVERIFY(choice->state().checkable);
            names << choice->text(QAccessible::Name);
            (choice->text(QAccessible::Name) == u"Today"_s ? today : all) = choice;
        }
        QCOMPARE(names, (QStringList {u"Today"_s, u"All"_s}));
        const auto checked = [&] {
            return QList<bool> {bool(today->state().checked), bool(all->state().checked)};
        };
        QCOMPARE(checked(), (QList<bool> {!store.listView().showAll(), store.listView().showAll()}));

        AccessibilityRecorder heard;
        QAccessibleInterface *other = store.listView().showAll() ? today : all;
        QVERIFY(other->actionInterface());
        other->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(store.listView().showAll(), other == all);
        QCOMPARE(checked(), (QList<bool> {!store.listView().showAll(), store.listView().showAll()}));
        bool toldChecked = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::StateChanged))
            toldChecked |= event.object == other->object() && event.state.checked;
        QVERIFY2(toldChecked, qPrintable(heard.told()));
        // Changed elsewhere (the View menu), the picker's reading follows.
        store.listView().setShowAll(!store.listView().showAll());
        QTRY_COMPARE(checked(), (QList<bool> {!store.listView().showAll(), store.listView().showAll()}));
    }

    // By keyboard the picker is one stop, on the one chosen, both ways; the
    // arrows change the choice and the keyboard goes with it.
    void theShowPickerIsEnteredAtItsChoice_data()
    {
        QTest::addColumn<bool>("showAll");
        QTest::newRow("Today chosen") << false;
        QTest::newRow("All chosen") << true;
    }
    void theShowPickerIsEnteredAtItsChoice()
    {
        QFETCH(bool, showAll);
        Store &store = fixture.signedInStore();
        store.listView().setShowAll(showAll);
        build();
        auto *today = built->findChild<QToolButton *>(u"today"_s);
        auto *all = built->findChild<QToolButton *>(u"all"_s);
        QVERIFY(today && all && today->isVisible());
        QToolButton *chosen = showAll ? all : today;
        QToolButton *other = showAll ? today : all;
        QTRY_VERIFY(chosen->isChecked());
        // The stop before the picker, found as Shift+Tab would find it.
        QWidget *before = today->previousInFocusChain();
        while (before != today && !(before->isVisible() && before->isEnabled() &&
                                     (before->focusPolicy() & Qt::TabFocus) && !before->focusProxy()))
            before = before->previousInFocusChain();
        QVERIFY(before != today);
        tabInto(before);
        QTRY_COMPARE(QApplication::focusWidget(), before);
        AccessibilityRecorder heard;
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), chosen);
        QTRY_VERIFY(!heard.ofType(QAccessible::Focus).isEmpty());
        QCOMPARE(heard.ofType(QAccessible::Focus).constLast().name, chosen->text());
        QTest::keyClick(chosen, Qt::Key_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != chosen);
        QVERIFY2(QApplication::focusWidget() != other, "Tab stops twice in the picker");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTRY_COMPARE(QApplication::focusWidget(), chosen);
        QTest::keyClick(chosen, showAll ? Qt::Key_Left : Qt::Key_Right);
        QTRY_COMPARE(store.listView().showAll(), !showAll);
        QVERIFY(other->isChecked());
        QTRY_COMPARE(QApplication::focusWidget(), other);
    }

    // A briefing card reads as its lines, one sentence each: a line that
    // ends its sentence is not given a second full stop. By keyboard,
    // Shift+F10 opens the card's answers with the first one spoken, and
    // Escape leaves the card unanswered.
    void aBriefingCardReadsAndOpensItsAnswers()
    {
        BriefingCardList *cards = briefingCards(u"findings:critical"_s);
        QVERIFY(cards);
        QTRY_VERIFY(cards->model()->rowCount() == 1);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(cards);
        const QString spoken = list->child(0)->text(QAccessible::Name);
        QVERIFY2(spoken.contains(u"Send the signed contract to Greer. It was due yesterday and Greer is waiting. "
                                 u"Greer Ashdown"_s),
                 qPrintable(spoken));
        for (BriefingCardList *each : built->findChildren<BriefingCardList *>()) {
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(each);
            for (int i = 0; i < read->childCount(); ++i) {
                const QString card = read->child(i)->text(QAccessible::Name);
                QVERIFY2(!card.contains(u".."_s) && !card.contains(u". ."_s), qPrintable(card));
            }
        }

        const auto *entry = openMenuByKey(cards, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(entry);
        QTRY_VERIFY(!cards->openMenu());
        QCOMPARE(fixture.service->briefings().dismissals.size(), 0);
    }

    // A card answered from its menu by keyboard goes from the page: the
    // reader hears what became of it, once, and then the card the keyboard
    // lands on, never the window's title as if the user had come back to it.
    void aCardAnsweredFromItsMenuIsSpoken_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("the last critical one ignored")
            << u"findings:critical"_s << u"Ignore"_s << u"Send the signed contract to Greer, ignored"_s
            << u"Signed contract back from legal"_s;
        QTest::newRow("the last critical one flagged")
            << u"findings:critical"_s << u"Flag it"_s << u"Send the signed contract to Greer, flagged"_s
            << u"Signed contract back from legal"_s;
        QTest::newRow("an observation taken in")
            << u"observations"_s << u"Got it"_s << u"Three of your open tasks wait on Greer, got it"_s
            << u"A fortnight of work has no dates on it"_s;
    }
    void aCardAnsweredFromItsMenuIsSpoken()
    {
        QFETCH(QString, section);
        QFETCH(QString, entry);
        QFETCH(QString, heard);
        QFETCH(QString, landsOn);
        BriefingCardList *cards = briefingCards(section);
        QVERIFY(cards);
        QTRY_VERIFY(cards->model()->rowCount() >= 1);
        QVERIFY(windowSettled(fixture, *built));
        // The page's lists and cards, as a reader reads them.
        QStringList onPage;
        for (BriefingCardList *each : built->findChildren<BriefingCardList *>()) {
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(each);
            onPage << read->text(QAccessible::Name);
            for (int i = 0; i < read->childCount(); ++i)
                onPage << read->child(i)->text(QAccessible::Name);
        }
        BusHeard bus;
        QVERIFY(bus.isListening());
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        QTRY_VERIFY(menu->windowHandle() && QGuiApplication::focusWindow() == menu->windowHandle());
        for (QAction *each : menu->actions())
            if (each->text() == entry)
                menu->setActiveAction(each);
        QVERIFY(menu->activeAction() && menu->activeAction()->text() == entry);
        // What the menu told on its way up has reached the bus's far end.
        QTRY_VERIFY(std::any_of(bus.events().cbegin(), bus.events().cend(), [&entry](const BusEvent &event) {
            return event.kind == u"focused" && event.detail == 1 && event.name == entry;
        }));
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        // What a reader speaks of, for a failure's message.
        const auto told = [&bus] {
            QStringList lines;
            for (const BusEvent &event : bus.events())
                if (event.kind == u"focused" || event.kind == u"active" || event.member == u"Activate" ||
                    event.role == QAccessible::Notification)
                    lines << event.member + u' ' + event.kind + u' ' + QString::number(event.detail) + u" role "_s +
                            QString::number(int(event.role), 16) + u" \""_s + event.name.left(60) + u'"';
            return lines.join(u'\n');
        };
        QTRY_VERIFY2(bus.announced(heard), qPrintable(told()));
        const auto focusedNames = [&bus] {
            QList<std::pair<QAccessible::Role, QString>> focused;
            for (const BusEvent &event : bus.events())
                if (event.member == u"StateChanged" && event.kind == u"focused" && event.detail == 1)
                    focused.append({event.role, event.name});
            return focused;
        };
        QTRY_VERIFY2(!focusedNames().isEmpty() && focusedNames().constLast().second.contains(landsOn),
                     qPrintable(told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(heard), 1);
        // Only the page's lists and cards were told as focused on the way:
        // no window, nothing elsewhere the keyboard passed through. (The
        // menu may still tell its entry as it goes; a card gone by the time
        // its event is heard reads as no role.)
        for (const auto &[role, name] : focusedNames())
            QVERIFY2(role == QAccessible::MenuItem || role == QAccessible::NoRole ||
                         ((role == QAccessible::ListItem || role == QAccessible::List) && onPage.contains(name)),
                     qPrintable(told()));
        for (const BusEvent &event : bus.events())
            QVERIFY2(event.member != u"Activate" && event.kind != u"active", qPrintable(told()));
    }

    // The last card of a briefing answered by keyboard: the page says all
    // has been dealt with, and a reader hears those words with the answer,
    // once; the keyboard lands on a control the page shows.
    void theLastCardAnsweredSaysTheBriefingIsDealtWith()
    {
        BriefingCardList *cards = oneCriticalCard(u"high"_s, QSize(940, 600));
        QVERIFY(cards);
        QVERIFY(windowSettled(fixture, *built));
        BusHeard bus;
        QVERIFY(bus.isListening());
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        // The program sends a reader's events once it knows one listens.
        QTRY_VERIFY(!bus.events().isEmpty());
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        for (QAction *each : menu->actions())
            if (each->text() == u"Ignore"_s)
                menu->setActiveAction(each);
        QVERIFY(menu->activeAction() && menu->activeAction()->text() == u"Ignore"_s);
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        QLabel *closing = nullptr;
        QTRY_VERIFY((closing = built->findChild<QLabel *>(u"closing"_s)) && closing->isVisible());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(focus->isVisible() && focus->isEnabled() && focus->hasFocus(), qPrintable(describe(focus)));
        const QString heard = u"Send the signed contract to Greer, ignored. "_s + closing->text();
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told() + u"\nfocus: "_s + describe(focus)));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesAnnounced(heard), 1);
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(focus);
        QVERIFY(reading && !reading->text(QAccessible::Name).isEmpty());
        QCOMPARE(bus.timesFocusedOn(reading->text(QAccessible::Name)), 1);
    }

    // A row's menu opened by key starts on its first entry, which the
    // reader hears; a menu shown with no entry current is shown in silence.
    void aRowMenuOpenedByKeyTellsItsFirstEntry_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    }
    void aRowMenuOpenedByKeyTellsItsFirstEntry()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(list()->currentIndex().isValid());
        const QAction *entry = openMenuByKey(list(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(entry);
        QVERIFY(itemNamed(store, u"Buy milk"_s));
    }

    // The painted segmented controls read as tabs or radio buttons: each
    // choice named, the chosen one checked, a change told, a press from the
    // reader choosing.
    void segmentedControlsTellTheirChoice_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::newRow("AI pane's tabs") << u"ai"_s << u"Section"_s << int(QAccessible::PageTab);
        QTest::newRow("form's priority") << u"form"_s << u"Priority"_s << int(QAccessible::RadioButton);
        QTest::newRow("form's section") << u"form"_s << u"Section"_s << int(QAccessible::RadioButton);
        QTest::newRow("editor's priority") << u"editor"_s << u"Priority"_s << int(QAccessible::RadioButton);
    }
    void segmentedControlsTellTheirChoice()
    {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(int, role);
        QVERIFY(showScreenWithControls(where));
        SegmentedControl *control = nullptr;
        QTRY_VERIFY((control = segmentedNamed(name)) != nullptr);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()),
                 role == QAccessible::PageTab ? int(QAccessible::PageTabList) : int(QAccessible::Grouping));
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->childCount(), int(control->segments().size()));
        // A choice of radio buttons is told by its check; tabs by their
        // selection, and never as checked.
        const bool tabs = role == QAccessible::PageTab;
        const auto chosen = [tabs](QAccessible::State state) { return tabs ? state.selected : state.checked; };
        const auto checkedOnes = [&] {
            QList<int> checked;
            for (int i = 0; i < accessible->childCount(); ++i) {
                QAccessibleInterface *segment = accessible->child(i);
                if (chosen(segment->state()))
                    checked << i;
                if (tabs && segment->state().checked)
                    checked << -1;
            }
            return checked;
        };
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface *segment = accessible->child(i);
            QCOMPARE(int(segment->role()), role);
            QCOMPARE(segment->text(QAccessible::Name), control->segments().at(i));
            QCOMPARE(segment->parent(), accessible);
            QCOMPARE(accessible->indexOfChild(segment), i);
        }
        QCOMPARE(checkedOnes(), QList<int> {control->currentIndex()});

        // By keyboard: the next choice is told chosen and takes the reader's focus.
        AccessibilityRecorder heard;
        tabInto(control);
        QTRY_VERIFY(control->hasFocus());
        const int before = control->currentIndex();
        const int next = before + 1 < control->segments().size() ? before + 1 : before - 1;
        QTest::keyClick(control, next > before ? Qt::Key_Right : Qt::Key_Left);
        QTRY_COMPARE(control->currentIndex(), next);
        QCOMPARE(checkedOnes(), QList<int> {next});
        bool toldChecked = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::StateChanged))
            toldChecked |= event.object == control && event.child == next && chosen(event.state);
        QVERIFY(toldChecked);
        const QList<HeardEvent> focus = heard.ofType(QAccessible::Focus);
        QVERIFY(!focus.isEmpty());
        QCOMPARE(focus.constLast().child, next);
        QCOMPARE(focus.constLast().name, control->segments().at(next));
        QVERIFY(heard.strayFocus().isEmpty());

        // A press from the reader chooses as a click does.
        QAccessibleInterface *first = accessible->child(before);
        QVERIFY(first->actionInterface());
        first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(control->currentIndex(), before);
        QCOMPARE(checkedOnes(), QList<int> {before});
    }

    // The filter chips say which filter is on.
    void filterChipsTellWhichIsOn()
    {
        fixture.signedInStore();
        build();
        QList<QAbstractButton *> chips;
        for (QAbstractButton *button : built->findChildren<QAbstractButton *>())
            if (button->isVisible() && button->inherits("orvella::SectionChip"))
                chips << button;
        QVERIFY(chips.size() >= 2);
        const auto checkedChips = [&] {
            QStringList on;
            for (QAbstractButton *chip : chips) {
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(chip);
                if (accessible->state().checked)
                    on << accessible->text(QAccessible::Name);
                if (!accessible->state().checkable)
                    on << u"not checkable: "_s + accessible->text(QAccessible::Name);
            }
            return on;
        };
        const QStringList before = checkedChips();
        QCOMPARE(before.size(), 1);
        QAbstractButton *other = nullptr;
        for (QAbstractButton *chip : chips)
            if (!QAccessible::queryAccessibleInterface(chip)->state().checked)
                other = chip;
        QVERIFY(other);
        other->click();
        QTRY_COMPARE(checkedChips(), QStringList {QAccessible::queryAccessibleInterface(other)->text(QAccessible::Name)});
        // Clicked again the filter goes off; still one chip is on, as drawn.
        other->click();
        QTRY_VERIFY(!QAccessible::queryAccessibleInterface(other)->state().checked);
        QStringList drawn;
        for (QAbstractButton *chip : chips)
            if (static_cast<SectionChip *>(chip)->isSelected())
                drawn << static_cast<SectionChip *>(chip)->title();
        QCOMPARE(checkedChips(), drawn);
    }

    // Passing notices are spoken as they come: the flash, the undo offer,
    // the offline badge.
    void noticesAreAnnounced()
    {
        Store &store = fixture.signedInStore();
        build();
        AccessibilityRecorder heard;
        store.announce(u"Synced — your changes kept"_s);
        QTRY_VERIFY(heard.announced(u"Synced — your changes kept"_s));
        heard.clear();
        built->deleteWithUndo(*itemNamed(store, u"Buy milk"_s));
        QTRY_VERIFY(!itemNamed(store, u"Buy milk"_s));
        QTRY_VERIFY2(heard.announced(u"Buy milk"_s), "the undo offer is not spoken");
        heard.clear();
        QVERIFY(goOffline(fixture));
        const QString badge = built->findChild<QWidget *>(u"offlineBadge"_s)->accessibleName();
        QVERIFY(!badge.isEmpty());
        QTRY_VERIFY2(heard.announced(badge), qPrintable(u"the offline badge is not spoken: "_s + heard.told()));
        // Said once: a later count change while offline is not a new notice.
        heard.clear();
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(!heard.announced(badge));
        QVERIFY(comeBackOnline(fixture));
    }

    // A row of the list reads as the row shows: title, section, who,
    // channel, due day, late; entering the list speaks its current row.
    void rowsReadAsTheyShow()
    {
        fixture.service->list().seedItem({{u"title"_s, u"Pay rent"_s},
                                          {u"source"_s, u"Landlord"_s},
                                          {u"channel"_s, u"email"_s},
                                          {u"section"_s, u"waiting"_s},
                                          {u"due"_s, QDate::currentDate().addDays(-3).toString(Qt::ISODate)}});
        Store &store = fixture.signedInStore();
        fixture.clock.set(QDateTime::currentDateTimeUtc());
        build();
        QAbstractItemView *rows = list();
        int row = -1;
        for (int i = 0; i < rows->model()->rowCount(); ++i)
            if (rows->model()->index(i, 0).data().toString() == u"Pay rent"_s)
                row = i;
        QVERIFY(row >= 0);
        const QString spoken = rows->model()->index(row, 0).data(Qt::AccessibleTextRole).toString();
        for (const QString &part : {u"Pay rent"_s, u"Waiting"_s, u"Landlord"_s, u"Email"_s, u"late"_s})
            QVERIFY2(spoken.contains(part, Qt::CaseInsensitive), qPrintable(spoken));
        const QString other = rows->model()->index(row == 1 ? 2 : 1, 0).data(Qt::AccessibleTextRole).toString();
        QVERIFY2(!other.contains(u"late"_s), qPrintable(other));

        store.listView().setSelection(itemNamed(store, u"Pay rent"_s)->id());
        QTRY_VERIFY(rows->currentIndex().isValid());
        AccessibilityRecorder heard;
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QTRY_VERIFY(!heard.ofType(QAccessible::Focus).isEmpty() &&
                    heard.ofType(QAccessible::Focus).constLast().child == rows->currentIndex().row());
        const QList<HeardEvent> focus = heard.ofType(QAccessible::Focus);
        QVERIFY2(focus.constLast().name.contains(u"Pay rent"_s), qPrintable(focus.constLast().name));
    }

    // The review of an update by a reader: each line is an item of a list
    // that says whether it is kept or struck, and offers its painted strike
    // button as an action; pressing it strikes the line and says so.
    void aReviewLineOffersItsStrikeAndTellsItsState()
    {
        fixture.signedInStore();
        build(QSize(1440, 900));
        fixture.offerUpdate(2, u"Helper"_s);
        ReviewPane *review = nullptr;
        QTRY_VERIFY(column().pane() && (review = column().pane()->findChild<ReviewPane *>()) != nullptr);
        QListView *lines = review->list();
        QTRY_VERIFY(lines->isVisible() && lines->model()->rowCount() >= 2);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(lines);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), lines->model()->rowCount());
        QAccessibleInterface *line = list->child(0);
        QVERIFY(line);
        QCOMPARE(line->role(), QAccessible::ListItem);
        QCOMPARE(line->parent(), list);
        QCOMPARE(list->indexOfChild(line), 0);
        QCOMPARE(list->child(0), line);
        const QString name = line->text(QAccessible::Name);
        QVERIFY2(name.contains(u", will be applied"_s) && !name.contains(u"rejected"_s), qPrintable(name));
        // Its state is in its words alone: a check box's "checked" beside
        // them would say it twice.
        QVERIFY(!line->state().checkable);
        QVERIFY(!line->state().checked);
        QVERIFY(line->actionInterface());
        QCOMPARE(line->actionInterface()->actionNames(), QStringList {u"Reject"_s});

        // From the list by keyboard, its current line takes the reader's focus.
        AccessibilityRecorder heard;
        tabInto(lines);
        QTRY_VERIFY(lines->hasFocus());
        lines->setCurrentIndex(lines->model()->index(0, 0));
        QTRY_VERIFY(line->state().focused);
        QCOMPARE(list->focusChild(), line);

        // The reader presses Reject: the line is struck, as a click strikes it.
        heard.clear();
        line->actionInterface()->doAction(u"Reject"_s);
        // The same line, read anew: the line stays where it was.
        QCOMPARE(list->child(0), line);
        QTRY_VERIFY2(line->text(QAccessible::Name).contains(u", rejected"_s), qPrintable(line->text(QAccessible::Name)));
        QVERIFY(!line->state().checkable);
        QCOMPARE(line->actionInterface()->actionNames(), QStringList {u"Undo"_s});
        bool toldName = false;
        for (const HeardEvent &event : heard.events())
            if (event.object == lines && event.child == 0)
                toldName |= event.type == QAccessible::NameChanged && event.name.contains(u"rejected"_s);
        QVERIFY2(toldName, qPrintable(heard.told()));
        // The same key strikes and restores; the reading follows, and the
        // reader is told, as after its own press.
        heard.clear();
        QTest::keyClick(lines, Qt::Key_Space);
        QCOMPARE(list->child(0), line);
        QTRY_VERIFY(line->text(QAccessible::Name).contains(u", will be applied"_s));
        bool toldKeyName = false;
        for (const HeardEvent &event : heard.events())
            if (event.object == lines && event.child == 0)
                toldKeyName |= event.type == QAccessible::NameChanged && event.name.contains(u", will be applied"_s);
        QVERIFY2(toldKeyName, qPrintable(heard.told()));
        // The notes under the lines offer nothing to press.
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *row = list->child(i);
            const QString words = row->text(QAccessible::Name);
            const bool note = !words.contains(u", will be applied"_s) && !words.contains(u", rejected"_s);
            QCOMPARE(row->actionInterface()->actionNames().isEmpty(), note);
        }
    }

    // A task shared with the user is accepted by a reader through its
    // card's actions, the buttons the card paints.
    void aSharedTaskIsAcceptedThroughItsActions()
    {
        taskSentBy(u"Sam"_s, u"Book the room for the offsite planning day"_s);
        taskSentBy(u"Ada"_s, u"Water the plants"_s);
        Store &store = onTheUpdatesTab(QSize(1440, 900));
        SharedInboxPane *inbox = sharedTasksShown(2);
        QVERIFY(inbox);
        auto *cards = inbox->findChild<PeopleRowList *>();
        QVERIFY(cards);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(cards);
        QCOMPARE(list->childCount(), 2);
        int waterRow = -1;
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->text(QAccessible::Name).contains(u"Water the plants"_s))
                waterRow = i;
        QVERIFY(waterRow >= 0);
        // Coming into the cards, the reader hears the one the keyboard is on.
        QTRY_VERIFY(cards->currentIndex().isValid());
        {
            AccessibilityRecorder heard;
            tabInto(cards);
            QTRY_COMPARE(QApplication::focusWidget(), cards);
            QTRY_VERIFY(!heard.ofType(QAccessible::Focus).isEmpty() &&
                        heard.ofType(QAccessible::Focus).constLast().child == cards->currentIndex().row());
            QCOMPARE(heard.ofType(QAccessible::Focus).constLast().name,
                     list->child(cards->currentIndex().row())->text(QAccessible::Name));
        }
        QAccessibleInterface *card = list->child(waterRow);
        QCOMPARE(card->role(), QAccessible::ListItem);
        QVERIFY(card->actionInterface());
        QCOMPARE(card->actionInterface()->actionNames(), (QStringList {u"Accept"_s, u"Decline"_s}));
        card->actionInterface()->doAction(u"Accept"_s);
        QTRY_VERIFY(itemNamed(store, u"Water the plants"_s));
        QTRY_COMPARE(inbox->inbox()->incoming.size(), 1);
        QTRY_COMPARE(list->childCount(), 1);
        QVERIFY(!list->child(0)->text(QAccessible::Name).contains(u"Water the plants"_s));
    }

    // Every change the user makes, or the program makes on its own, reaches
    // a screen reader on the desktop's bus as a notice it speaks, once, in
    // the words the screen shows.
    void aReaderHearsEachChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("heard");
        QTest::newRow("done from the row's menu") << u"menu done"_s << u"Buy milk, done"_s;
        QTest::newRow("flag from the row's menu") << u"menu flag"_s << u"Buy milk, flagged"_s;
        QTest::newRow("Space on a row") << u"space"_s << u"Buy milk, done"_s;
        // The row shows the change at once; so is it told, not when the service answers.
        QTest::newRow("Space on a row, the service slow to answer") << u"space held"_s << u"Buy milk, done"_s;
        QTest::newRow("quick add's Return") << u"quick add"_s << u"Added \u201CWater the plants\u201D"_s;
        QTest::newRow("an edit saved while offline") << u"offline edit"_s << u"Offline \u2014 1 edit saved locally"_s;
        QTest::newRow("a pane opened") << u"pane"_s << u"People"_s;
        QTest::newRow("signed out") << u"sign out"_s << u"Signed out"_s;
        QTest::newRow("a search's result") << u"search"_s << u"Showing matching \u201Cmilk\u201D \u2014 1 item"_s;
        QTest::newRow("a search that finds nothing") << u"search nothing"_s << u"Nothing matches"_s;
        // The list the filter leaves, as a search's is told.
        QTest::newRow("a filter chosen from the filter menu") << u"filter"_s << QString();
        QTest::newRow("the filters cleared from the filter menu") << u"filter cleared"_s << QString();
        QTest::newRow("back online") << u"back online"_s << u"Back online"_s;
        QTest::newRow("back online by a refresh") << u"back online by a refresh"_s << u"Back online"_s;
        QTest::newRow("back online by a refresh that loads a changed list")
            << u"back online to changes"_s << u"Back online"_s;
        // The update opens the AI pane by itself, and the keyboard stays on the list;
        // what came is told after the coming back.
        QTest::newRow("back online by a refresh that brings an update")
            << u"back online to an update"_s << u"Back online"_s;
        // Offline came while the edit waited for its answer; the answer's copy of the list ends it.
        QTest::newRow("back online as a slow edit is answered") << u"back online by a slow edit"_s << u"Back online"_s;
        QTest::newRow("an update arriving") << u"update arrives"_s << u"Helper suggests some changes"_s;
        // The edit saved meanwhile goes out first; the screen says so.
        QTest::newRow("back online by a refresh, with an edit saved offline")
            << u"back online with an edit"_s << u"Synced"_s;
        QTest::newRow("a review applied") << u"review"_s << u"Applied 2 suggestions"_s;
        // The line's reading, as the list gives it once the key has done its work.
        QTest::newRow("a review line struck by Space") << u"strike"_s << QString();
        QTest::newRow("a review line restored by Space") << u"unstrike"_s << QString();
        QTest::newRow("a briefing landed") << u"briefing"_s << QString();
    }
    void aReaderHearsEachChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, heard);
        BusHeard bus;
        Store *listed = onTheListHeard(bus);
        QVERIFY(listed);
        Store &store = *listed;
        QAbstractItemView *rows = list();
        if (change.startsWith(u"menu"_s)) {
            QTest::keyClick(rows, Qt::Key_Menu);
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
            for (QAction *entry : menu->actions())
                if (entry->text().startsWith(change == u"menu done"_s ? u"Mark as done"_s : u"Flag"_s))
                    menu->setActiveAction(entry);
            QTest::keyClick(menu, Qt::Key_Return);
        } else if (change.startsWith(u"space"_s)) {
            if (change == u"space held"_s)
                fixture.service->scriptProcedure(u"setItemStatus"_s, StandInScript::hold());
            QTest::keyClick(rows, Qt::Key_Space);
            if (change == u"space held"_s) {
                QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
                // Told while the service still has the change, not once it has been given up on.
                QVERIFY(!store.isOffline());
                QTRY_COMPARE(fixture.service->heldRequests().size(), 1);
                fixture.service->releaseHeld();
            }
        } else if (change == u"quick add"_s) {
            QLineEdit *title = built->findChild<ItemListColumn *>()->quickAddRow()->findChild<QLineEdit *>();
            tabInto(title);
            QTRY_COMPARE(QApplication::focusWidget(), title);
            QTest::keyClicks(title, u"Water the plants"_s);
            QTest::keyClick(title, Qt::Key_Return);
            QTRY_VERIFY(itemNamed(store, u"Water the plants"_s));
        } else if (change == u"offline edit"_s) {
            QVERIFY(goOffline(fixture));
            QTRY_VERIFY(bus.announced(u"Offline"_s));
            bus.clear();
            finish(store.toggle(*itemNamed(store, u"Buy milk"_s)));
            QTRY_COMPARE(store.queuedEdits(), 1);
        } else if (change == u"pane"_s) {
            fixture.router->setScreen(PaneScreen::People);
        } else if (change.startsWith(u"filter"_s)) {
            const bool clearing = change == u"filter cleared"_s;
            if (clearing) {
                store.listView().setFlaggedFilter(true);
                QTRY_VERIFY(snapshot->figures().flaggedFilter);
                QVERIFY(requestsSettled(fixture));
                QCoreApplication::processEvents();
                bus.clear();
            }
            QWidget *button = built->findChild<FilterMenu *>()->button();
            tabInto(button);
            QTRY_COMPARE(QApplication::focusWidget(), button);
            QTest::keyClick(button, Qt::Key_Space);
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
            for (QAction *entry : menu->actions())
                if (entry->text() == (clearing ? u"Clear filters"_s : u"Flagged"_s))
                    menu->setActiveAction(entry);
            QVERIFY(menu->activeAction());
            QTest::keyClick(menu, Qt::Key_Return);
            QTRY_COMPARE(snapshot->figures().flaggedFilter, !clearing);
            const qsizetype shown = snapshot->figures().visible.size();
            heard = (clearing ? u"All"_s : u"Showing flagged"_s) + u" \u2014 "_s + QString::number(shown) +
                (shown == 1 ? u" item"_s : u" items"_s);
        } else if (change.startsWith(u"search"_s)) {
            QLineEdit *search = built->findChild<SearchRow *>()->findChild<QLineEdit *>();
            tabInto(search);
            QTRY_COMPARE(QApplication::focusWidget(), search);
            QTest::keyClicks(search, change == u"search"_s ? u"milk"_s : u"zebra"_s);
        } else if (change == u"back online"_s) {
            QVERIFY(goOffline(fixture));
            QTRY_VERIFY(bus.announced(u"Offline"_s));
            bus.clear();
            QVERIFY(comeBackOnline(fixture));
        } else if (change == u"back online by a slow edit"_s) {
            fixture.service->scriptProcedure(u"setItemStatus"_s, StandInScript::hold());
            QTest::keyClick(rows, Qt::Key_Space);
            QTRY_COMPARE(fixture.service->heldRequests().size(), 1);
            QVERIFY(goOffline(fixture));
            QTRY_VERIFY(bus.announced(u"Offline"_s));
            bus.clear();
            fixture.service->setDown(false);
            fixture.service->releaseHeld();
            QTRY_VERIFY(!store.isOffline());
        } else if (change.startsWith(u"back online "_s)) {
            // The toolbar's Refresh, as the user presses it to try again.
            QVERIFY(goOffline(fixture));
            QTRY_VERIFY(bus.announced(u"Offline"_s));
            bus.clear();
            if (change == u"back online with an edit"_s) {
                finish(store.toggle(*itemNamed(store, u"Buy milk"_s)));
                QTRY_VERIFY(bus.announced(u"Offline \u2014 1 edit saved locally"_s));
                bus.clear();
            }
            fixture.service->setDown(false);
            if (change == u"back online to changes"_s)
                fixture.service->list().seedItem({{u"title"_s, u"Water the plants"_s}});
            if (change == u"back online to an update"_s)
                fixture.proposeUpdate(2, u"Helper"_s);
            auto *refresh = built->findChild<QToolButton *>(u"refresh"_s);
            QVERIFY(refresh);
            refresh->click();
            QTRY_VERIFY(!store.isOffline());
            if (change == u"back online to an update"_s) {
                QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
                QTRY_VERIFY(column().pane()->findChild<ReviewPane *>());
            }
        } else if (change == u"update arrives"_s) {
            fixture.proposeUpdate(2, u"Helper"_s);
            auto *refresh = built->findChild<QToolButton *>(u"refresh"_s);
            QVERIFY(refresh);
            refresh->click();
            QTRY_VERIFY(column().pane() && column().pane()->findChild<ReviewPane *>());
            // The keyboard stays where the user works.
            QCOMPARE(QApplication::focusWidget(), rows);
        } else if (change == u"review"_s) {
            // Applied from the keyboard: the keyboard lands on the list, which shows what changed.
            fixture.offerUpdate(2, u"Helper"_s);
            ReviewPane *review = nullptr;
            QTRY_VERIFY(column().pane() && (review = column().pane()->findChild<ReviewPane *>()) != nullptr);
            QPushButton *accept = review->primaryButton();
            QTRY_VERIFY(accept->isVisible() && accept->isEnabled());
            tabInto(accept);
            QTRY_COMPARE(QApplication::focusWidget(), accept);
            QTest::keyClick(accept, Qt::Key_Space);
            QTRY_VERIFY(!store.proposal());
            QTRY_COMPARE(QApplication::focusWidget(), rows);
        } else if (change.endsWith(u"strike"_s)) {
            fixture.offerUpdate(2, u"Helper"_s);
            ReviewPane *review = nullptr;
            QTRY_VERIFY(column().pane() && (review = column().pane()->findChild<ReviewPane *>()) != nullptr);
            QListView *lines = review->list();
            QTRY_VERIFY(lines->isVisible() && lines->model()->rowCount() >= 2);
            // The key goes where the keyboard is: the list takes it first.
            tabInto(lines);
            QTRY_COMPARE(QApplication::focusWidget(), lines);
            const QModelIndex first = lines->model()->index(0, 0);
            lines->setCurrentIndex(first);
            const auto struck = [&] { return first.data(Qt::AccessibleTextRole).toString().contains(u", rejected"_s); };
            QVERIFY(!struck());
            if (change == u"unstrike"_s) {
                QTest::keyClick(lines, Qt::Key_Space);
                QTRY_VERIFY(struck());
                QTRY_VERIFY(bus.announced(first.data(Qt::AccessibleTextRole).toString()));
                bus.clear();
            }
            QTest::keyClick(lines, Qt::Key_Space);
            QTRY_COMPARE(struck(), change == u"strike"_s);
            heard = first.data(Qt::AccessibleTextRole).toString();
            // A kept line says what it is for.
            QVERIFY2(heard.contains(u", will be applied"_s) == !struck(), qPrintable(heard));
        } else if (change == u"briefing"_s) {
            fixture.router->setScreen(PaneScreen::AI);
            AIPane *pane = nullptr;
            QTRY_VERIFY((pane = qobject_cast<AIPane *>(column().pane())) != nullptr);
            built->state().setAiTab(AIPaneTab::Briefing);
            BriefingPanel *panel = pane->briefingPanel();
            QVERIFY(panel);
            QTRY_VERIFY(!panel->isLoading());
            const std::optional<QString> before = panel->briefing() ? std::optional(panel->briefing()->id) : std::nullopt;
            fixture.clock.advance(3600);
            QVERIFY(finish(panel->run()).succeeded());
            QTRY_VERIFY(panel->briefing() && std::optional(panel->briefing()->id) != before);
            QTRY_VERIFY(!panel->isRunning());
            const QLabel *stamp = panel->findChild<QLabel *>(u"stamp"_s);
            QVERIFY(stamp && !stamp->text().isEmpty());
            heard = panel->landedNotice();
            QVERIFY2(heard.startsWith(stamp->text() + u": "_s), qPrintable(heard));
        } else {
            finish(store.disconnectAccount());
        }
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        // Once: nothing more comes of it once its requests have been answered.
        QVERIFY(requestsSettled(fixture));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesAnnounced(heard), 1);
        // Coming back is not told as being offline, as the edits saved meanwhile
        // go out, nor as anything else: only the coming back is.
        if (change.startsWith(u"back online"_s)) {
            QVERIFY2(!bus.announced(u"Offline"_s), qPrintable(bus.told()));
            const QString arrived = u"Helper suggests some changes"_s;
            QStringList notices;
            for (const BusEvent &event : bus.events())
                if (event.member == u"StateChanged" && event.kind == u"showing" && event.detail == 1 &&
                    (event.role == QAccessible::Notification || event.role == QAccessible::AlertMessage) &&
                    event.name != heard)
                    notices << event.name;
            if (change == u"back online to an update"_s)
                QCOMPARE(notices, QStringList {arrived});
            else
                QVERIFY2(notices.isEmpty(), qPrintable(notices.join(u'\n')));
        }
        if (change == u"offline edit"_s)
            QVERIFY(comeBackOnline(fixture));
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

    // Applying a review from its main button, every line kept or one struck:
    // the keyboard lands on the task list, as a reader hears it, and passes
    // through nothing else on the way; the result is told once.
    void applyingAReviewLandsOnTheList_data()
    {
        QTest::addColumn<bool>("strikeOne");
        QTest::addColumn<bool>("doneLine");
        QTest::addColumn<QString>("heard");
        QTest::newRow("Accept all") << false << false << u"Applied 2 suggestions"_s;
        QTest::newRow("Accept one") << true << false << u"Applied 1 suggestion"_s;
        // The selected task among those marked done: the list's row moves on.
        QTest::newRow("Accept all, the selected task done") << false << true << u"Applied 2 suggestions"_s;
    }
    void applyingAReviewLandsOnTheList()
    {
        QFETCH(bool, strikeOne);
        QFETCH(bool, doneLine);
        QFETCH(QString, heard);
        Store &store = fixture.signedInStore();
        build(QSize(940, 600));
        QAbstractItemView *rows = list();
        const QString selected = itemNamed(store, u"Buy milk"_s)->id();
        store.listView().setSelection(selected);
        QTRY_VERIFY(rows->currentIndex().isValid());
        if (doneLine) {
            const QJsonObject added {{u"title"_s, u"Water the plants"_s}, {u"section"_s, u"action"_s},
                                     {u"channel"_s, u"email"_s},       {u"priority"_s, u"medium"_s},
                                     {u"links"_s, QJsonArray {}}};
            fixture.service->list().setProposal(QJsonObject {
                {u"created_at"_s, u"2026-12-14T09:00:00Z"_s},
                {u"agent"_s, u"Helper"_s},
                {u"deltas"_s, QJsonArray {QJsonObject {{u"kind"_s, u"add"_s}, {u"item"_s, added}},
                                          QJsonObject {{u"kind"_s, u"complete"_s}, {u"item_id"_s, selected}}}}});
            finish(StoreTestAccess::refreshProposal(store));
        } else {
            fixture.offerUpdate(2, u"Helper"_s);
        }
        ReviewPane *review = nullptr;
        QTRY_VERIFY(column().pane() && (review = column().pane()->findChild<ReviewPane *>()) != nullptr);
        QListView *lines = review->list();
        QTRY_VERIFY(lines->isVisible() && lines->model()->rowCount() == 2);
        if (strikeOne) {
            tabInto(lines);
            QTRY_COMPARE(QApplication::focusWidget(), lines);
            lines->setCurrentIndex(lines->model()->index(1, 0));
            QTest::keyClick(lines, Qt::Key_Space);
            QTRY_VERIFY(lines->model()->index(1, 0).data(Qt::AccessibleTextRole).toString().contains(u", rejected"_s));
        }
        QPushButton *accept = review->primaryButton();
        QTRY_VERIFY(accept->isVisible() && accept->isEnabled());
        tabInto(accept);
        QTRY_COMPARE(QApplication::focusWidget(), accept);
        QVERIFY(windowSettled(fixture, *built));
        BusHeard bus;
        QVERIFY(bus.isListening());
        QTest::keyClick(accept, Qt::Key_Space);
        QTRY_VERIFY(!store.proposal());
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), rows);
        QCOMPARE(bus.timesAnnounced(heard), 1);
        QStringList told;
        for (const BusEvent &event : bus.events())
            if (event.member == u"StateChanged" && event.kind == u"focused" && event.detail == 1)
                told << QString::number(int(event.role), 16) + u' ' + event.name;
        for (const QString &each : std::as_const(told))
            QVERIFY2(each.startsWith(QString::number(int(QAccessible::List), 16) + u' ') ||
                         each.startsWith(QString::number(int(QAccessible::ListItem), 16) + u' '),
                     qPrintable(u"told as focused on the way:\n"_s + told.join(u'\n')));
        QVERIFY2(!told.isEmpty(), "the list was never told as focused");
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
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesAnnounced(heard), 1);
    }

    // Tabbing into a choice group, a reader lands on its chosen entry, so it
    // says the group and the choice together: the entry told as focused is
    // the choice, and above it, as the reader finds it over the bus, is the
    // group by its name. The group never takes the reader's focus back from
    // its entry.
    void enteringAGroupTellsItsChoice_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::newRow("editor's priority") << u"editor"_s << u"Priority"_s << u"panel"_s;
        QTest::newRow("AI pane's tabs") << u"ai"_s << u"Section"_s << u"page tab list"_s;
        QTest::newRow("settings' appearance") << u"settings"_s << u"Appearance"_s << u"panel"_s;
    }
    void enteringAGroupTellsItsChoice()
    {
        QFETCH(QString, where);
        QFETCH(QString, name);
        QFETCH(QString, role);
        std::unique_ptr<SettingsWindowHost> host;
        BusHeard bus;
        QVERIFY(bus.isListening());
        QString chosen;
        if (where == u"settings"_s) {
            fixture.signedInStore();
            host = std::make_unique<SettingsWindowHost>(fixture.appContext(),
                                                        SettingsWindow::Hooks {[] {}, [] { return true; }});
            host->open();
            SettingsWindow *settings = host->window();
            QVERIFY(QTest::qWaitForWindowExposed(settings));
            settings->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(settings));
            GeneralSettingsTab *general = settings->general();
            // A choice after the first, so landing on the first is not landing on the choice.
            QRadioButton *light = general->appearanceButton(1);
            light->click();
            QTRY_VERIFY(light->isChecked());
            chosen = light->text();
            // Into the group by Tab, from the stop before it.
            QWidget *before = general->showInTaskbarToggle();
            tabInto(before);
            QTRY_COMPARE(QApplication::focusWidget(), before);
            QTest::keyClick(before, Qt::Key_Tab);
            QTRY_VERIFY2(QApplication::focusWidget() == light, qPrintable(describe(QApplication::focusWidget())));
        } else {
            QVERIFY(showScreenWithControls(where));
            SegmentedControl *control = nullptr;
            QTRY_VERIFY((control = segmentedNamed(name)) != nullptr);
            tabInto(control);
            QTRY_VERIFY(control->hasFocus());
            chosen = control->segments().at(control->currentIndex());
        }
        const auto lastFocused = [&] {
            const BusEvent *last = nullptr;
            for (const BusEvent &event : bus.events())
                if (event.member == u"StateChanged" && event.kind == u"focused" && event.detail == 1)
                    last = &event;
            return last;
        };
        QTRY_VERIFY2(lastFocused() && lastFocused()->name == chosen, qPrintable(bus.told()));
        // What the reader says before the choice: the named places above it.
        QAccessibleInterface *entry = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        if (QAccessibleInterface *inside = entry->focusChild())
            entry = inside;
        QCOMPARE(bus.nameOf(entry), chosen);
        QStringList above;
        for (QAccessibleInterface *up = bus.parentOf(entry); up && above.size() < 12; up = bus.parentOf(up))
            if (const QString named = bus.nameOf(up); !named.isEmpty())
                above << named + u" ("_s + bus.roleNameOf(up) + u')';
        QVERIFY2(!above.isEmpty() && above.constFirst() == name + u" ("_s + role + u')',
                 qPrintable(above.join(u", "_s)));
        QVERIFY(requestsSettled(fixture));
        QCoreApplication::processEvents();
        QVERIFY2(lastFocused()->name == chosen, qPrintable(bus.told()));
        if (host)
            host->window()->close();
    }

    // A title that wraps is one line to the user, and a reader entering it
    // reads it whole, wherever the caret is in it.
    void aWrappedTitleIsReadWhole_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the editor's title") << u"editor"_s;
        QTest::newRow("a suggestion's title") << u"suggestion"_s;
    }
    void aWrappedTitleIsReadWhole()
    {
        QFETCH(QString, where);
        const QString title = u"Send the quarterly numbers to the regional office before the board meets on "
                              u"Thursday, with the notes from the last review and the updated forecast"_s;
        std::unique_ptr<SuggestionTitleEdit> alone;
        QWidget *field = nullptr;
        if (where == u"editor"_s) {
            fixture.service->list().seedItem({{u"title"_s, title}});
            Store &store = fixture.signedInStore();
            build(QSize(860, 512));
            store.listView().setSelection(itemNamed(store, title)->id());
            QTRY_VERIFY(column().itemDetail());
            field = column().itemDetail()->findChild<QWidget *>(u"title"_s);
        } else {
            alone = std::make_unique<SuggestionTitleEdit>();
            alone->resize(220, 200);
            alone->setPlainText(title);
            alone->show();
            QVERIFY(QTest::qWaitForWindowExposed(alone.get()));
            field = alone.get();
        }
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible && accessible->textInterface());
        QAccessibleTextInterface *text = accessible->textInterface();
        QCOMPARE(text->characterCount(), int(title.size()));
        for (const int offset : {0, int(title.size()) / 2, int(title.size()) - 1}) {
            int start = -1;
            int end = -1;
            QCOMPARE(text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), title);
            QCOMPARE(start, 0);
            QCOMPARE(end, int(title.size()));
        }
        QVERIFY(accessible->state().editable);
    }

    // A reader speaks a field's text run by run of its formatting, as the
    // program gives the runs over the bus, up to the end of the last: the
    // runs cover the text to its last letter.
    void aFieldIsSpokenToItsLastLetter_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        QTest::newRow("the editor's title") << u"editor"_s << u"Renew the parking permit"_s;
        QTest::newRow("a suggestion's title") << u"suggestion"_s << u"Reply to Sam about the launch date"_s;
        QTest::newRow("the search field") << u"search"_s << u"parking"_s;
        QTest::newRow("the due-day field") << u"due"_s << QString();
        QTest::newRow("the sort drop-down") << u"sort"_s << QString();
    }
    void aFieldIsSpokenToItsLastLetter()
    {
        QFETCH(QString, where);
        QFETCH(QString, text);
        BusHeard bus;
        QVERIFY(bus.isListening());
        std::unique_ptr<SuggestionTitleEdit> alone;
        QWidget *field = nullptr;
        if (where == u"suggestion"_s) {
            alone = std::make_unique<SuggestionTitleEdit>();
            alone->resize(220, 200);
            alone->setPlainText(text);
            alone->show();
            alone->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(alone.get()));
            field = alone.get();
        } else {
            const QString title = where == u"editor"_s ? text : u"Renew the parking permit"_s;
            fixture.service->list().seedItem({{u"title"_s, title}, {u"due"_s, u"2026-12-18"_s}});
            Store &store = fixture.signedInStore();
            build();
            if (where == u"editor"_s || where == u"due"_s) {
                store.listView().setSelection(itemNamed(store, title)->id());
                QTRY_VERIFY(column().itemDetail());
                field = column().itemDetail()->findChild<QWidget *>(where == u"due"_s ? u"duePicker"_s : u"title"_s);
                QVERIFY(field);
                if (where == u"due"_s)
                    text = static_cast<QDateEdit *>(field)->text();
            } else if (where == u"search"_s) {
                auto *search = built->findChild<SearchRow *>()->findChild<QLineEdit *>();
                search->setText(text);
                field = search;
            } else {
                auto *sort = built->findChild<SearchRow *>()->findChild<QComboBox *>();
                text = sort->currentText();
                field = sort;
            }
        }
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
        QVERIFY(!text.isEmpty());
        // The program is known on the bus by what it told there.
        tabInto(field);
        QTRY_VERIFY(!bus.program().isEmpty());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible && accessible->textInterface());
        const QString textInterface = u"org.a11y.atspi.Text"_s;
        QString spoken;
        QStringList runs;
        for (int offset = 0; offset < int(text.size());) {
            const QDBusMessage run = bus.ask(accessible, textInterface, u"GetAttributeRun"_s, {offset, false});
            QCOMPARE(run.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(run.arguments().size(), 3);
            const int start = run.arguments().at(1).toInt();
            const int end = run.arguments().at(2).toInt();
            runs << QString::number(start) + u'-' + QString::number(end);
            const QDBusMessage part = bus.ask(accessible, textInterface, u"GetText"_s, {std::max(start, offset), end});
            QCOMPARE(part.type(), QDBusMessage::ReplyMessage);
            spoken += part.arguments().value(0).toString();
            offset = std::max(end, offset + 1);
        }
        QVERIFY2(spoken == text, qPrintable(u"spoken \""_s + spoken + u"\" by the runs "_s + runs.join(u", "_s)));
    }

    // Things a reader names: both lists of a review and the tasks shared
    // above it, the connection of this computer once, a choice group with its
    // choice as the keyboard enters it.
    void namesSayWhatTheyAre()
    {
        AccessibilityRecorder heard;
        QVERIFY(showReviewUnderASharedTask(QSize(1440, 900)));
        walkByTab(built, heard, u"a review"_s);
        // A stack of pages is no place of its own to a reader: Qt reads it as a
        // "layered pane", said on each move of the keyboard into it.
        QStringList layered;
        for (QWidget *widget : built->findChildren<QWidget *>())
            if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
                accessible && accessible->role() == QAccessible::LayeredPane)
                layered << describe(widget);
        QVERIFY2(layered.isEmpty(), qPrintable(layered.join(u"\n"_s)));
    }

    // The Updates tab by Tab goes down the pane as the screen reads: what
    // the update holds, the tasks people sent and the suggestions under
    // them, then the buttons
    // at the bottom. Each stop named as the reader hears it.
    void theUpdatesTabIsTabbedInReadingOrder()
    {
        ReviewPane *review = showReviewUnderASharedTask(QSize(940, 600));
        QVERIFY(review);
        auto *shared = column().pane()->findChild<PeopleRowList *>();
        QTRY_VERIFY(review->primaryButton()->isVisible() && review->primaryButton()->isEnabled());
        QVERIFY(windowSettled(fixture, *built));
        QWidget *pane = column().pane();
        SegmentedControl *tabs = segmentedNamed(u"Section"_s);
        QVERIFY(tabs && pane->isAncestorOf(tabs));
        const auto tabThrough = [&] {
            tabInto(tabs);
            if (!QTest::qWaitFor([&] { return tabs->hasFocus(); }, patienceMs))
                return QStringList {u"the tabs did not take the keyboard"_s};
            QStringList stops;
            for (int step = 0; step < 40; ++step) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget *now = QApplication::focusWidget();
                if (!now || !pane->isAncestorOf(now))
                    break;
                stops << QAccessible::queryAccessibleInterface(now)->text(QAccessible::Name);
            }
            return stops;
        };
        // The lines' title fields are read inside their lines.
        QListView *lines = review->list();
        const auto reading = [&] {
            QStringList stops {review->findChild<ReviewHeader *>()->summary(), u"What this screen means"_s,
                               shared->accessibleName(), lines->accessibleName()};
            for (int row = 0; row < lines->model()->rowCount(); ++row)
                if (QWidget *field = lines->indexWidget(lines->model()->index(row, 0)))
                    stops << QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name);
            return stops << review->laterButton()->text() << review->primaryButton()->text();
        };
        QCOMPARE(reading().size(), 8);
        QStringList stops = tabThrough();
        QVERIFY2(stops == reading(), qPrintable(stops.join(u" \u2192 "_s)));
        // A line struck and restored gets its field back, where it was.
        const QModelIndex first = lines->model()->index(0, 0);
        for (const bool struck : {true, false}) {
            tabInto(lines);
            QTRY_COMPARE(QApplication::focusWidget(), lines);
            lines->setCurrentIndex(first);
            QTest::keyClick(lines, Qt::Key_Space);
            QTRY_COMPARE(first.data(Qt::AccessibleTextRole).toString().contains(u", rejected"_s), struck);
        }
        QTRY_VERIFY(lines->indexWidget(first));
        stops = tabThrough();
        QVERIFY2(stops == reading(), qPrintable(stops.join(u" \u2192 "_s)));
    }

    // A menu opened by any key starts on its first entry, which the reader
    // hears; Shift+F10 opens the menu of whatever has the keyboard; an
    // entry's name is not read with its shortcut.
    void menusOpenedByKeyStartOnTheirFirstEntry_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("filter menu, Space") << u"filter"_s << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("toolbar's settings menu, Space") << u"settings"_s << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("search field, Shift+F10") << u"search"_s << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        // Nothing in it to cut, copy or select, nothing to paste: every entry is off.
        QTest::newRow("empty search field, Shift+F10")
            << u"empty search"_s << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("review line, Shift+F10") << u"review"_s << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void menusOpenedByKeyStartOnTheirFirstEntry()
    {
        QFETCH(QString, where);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        fixture.signedInStore();
        build(QSize(1440, 900));
        QWidget *widget = nullptr;
        if (where == u"filter"_s) {
            widget = built->findChild<FilterMenu *>()->button();
        } else if (where == u"settings"_s) {
            widget = built->findChild<QToolButton *>(u"settingsMenu"_s);
        } else if (where.endsWith(u"search"_s)) {
            widget = built->findChild<SearchRow *>()->findChild<QLineEdit *>();
            tabInto(widget);
            if (where == u"empty search"_s)
                QGuiApplication::clipboard()->clear();
            else
                QTest::keyClicks(widget, u"milk"_s);
        } else {
            fixture.offerUpdate(2, u"Helper"_s);
            ReviewPane *review = nullptr;
            QTRY_VERIFY(column().pane() && (review = column().pane()->findChild<ReviewPane *>()) != nullptr);
            QTRY_VERIFY(review->list()->isVisible() && review->list()->model()->rowCount() >= 2);
            widget = review->list();
            widget->setFocus();
            review->list()->setCurrentIndex(review->list()->model()->index(0, 0));
        }
        QVERIFY(widget);
        QTRY_VERIFY(widget->isVisible());
        const QAction *first = openMenuByKey(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(first);
        QVERIFY2(!first->text().contains(u'\t'), qPrintable(first->text()));
    }

    // Moving along the menu bar by Left and Right, and back out of a
    // submenu by Left, the reader is left on the entry the keyboard is on
    // in the menu now open: never on the menu bar, never on an entry of a
    // menu that has gone. Heard on the bus, once the window system has
    // handed the keyboard to that menu.
    void movingAlongTheMenuBarTellsTheEntryReached_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("entry");
        QTest::newRow("File, Right to View") << QList<int> {Qt::Key_Right} << u"Show"_s;
        QTest::newRow("File, Left to Help") << QList<int> {Qt::Key_Left} << u"Orvella on the web"_s;
        QTest::newRow("View, into Show and back by Left")
            << QList<int> {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << u"Show"_s;
    }
    void movingAlongTheMenuBarTellsTheEntryReached()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, entry);
        BusHeard bus;
        QVERIFY(onTheListHeard(bus, QSize(940, 600)));
        QTest::keyClick(built, Qt::Key_F, Qt::AltModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        QTRY_VERIFY(menu->windowHandle() && QGuiApplication::focusWindow() == menu->windowHandle());
        for (int key : std::as_const(keys)) {
            bus.clear();
            QMenu *from = menu;
            QTest::keyClick(from, Qt::Key(key));
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr && menu != from);
            // The window system moves the keyboard on after Qt has moved it:
            // whatever the program tells on that move has been told once the
            // keyboard is in the window of the menu or of a menu below it (a
            // submenu leaves it there).
            QTRY_VERIFY([menu] {
                for (const QWidget *open = menu; qobject_cast<const QMenu *>(open); open = open->parentWidget())
                    if (open->windowHandle() && QGuiApplication::focusWindow() == open->windowHandle())
                        return true;
                return false;
            }());
        }
        QVERIFY(menu->activeAction());
        QCOMPARE(menu->activeAction()->text(), entry);
        QTRY_VERIFY(!bus.program().isEmpty());
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(menu)));
        QTRY_VERIFY2(!bus.focusesTold().isEmpty(), qPrintable(bus.told()));
        const BusEvent last = bus.focusesTold().constLast();
        QVERIFY2(last.role == QAccessible::MenuItem && last.name == entry, qPrintable(bus.told()));
        // Escape closes one menu a time.
        for (QWidget *open = QApplication::activePopupWidget(); open; open = QApplication::activePopupWidget()) {
            QTest::keyClick(open, Qt::Key_Escape);
            QTRY_VERIFY(QApplication::activePopupWidget() != open);
        }
        // The menu bar keeps the keyboard until one more Escape.
        if (QApplication::focusWidget() == built->menuBar())
            QTest::keyClick(built->menuBar(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), list());
    }

    // Tab out of a People name field, its name selected as Tab selected it
    // on the way in: the reader hears the Save button the keyboard moved
    // to, not the field's selection going. The selection goes all the same.
    void leavingASelectedFieldTellsOnlyTheNextControl_data()
    {
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("save");
        QTest::newRow("the prompt, the name offered") << false << u"promptSave"_s;
        QTest::newRow("the name block, the name chosen") << true << u"blockSave"_s;
    }
    void leavingASelectedFieldTellsOnlyTheNextControl()
    {
        QFETCH(bool, named);
        QFETCH(QString, save);
        if (named) {
            fixture.service->people().profile.insert(u"display_name"_s, u"Alex Moreno"_s);
            fixture.service->people().profile.insert(u"needs_name"_s, false);
        }
        fixture.signedInStore();
        build(QSize(940, 600));
        fixture.router->setScreen(PaneScreen::People);
        QPushButton *saveButton = nullptr;
        QTRY_VERIFY(column().pane() && (saveButton = column().pane()->findChild<QPushButton *>(save)) &&
                    saveButton->isVisible());
        QLineEdit *field = saveButton->parentWidget()->findChild<QLineEdit *>();
        QVERIFY(field);
        QTRY_VERIFY(!field->text().isEmpty());
        QVERIFY(requestsSettled(fixture));
        BusHeard bus;
        QVERIFY(bus.isListening());
        tabInto(field);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTRY_COMPARE(field->selectedText(), field->text());
        // The program tells the bus once it has heard that a reader listens.
        QTRY_VERIFY(!bus.program().isEmpty());
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(field)));
        bus.clear();
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), saveButton);
        QVERIFY(!field->hasSelectedText());
        const QString saveName = saveButton->accessibleName().isEmpty() ? saveButton->text() : saveButton->accessibleName();
        QTRY_VERIFY2(!bus.focusesTold().isEmpty() && bus.focusesTold().constLast().name == saveName,
                     qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(saveButton)));
        for (const BusEvent &event : bus.events())
            QVERIFY2(event.member != u"TextSelectionChanged", qPrintable(bus.told()));
    }

    // Ctrl+Shift+A opens the AI pane on its Updates tab with a task Sam
    // shared waiting: the keyboard lands on the tab's first control in
    // reading order (the shared task at its top; above it, a review's help
    // button), and stays there once the shared task has come from the
    // service after the key, and every request has settled.
    void theUpdatesTabTakesTheKeyboardAtItsTop_data()
    {
        QTest::addColumn<bool>("review");
        QTest::newRow("nothing to review: the shared task") << false;
        // The review's help is about the screen: the keyboard lands past it.
        QTest::newRow("an update to review: the shared task") << true;
    }
    void theUpdatesTabTakesTheKeyboardAtItsTop()
    {
        QFETCH(bool, review);
        taskSentBy(u"Sam"_s, u"Water the plants"_s);
        Store &store = fixture.signedInStore();
        build(QSize(940, 600));
        if (review) {
            fixture.offerUpdate(2, u"Helper"_s);
            QTRY_VERIFY(store.proposal().has_value());
            fixture.router->setScreen(std::nullopt);
            QTRY_VERIFY(!column().pane());
        }
        built->state().setAiTab(AIPaneTab::Updates);
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(list()->currentIndex().isValid());
        tabInto(list());
        QTRY_COMPARE(QApplication::focusWidget(), list());
        AccessibilityRecorder heard;
        QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(fixture.router->screen(), std::optional(PaneScreen::AI));
        PeopleRowList *shared = nullptr;
        QTRY_VERIFY(column().pane() && (shared = column().pane()->findChild<PeopleRowList *>()) &&
                    shared->isVisible() && shared->model()->rowCount() == 1);
        QWidget *first = shared;
        if (review)
            QTRY_VERIFY(column().pane()->findChild<ReviewHeader *>());
        QVERIFY(requestsSettled(fixture));
        QTRY_VERIFY2(QApplication::focusWidget() == first, qPrintable(describe(QApplication::focusWidget())));
        // Told from where the keyboard is, and last.
        const QList<HeardEvent> focus = heard.ofType(QAccessible::Focus);
        QVERIFY2(!focus.isEmpty() && focus.constLast().object == first, qPrintable(heard.told()));
        QVERIFY(heard.strayFocus().isEmpty());
    }

    // Undo pressed by Return on the offer after a delete: the screen shows
    // no words for the restore (the offer goes), so what the reader hears
    // last is the restored row, selected, where the keyboard lands.
    void anUndoneDeleteLandsOnTheRestoredRow()
    {
        BusHeard bus;
        Store *listed = onTheListHeard(bus, QSize(940, 600));
        QVERIFY(listed);
        Store &store = *listed;
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        built->deleteWithUndo(*itemNamed(store, u"Buy milk"_s));
        QAbstractButton *undo = built->overlays()->toast()->undoButton();
        QTRY_VERIFY(undo->isVisible());
        QTRY_VERIFY(!store.item(id).has_value());
        // A listening reader has the key a moment before the window does.
        QTest::keyClick(list(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), undo);
        bus.clear();
        QTest::keyClick(undo, Qt::Key_Return);
        QTRY_VERIFY(store.item(id).has_value());
        QTRY_COMPARE(store.listView().selection(), std::optional(id));
        QTRY_COMPARE(QApplication::focusWidget(), list());
        QTRY_VERIFY(list()->currentIndex().isValid());
        QTRY_COMPARE(list()->currentIndex().data(ItemListModel::KeyRole).toString(), id);
        QVERIFY(requestsSettled(fixture));
        QAccessibleInterface *row =
            QAccessible::queryAccessibleInterface(list())->child(list()->currentIndex().row());
        QVERIFY(row);
        const QString rowName = row->text(QAccessible::Name);
        QVERIFY2(rowName.startsWith(u"Buy milk"_s), qPrintable(rowName));
        QTRY_VERIFY(!bus.program().isEmpty());
        QVERIFY(bus.caughtUp(row));
        const QList<BusEvent> focused = bus.focusesTold();
        QVERIFY2(!focused.isEmpty() && focused.constLast().name == rowName, qPrintable(bus.told()));
    }

    // A menu that takes the keyboard and gives it back is not told as the
    // window becoming active again: a reader would say the window's title
    // over the open menu and again as it closes. The control the keyboard
    // returns to is told instead.
    void aMenuIsNotToldAsTheWindowComingBack()
    {
        fixture.signedInStore();
        build(QSize(1440, 900));
        auto *button = built->findChild<QToolButton *>(u"settingsMenu"_s);
        QVERIFY(button);
        tabInto(button);
        QTRY_COMPARE(QApplication::focusWidget(), button);
        // Heard on the bus itself (a recorder of Qt's events would stand
        // in Qt's bridge's place).
        BusHeard bus;
        QVERIFY(bus.isListening());
        QTest::keyClick(button, Qt::Key_Space);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        // The window system has moved the keyboard to the menu's window.
        QTRY_VERIFY(menu->windowHandle() && QGuiApplication::focusWindow() == menu->windowHandle());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_COMPARE(QGuiApplication::focusWindow(), built->windowHandle());
        QTRY_COMPARE(QApplication::focusWidget(), button);
        // The button is told once the keyboard is back; on the bus, after
        // anything told before it.
        QVERIFY2(bus.toldFocusOn(button->accessibleName()), qPrintable(bus.told()));
        QStringList windowTold;
        for (const BusEvent &event : bus.events())
            if (event.member == u"Activate" || event.kind == u"active")
                windowTold << event.name;
        QVERIFY2(windowTold.isEmpty(), qPrintable(bus.told()));
    }

    // The due-day field opens its month grid by Alt+Down or F4, keeping the
    // day being typed; Escape closes it with the day still there.
    void theDueGridOpensByKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("closeBy");
        QTest::addColumn<int>("daysMoved");
        QTest::newRow("Alt+Down, Escape") << int(Qt::Key_Down) << int(Qt::AltModifier) << int(Qt::Key_Escape) << 0;
        QTest::newRow("F4, Escape") << int(Qt::Key_F4) << int(Qt::NoModifier) << int(Qt::Key_Escape) << 0;
        // Escape goes back to the day the field had, wherever the arrows went.
        QTest::newRow("arrows, Escape") << int(Qt::Key_Down) << int(Qt::AltModifier) << int(Qt::Key_Escape) << 8;
        QTest::newRow("arrows, Return") << int(Qt::Key_Down) << int(Qt::AltModifier) << int(Qt::Key_Return) << 8;
        QTest::newRow("arrows, Space") << int(Qt::Key_F4) << int(Qt::NoModifier) << int(Qt::Key_Space) << 8;
    }
    void theDueGridOpensByKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, closeBy);
        QFETCH(int, daysMoved);
        QDateEdit *picker = nullptr;
        onADueDate(picker);
        QVERIFY(picker);
        picker->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClick(picker, Qt::Key_Up);
        const QDate typed = picker->date();
        QCOMPARE(typed, QDate(2026, 12, 19));
        QTest::keyClick(picker, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = picker->calendarWidget()) && calendar->isVisible());
        QCOMPARE(calendar->selectedDate(), typed);
        QCOMPARE(picker->date(), typed);
        // A week down and a day on, from where the keyboard is in the grid.
        if (daysMoved > 0) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTRY_COMPARE(calendar->selectedDate(), typed.addDays(daysMoved));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(closeBy));
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(picker->date(), closeBy == Qt::Key_Escape ? typed : typed.addDays(daysMoved));
        QTRY_COMPARE(QApplication::focusWidget(), picker);
    }

    // The month grid, opened by key, tells a reader the day the keyboard is
    // on by its full date, and each day the arrows reach, a new month's too.
    // The grid and the group round it read by the field's name; the grid
    // offers a reader no table to read a whole week from on a move up or down.
    void theMonthGridIsReadByDate()
    {
        fixture.service->list().seedItem({{u"title"_s, u"Renew the parking permit"_s}, {u"due"_s, u"2026-12-18"_s}});
        Store &store = fixture.signedInStore();
        build(QSize(940, 600));
        store.listView().setSelection(itemNamed(store, u"Renew the parking permit"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        auto *picker = column().itemDetail()->findChild<QDateEdit *>(u"duePicker"_s);
        QVERIFY(picker);
        QTRY_VERIFY(picker->isVisible());
        tabInto(picker);
        QTRY_COMPARE(QApplication::focusWidget(), picker);
        BusHeard bus;
        QVERIFY(bus.isListening());
        const auto toldDay = [&](QDate day) {
            return bus.toldFocusOn(picker->locale().toString(day, QLocale::LongFormat));
        };
        QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = picker->calendarWidget()) && calendar->isVisible());
        QVERIFY2(toldDay(QDate(2026, 12, 18)), qPrintable(bus.told()));
        // A week down, a day on, and a week down into the next month.
        const std::pair<Qt::Key, QDate> moves[] = {{Qt::Key_Down, QDate(2026, 12, 25)},
                                                   {Qt::Key_Right, QDate(2026, 12, 26)},
                                                   {Qt::Key_Down, QDate(2027, 1, 2)}};
        for (const auto &[key, day] : moves) {
            bus.clear();
            QTest::keyClick(QApplication::focusWidget(), key);
            QTRY_COMPARE(calendar->selectedDate(), day);
            QVERIFY2(toldDay(day), qPrintable(bus.told()));
        }
        auto *days = calendar->findChild<QAbstractItemView *>(u"qt_calendar_calendarview"_s);
        QVERIFY(days);
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(days);
        QCOMPARE(bus.nameOf(grid), picker->accessibleName());
        // The group round the grid, named by the month it shows, reads as mere
        // layout, which a reader passes over as the keyboard enters: a panel
        // there would be said as "December 2026 panel" before the day.
        QAccessibleInterface *group = bus.parentOf(grid);
        QVERIFY(group);
        QCOMPARE(bus.nameOf(group),
                 calendar->locale().toString(QDate(calendar->yearShown(), calendar->monthShown(), 1), u"MMMM yyyy"_s));
        QCOMPARE(bus.roleNameOf(group), u"filler"_s);
        const QDBusMessage offered = bus.ask(grid, u"org.a11y.atspi.Accessible"_s, u"GetInterfaces"_s, {});
        QCOMPARE(offered.type(), QDBusMessage::ReplyMessage);
        QVERIFY2(!offered.arguments().value(0).toStringList().contains(u"org.a11y.atspi.Table"_s),
                 qPrintable(offered.arguments().value(0).toStringList().join(u", "_s)));
        QAccessibleInterface *day = grid->focusChild();
        QVERIFY(day);
        QCOMPARE(bus.parentOf(day), grid);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(picker->date(), QDate(2026, 12, 18));
    }

    // A popup opened by key reads, over the bus, as part of the control it
    // opens from: going back to that control, a reader finds itself still in
    // the window it never left and does not say the window's title. The
    // control is told as the keyboard returns; the window is not told at all.
    void aPopupReadsAsPartOfItsControl_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::newRow("settings menu") << u"settings"_s;
        QTest::newRow("month grid") << u"grid"_s;
        QTest::newRow("briefing card's menu") << u"card"_s;
    }
    void aPopupReadsAsPartOfItsControl()
    {
        QFETCH(QString, popup);
        // Listening from the start: a reader's wish for events reaches the
        // program a moment after it is made.
        BusHeard bus;
        QVERIFY(bus.isListening());
        QWidget *control = nullptr;
        auto key = Qt::Key_Space;
        Qt::KeyboardModifiers modifiers;
        if (popup == u"card"_s) {
            control = briefingCards(u"findings:critical"_s);
            key = Qt::Key_F10;
            modifiers = Qt::ShiftModifier;
        } else if (popup == u"settings"_s) {
            fixture.signedInStore();
            build(QSize(940, 600));
            control = built->findChild<QToolButton *>(u"settingsMenu"_s);
        } else {
            fixture.service->list().seedItem(
                {{u"title"_s, u"Renew the parking permit"_s}, {u"due"_s, u"2026-12-18"_s}});
            Store &store = fixture.signedInStore();
            build(QSize(940, 600));
            store.listView().setSelection(itemNamed(store, u"Renew the parking permit"_s)->id());
            QTRY_VERIFY(column().itemDetail());
            control = column().itemDetail()->findChild<QDateEdit *>(u"duePicker"_s);
            key = Qt::Key_F4;
        }
        QVERIFY(control);
        QTRY_VERIFY(control->isVisible());
        tabInto(control);
        QTRY_COMPARE(QApplication::focusWidget(), control);
        QTRY_VERIFY(!bus.program().isEmpty());
        QTest::keyClick(control, key, modifiers);
        // The entry the keyboard is on in the popup, as Qt numbers it.
        const auto keyboardEntry = [&]() -> QAccessibleInterface * {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && menu->activeAction())
                return QAccessible::queryAccessibleInterface(menu)->child(
                    int(menu->actions().indexOf(menu->activeAction())));
            auto *picker = qobject_cast<QDateEdit *>(control);
            if (!picker || !picker->calendarWidget() || !picker->calendarWidget()->isVisible())
                return nullptr;
            return QAccessible::queryAccessibleInterface(
                       picker->calendarWidget()->findChild<QAbstractItemView *>(u"qt_calendar_calendarview"_s))
                ->focusChild();
        };
        QAccessibleInterface *entry = nullptr;
        QTRY_VERIFY((entry = keyboardEntry()) != nullptr);
        QAccessibleInterface *controlReading = QAccessible::queryAccessibleInterface(control);
        QStringList above;
        bool withinControl = false;
        for (QAccessibleInterface *up = bus.parentOf(entry); up && above.size() < 40; up = bus.parentOf(up)) {
            above << bus.roleNameOf(up) + u" \""_s + bus.nameOf(up) + u'"';
            withinControl |= up == controlReading;
        }
        QVERIFY2(withinControl, qPrintable(above.join(u" < "_s)));

        bus.clear();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QTest::keyClick(menu ? menu : QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QTRY_COMPARE(QApplication::focusWidget(), control);
        QAccessibleInterface *back = controlReading->focusChild() ? controlReading->focusChild() : controlReading;
        const QString name = back->text(QAccessible::Name);
        QVERIFY(!name.isEmpty());
        QVERIFY2(bus.toldFocusOn(name), qPrintable(bus.told()));
        // Told once: a reader takes a second telling for a repeat and says
        // nothing. Everything the window's return tells is on the bus ahead
        // of a mark sent after it.
        QTRY_COMPARE(QGuiApplication::focusWindow(), built->windowHandle());
        QAccessibleEvent mark(control, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&mark);
        QTRY_VERIFY2(std::any_of(bus.events().cbegin(), bus.events().cend(),
                                 [](const BusEvent &event) { return event.kind == u"accessible-name"; }),
                     qPrintable(bus.told()));
        QVERIFY2(bus.timesFocusedOn(name) == 1, qPrintable(bus.told()));
        for (const BusEvent &event : bus.events())
            QVERIFY2(event.member != u"Activate" && event.kind != u"active" &&
                         !(event.kind == u"focused" && event.detail == 1 && event.role == QAccessible::Window),
                     qPrintable(bus.told()));
    }

    // The sample prompt is read by its words, over the bus as a reader
    // reads it, and by the next prompt's words once the user steps on.
    void theSamplePromptIsReadByItsWords()
    {
        fixture.signedInStore();
        build(QSize(1440, 900));
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.router->setScreen(PaneScreen::Connections);
        SamplePromptsPanel *prompts = nullptr;
        QTRY_VERIFY(column().pane() && (prompts = column().pane()->findChild<SamplePromptsPanel *>()) != nullptr);
        QTRY_VERIFY(!prompts->promptBox()->toPlainText().isEmpty());
        QVERIFY(requestsSettled(fixture));
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(prompts->promptBox());
        QVERIFY(box);
        // Once something is told, the bus knows the program to ask.
        tabInto(prompts->nextButton());
        QTRY_VERIFY(!bus.program().isEmpty());
        const QString first = prompts->promptBox()->toPlainText();
        QCOMPARE(bus.nameOf(box), first);
        QTest::keyClick(prompts->nextButton(), Qt::Key_Space);
        QTRY_VERIFY(prompts->promptBox()->toPlainText() != first);
        QCOMPARE(bus.nameOf(box), prompts->promptBox()->toPlainText());
    }

    // A side pane the user asks for by key takes the keyboard into its
    // first control, whichever pane and whichever way it was asked for.
    void aPaneAskedForTakesTheKeyboard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("screen");
        QTest::newRow("Ctrl+Shift+C") << u"keys"_s << int(PaneScreen::Connections);
        QTest::newRow("Ctrl+Shift+A") << u"keys"_s << int(PaneScreen::AI);
        QTest::newRow("People button") << u"people"_s << int(PaneScreen::People);
    }
    void aPaneAskedForTakesTheKeyboard()
    {
        QFETCH(QString, how);
        QFETCH(int, screen);
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QAbstractItemView *rows = list();
        QTRY_VERIFY(rows->currentIndex().isValid());
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        AccessibilityRecorder heard;
        if (how == u"keys"_s) {
            const Qt::Key letter = PaneScreen(screen) == PaneScreen::AI ? Qt::Key_A : Qt::Key_C;
            QTest::keyClick(rows, letter, Qt::ControlModifier | Qt::ShiftModifier);
        } else {
            auto *people = built->findChild<QToolButton *>(u"people"_s);
            QVERIFY(people);
            tabInto(people);
            QTRY_COMPARE(QApplication::focusWidget(), people);
            heard.clear();
            QTest::keyClick(people, Qt::Key_Space);
        }
        QTRY_COMPARE(fixture.router->screen(), std::optional(PaneScreen(screen)));
        // The pane's own controls, or while it has none yet (People loads
        // its list), its Back button above them.
        QTRY_VERIFY(column().pane() && column().pane()->parentWidget()->isAncestorOf(QApplication::focusWidget()));
        QWidget *now = QApplication::focusWidget();
        bool told = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            told |= event.object == now && !event.name.trimmed().isEmpty();
        QVERIFY2(told, qPrintable(describe(now) + u"\n"_s + heard.told()));
        QVERIFY(windowSettled(fixture, *built));
    }

    // The menu key, as the desktop sends it, opens the menu of the row or
    // field with the keyboard on its first entry, whichever list it is.
    void theMenuKeyOpensOnTheFirstEntry_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("task row") << u"task"_s;
        QTest::newRow("rule") << u"rule"_s;
        QTest::newRow("review line") << u"review"_s;
        QTest::newRow("search field") << u"search"_s;
        QTest::newRow("empty search field") << u"empty search"_s;
    }
    void theMenuKeyOpensOnTheFirstEntry()
    {
        QFETCH(QString, where);
        if (where == u"rule"_s)
            fixture.service->list().seedRule({{u"reason"_s, u"Newsletters are noise"_s}});
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        // The pointer rests elsewhere, over the toolbar, as a keyboard user leaves it.
        QCursor::setPos(built->mapToGlobal(QPoint(built->width() / 2, 8)));
        QWidget *widget = nullptr;
        if (where == u"task"_s) {
            store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
            QTRY_VERIFY(list()->currentIndex().isValid());
            widget = list();
        } else if (where == u"rule"_s) {
            fixture.router->setScreen(PaneScreen::Rules);
            RulesView *rules = nullptr;
            QTRY_VERIFY((rules = built->findChild<RulesView *>()) && rules->list()->isVisible() &&
                        rules->list()->model()->rowCount() == 1);
            rules->list()->setCurrentIndex(rules->list()->model()->index(0, 0));
            widget = rules->list();
        } else if (where == u"review"_s) {
            fixture.offerUpdate(2, u"Helper"_s);
            ReviewPane *review = nullptr;
            QTRY_VERIFY(column().pane() && (review = column().pane()->findChild<ReviewPane *>()) != nullptr);
            QTRY_VERIFY(review->list()->isVisible() && review->list()->model()->rowCount() >= 2);
            review->list()->setCurrentIndex(review->list()->model()->index(0, 0));
            widget = review->list();
        } else {
            widget = built->findChild<SearchRow *>()->findChild<QLineEdit *>();
            QVERIFY(widget);
            tabInto(widget);
            if (where == u"empty search"_s)
                QGuiApplication::clipboard()->clear();
            else
                QTest::keyClicks(widget, u"milk"_s);
        }
        QTRY_VERIFY(widget->isVisible());
        QVERIFY(openMenuByKey(widget, Qt::Key_Menu, Qt::NoModifier));
    }

    // A pane chosen by key from the toolbar's menu takes the keyboard into
    // its first control, as its shortcut does, and a reader hears where.
    void aPaneFromTheToolbarMenuTakesTheKeyboard_data()
    {
        QTest::addColumn<int>("downs");
        QTest::addColumn<int>("screen");
        QTest::newRow("Connections") << 0 << int(PaneScreen::Connections);
        QTest::newRow("Rules") << 1 << int(PaneScreen::Rules);
    }
    void aPaneFromTheToolbarMenuTakesTheKeyboard()
    {
        QFETCH(int, downs);
        QFETCH(int, screen);
        fixture.service->list().seedRule({{u"reason"_s, u"Newsletters are noise"_s}});
        fixture.signedInStore();
        build(QSize(940, 600));
        auto *button = built->findChild<QToolButton *>(u"settingsMenu"_s);
        QVERIFY(button);
        tabInto(button);
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Space);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        for (int down = 0; down < downs; ++down)
            QTest::keyClick(menu, Qt::Key_Down);
        AccessibilityRecorder heard;
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(fixture.router->screen(), std::optional(PaneScreen(screen)));
        QTRY_VERIFY2(column().pane() && column().pane()->parentWidget()->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
        QWidget *now = QApplication::focusWidget();
        bool told = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            told |= event.object == now && !event.name.trimmed().isEmpty();
        QVERIFY2(told, qPrintable(describe(now) + u"\n"_s + heard.told()));
        QVERIFY2(heard.strayFocus().isEmpty(), qPrintable(heard.strayFocus().join(u", "_s)));
        QVERIFY(windowSettled(fixture, *built));
    }

    // Saving the name from People's prompt keeps the keyboard in the pane:
    // on the name's own field once saved, on the prompt's with the refusal
    // spoken as the screen shows it when it failed.
    void savingTheNameKeepsTheKeyboardInPeople_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("saved") << false;
        QTest::newRow("failed") << true;
    }
    void savingTheNameKeepsTheKeyboardInPeople()
    {
        QFETCH(bool, fails);
        fixture.signedInStore();
        build(QSize(940, 600));
        fixture.router->askFor(PaneScreen::People);
        QPushButton *save = nullptr;
        QTRY_VERIFY((save = built->findChild<QPushButton *>(u"promptSave"_s)) && save->isVisible() &&
                    save->isEnabled());
        tabInto(save);
        QTRY_COMPARE(QApplication::focusWidget(), save);
        if (fails)
            fixture.service->script(u"POST"_s, u"api/people"_s,
                                    StandInScript::respond(StandInReply::error(500, u"boom"_s)).once());
        QWidget *pane = column().pane();
        AccessibilityRecorder heard;
        QTest::keyClick(save, Qt::Key_Space);
        const QString landing = fails ? u"promptName"_s : u"blockName"_s;
        auto *field = built->findChild<QLineEdit *>(landing);
        QVERIFY(field);
        if (fails) {
            const QString refusal = u"That did not work. Try again in a moment."_s;
            QTRY_VERIFY2(heard.announced(refusal), qPrintable(heard.told()));
            QVERIFY(built->findChild<QLabel *>(u"promptRefusal"_s)->isVisible());
        } else {
            QTRY_VERIFY(field->isVisible() && !save->isVisible());
        }
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // The keyboard never left the pane on the way.
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus)) {
            auto *told = qobject_cast<QWidget *>(event.object.data());
            QVERIFY2(told && pane->isAncestorOf(told), qPrintable(event.sender + u"\n"_s + heard.told()));
        }
        QVERIFY(heard.strayFocus().isEmpty());
        QVERIFY(windowSettled(fixture, *built));
    }

    // Home and End, with Ctrl or without, go to the list's first and last
    // task, past the headers, and the row is told as any row move. The first
    // task comes into view with the heading above it, from anywhere the
    // list was scrolled.
    void homeAndEndReachTheEndsOfTheList_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("first");
        QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << int(Qt::ControlModifier) << true;
        QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << false;
    }
    void homeAndEndReachTheEndsOfTheList()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, first);
        // Long enough to scroll.
        for (int filler = 1; filler <= 30; ++filler)
            fixture.service->list().seedItem({{u"title"_s, u"Filler task %1"_s.arg(filler)}});
        Store &store = fixture.signedInStore();
        build(QSize(860, 512));
        QAbstractItemView *rows = list();
        QAbstractItemModel *model = rows->model();
        QList<int> taskRows;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->flags(model->index(row, 0)) & Qt::ItemIsEnabled)
                taskRows << row;
        QVERIFY2(taskRows.size() >= 3, "the list needs a task between its first and last");
        QVERIFY2(!(model->flags(model->index(0, 0)) & Qt::ItemIsEnabled), "the list starts with a header");
        const int middle = taskRows.at(taskRows.size() / 2);
        const int target = first ? taskRows.constFirst() : taskRows.constLast();
        QVERIFY(middle != target);
        store.listView().setSelection(qobject_cast<ItemListModel *>(model)->row(middle).item->id());
        QTRY_COMPARE(rows->currentIndex().row(), middle);
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QScrollBar *scroll = rows->verticalScrollBar();
        QVERIFY2(scroll->maximum() > 0, "the list needs to scroll");
        scroll->setValue(first ? scroll->maximum() : scroll->minimum());
        AccessibilityRecorder heard;
        QTest::keyClick(rows, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(rows->currentIndex().row(), target);
        bool told = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            told |= event.object == rows && event.child == target;
        QVERIFY2(told, qPrintable(heard.told()));
        if (first)
            QVERIFY(rows->viewport()->rect().contains(rows->visualRect(model->index(0, 0))));
        QVERIFY(rows->viewport()->rect().contains(rows->visualRect(model->index(target, 0))));
    }

    // The People pane's list reads by the heading over it.
    void thePeopleListIsNamedByItsHeading()
    {
        fixture.service->people().profile = {
            {u"suggestion"_s, u"Sam"_s}, {u"display_name"_s, u"Sam"_s}, {u"needs_name"_s, false}};
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        fixture.signedInStore();
        build(QSize(940, 600));
        fixture.router->askFor(PaneScreen::People);
        PeopleRowList *people = nullptr;
        QTRY_VERIFY((people = built->findChild<PeopleRowList *>(u"peopleList"_s)) && people->isVisible());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(people);
        QCOMPARE(accessible->role(), QAccessible::List);
        QCOMPARE(accessible->text(QAccessible::Name), u"People"_s);
    }

    // Space on the editor's "Mark as done" is spoken as the row menu's is.
    void theEditorsMarkAsDoneIsSpoken()
    {
        Store &store = fixture.signedInStore();
        build(QSize(940, 600));
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        auto *toggle = column().itemDetail()->findChild<QPushButton *>(u"toggleDone"_s);
        QVERIFY(toggle);
        QTRY_VERIFY(toggle->isVisible() && toggle->isEnabled());
        tabInto(toggle);
        QTRY_COMPARE(QApplication::focusWidget(), toggle);
        AccessibilityRecorder heard;
        QTest::keyClick(toggle, Qt::Key_Space);
        QTRY_VERIFY2(heard.announced(u"Buy milk, done"_s), qPrintable(heard.told()));
        QVERIFY(itemNamed(store, u"Buy milk"_s)->isDone());
        QVERIFY(windowSettled(fixture, *built));
    }

    // While a reader runs, the undo offer stays past its few seconds, until
    // the user moves on to another item.
    void theUndoOfferWaitsForAReader()
    {
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(itemNamed(store, u"Call Ana"_s)->id());
        built->deleteWithUndo(*itemNamed(store, u"Buy milk"_s));
        QTRY_VERIFY(built->overlays()->toastHolder()->isWanted());
        // The offer's own time has run out on the loop: a timer as long, set
        // after the offer's, comes due after it.
        bool windowOver = false;
        QTimer::singleShot(MainWindow::undoWindow, Qt::PreciseTimer, &store, [&windowOver] { windowOver = true; });
        QTRY_VERIFY(windowOver);
        QVERIFY(built->overlays()->toastHolder()->isWanted());
        store.listView().setSelection(itemNamed(store, u"Book flights"_s)->id());
        QTRY_VERIFY(!built->overlays()->toastHolder()->isWanted());
    }

    // The "Send to…" popover reads as a dialog, and the keyboard is in it,
    // with its focus told, as soon as it opens.
    void theSendPopoverTakesTheKeyboard()
    {
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        auto *sendTo = column().itemDetail()->findChild<QPushButton *>(u"sendTo"_s);
        QVERIFY(sendTo);
        QTRY_VERIFY(sendTo->isVisible() && sendTo->isEnabled());
        AccessibilityRecorder heard;
        tabInto(sendTo);
        QTRY_COMPARE(QApplication::focusWidget(), sendTo);
        QTest::keyClick(sendTo, Qt::Key_Space);
        SendTaskPopover *popover = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *shown = qobject_cast<SendTaskPopover *>(top); shown && shown->isVisible())
                    popover = shown;
            return popover != nullptr;
        }());
        QTRY_VERIFY2(popover->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(popover);
        QCOMPARE(accessible->role(), QAccessible::Dialog);
        QVERIFY(!accessible->text(QAccessible::Name).isEmpty());
        // In the tree a reader walks down from the application, and up again.
        QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
        const int place = application->indexOfChild(accessible);
        QVERIFY2(place >= 0, "the popover is not among the application's windows");
        QCOMPARE(application->child(place), accessible);
        QCOMPARE(accessible->parent(), application);
        const auto insidePopover = [&] {
            for (QAccessibleInterface *up = QAccessible::queryAccessibleInterface(QApplication::focusWidget()); up;
                 up = up->parent())
                if (up == accessible)
                    return true;
            return false;
        };
        QVERIFY(insidePopover());
        bool toldInside = false;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            toldInside |= event.object && popover->isAncestorOf(qobject_cast<QWidget *>(event.object.data()));
        QVERIFY(toldInside);
        QVERIFY(heard.strayFocus().isEmpty());
        QTRY_VERIFY(popover->isLoaded());
        const int windows = application->childCount();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QCOMPARE(application->childCount(), windows - 1);
    }

    // A task's links are worked by keyboard where the screen shows them:
    // from Priority, Tab comes to each link and then to its remove button,
    // each told by name; Space on the link opens it, Space on the remove
    // button takes the link away and the keyboard stays in the links.
    void aTasksLinksAreReachedAndWorkedByKeyboard()
    {
        const QString id = fixture.service->list()
                               .seedItem({{u"title"_s, u"Book the venue"_s},
                                          {u"section"_s, u"action"_s},
                                          {u"priority"_s, u"medium"_s},
                                          {u"links"_s, QJsonArray {QJsonObject {{u"label"_s, u"Venue list"_s},
                                                                                {u"url"_s, u"https://example.com/venues"_s}},
                                                                   QJsonObject {{u"label"_s, u"Map"_s},
                                                                                {u"url"_s, u"https://example.com/map"_s}}}}})
                               .value(u"id"_s)
                               .toString();
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(id);
        QTRY_VERIFY(column().itemDetail() && column().itemDetail()->item() &&
                    column().itemDetail()->item()->id() == id);
        ItemDetail *detail = column().itemDetail();
        auto *priority = detail->findChild<SegmentedControl *>(u"priority"_s);
        QVERIFY(priority);
        QTRY_VERIFY(priority->isVisible());
        tabInto(priority);
        QTRY_COMPARE(QApplication::focusWidget(), priority);
        // The links as the screen shows them, before the keyboard goes to them.
        QTRY_VERIFY(!detail->findChildren<LinkChip *>().isEmpty() &&
                    std::ranges::all_of(detail->findChildren<LinkChip *>(), &QWidget::isVisible));
        AccessibilityRecorder heard;
        // Where Tab leaves the keyboard, and what the reader is told: empty when
        // it is on `name` and that is what the reader heard.
        const auto tabTo = [&](const QString &name, QAccessible::Role role) -> QString {
            heard.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            if (!now)
                return u"the keyboard went nowhere"_s;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(now);
            if (!accessible || accessible->text(QAccessible::Name) != name || accessible->role() != role)
                return u"expected "_s + name + u", the keyboard is on "_s + describe(now) + u" \""_s +
                    (accessible ? accessible->text(QAccessible::Name) : QString()) + u'"';
            for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
                if (event.name == name)
                    return {};
            return u"not told:\n"_s + heard.told();
        };
        QString fault = tabTo(u"Venue list"_s, QAccessible::Button);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The links the suite's earlier windows opened stay in the record.
        const qsizetype opened = fixture.links.launched.size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(fixture.links.launched.size(), opened + 1);
        QCOMPARE(fixture.links.launched.last(), QUrl(u"https://example.com/venues"_s));
        for (const QString &next : {u"Remove this link"_s, u"Map"_s}) {
            fault = tabTo(next, QAccessible::Button);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(fixture.links.launched.size(), opened + 2);
        QCOMPARE(fixture.links.launched.last(), QUrl(u"https://example.com/map"_s));
        QVERIFY(!detail->isDirty());
        fault = tabTo(u"Remove this link"_s, QAccessible::Button);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        fault = tabTo(u"Link name"_s, QAccessible::EditableText);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // Back to the first link's remove button, and away with it.
        for (int back = 0; back < 3; ++back)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QWidget *remove = QApplication::focusWidget();
        QCOMPARE(QAccessible::queryAccessibleInterface(remove)->text(QAccessible::Name), u"Remove this link"_s);
        QTest::keyClick(remove, Qt::Key_Space);
        QCOMPARE(detail->copies().links.size(), 1);
        QCOMPARE(detail->copies().links.first().label, u"Map"_s);
        QTRY_VERIFY2(detail->findChild<LinksEditor *>()->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
    }

    // "Set a date…" says which date it sets; pressed by keyboard, the
    // keyboard goes on to the date it set, which the reader hears, not past
    // it to Priority. "Clear" hands the keyboard back to "Set a date…".
    void settingADateByKeyboardLandsOnTheDate()
    {
        const QString id = fixture.service->list()
                               .seedItem({{u"title"_s, u"Order new badges"_s},
                                          {u"section"_s, u"action"_s},
                                          {u"priority"_s, u"medium"_s}})
                               .value(u"id"_s)
                               .toString();
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(id);
        QTRY_VERIFY(column().itemDetail() && column().itemDetail()->item() &&
                    column().itemDetail()->item()->id() == id);
        ItemDetail *detail = column().itemDetail();
        auto *setDue = detail->findChild<QAbstractButton *>(u"setDue"_s);
        auto *picker = detail->findChild<QDateEdit *>(u"duePicker"_s);
        auto *clear = detail->findChild<QAbstractButton *>(u"clearDue"_s);
        QVERIFY(setDue && picker && clear);
        QTRY_VERIFY(setDue->isVisible());
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(setDue);
        QVERIFY2(button->text(QAccessible::Name).contains(u"Due"_s) &&
                     button->text(QAccessible::Name).contains(u"Set a date…"_s),
                 qPrintable(button->text(QAccessible::Name)));
        tabInto(setDue);
        QTRY_COMPARE(QApplication::focusWidget(), setDue);

        AccessibilityRecorder heard;
        QTest::keyClick(setDue, Qt::Key_Space);
        QVERIFY(detail->copies().due.has_value());
        QTRY_VERIFY2(QApplication::focusWidget() == picker || QApplication::focusWidget()->focusProxy() == picker ||
                         picker->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
        QAccessibleInterface *date = QAccessible::queryAccessibleInterface(picker);
        QCOMPARE(date->text(QAccessible::Name), u"Due"_s);
        QCOMPARE(date->text(QAccessible::Value), picker->text());
        // Told once, and nothing else told as focused on the way.
        QStringList focused;
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            focused << event.name;
        QCOMPARE(focused, QStringList {u"Due"_s});
        QVERIFY(heard.strayFocus().isEmpty());

        heard.clear();
        tabInto(clear);
        QTRY_COMPARE(QApplication::focusWidget(), clear);
        heard.clear();
        QTest::keyClick(clear, Qt::Key_Space);
        QVERIFY(!detail->copies().due.has_value());
        QTRY_COMPARE(QApplication::focusWidget(), setDue);
        focused.clear();
        for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
            focused << event.name;
        QCOMPARE(focused, QStringList {button->text(QAccessible::Name)});
    }

    // The welcome at start-up sent away by keyboard: the keyboard lands on
    // the list, as after the welcome that follows signing in, and the reader
    // is told the list, not a toolbar control whose arrows change the list.
    void theWelcomeAtStartLeavesTheKeyboardOnTheList()
    {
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
        QTest::keyClick(gotIt, Qt::Key_Return);
        QTRY_VERIFY(!sheet->isVisible());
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

    // Escape in the search field brings back the list as it was before the
    // search, and the reader hears which, in the screen's words for it, once:
    // the whole list, or what the filters still on leave of it.
    void clearingTheSearchByEscapeIsHeard_data()
    {
        QTest::addColumn<bool>("actionsOnly");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("words");
        QTest::newRow("the whole list")
            << false << u"Showing matching \u201Cmilk\u201D \u2014 1 item"_s << u"All"_s;
        QTest::newRow("a section still chosen")
            << true << u"Showing actions, matching \u201Cmilk\u201D \u2014 1 item"_s << u"Showing actions"_s;
    }
    void clearingTheSearchByEscapeIsHeard()
    {
        QFETCH(bool, actionsOnly);
        QFETCH(QString, found);
        QFETCH(QString, words);
        Store &store = fixture.signedInStore();
        build();
        if (actionsOnly)
            store.listView().setSectionFilter(Section::Action);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QLineEdit *search = built->findChild<SearchRow *>()->findChild<QLineEdit *>();
        tabInto(search);
        QTRY_COMPARE(QApplication::focusWidget(), search);
        QTest::keyClicks(search, u"milk"_s);
        QTRY_VERIFY2(bus.announced(found), qPrintable(bus.told()));
        bus.clear();
        QTest::keyClick(search, Qt::Key_Escape);
        QTRY_VERIFY(store.listView().search().isEmpty());
        QCOMPARE(QApplication::focusWidget(), search);
        const qsizetype shown = snapshot->figures().visible.size();
        QVERIFY(shown > 1);
        const QString heard = words + u" \u2014 "_s + QString::number(shown) + u" items"_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesAnnounced(heard), 1);
    }

    // Down the list by keyboard across a group's header: the first row of
    // the group is read with the group's name, once; the next row of the
    // same group is read as it shows.
    void crossingIntoAGroupSaysItsName()
    {
        for (const QString &title : {u"Read the lease"_s, u"Read the manual"_s})
            fixture.service->list().seedItem({{u"title"_s, title}, {u"section"_s, u"waiting"_s}});
        fixture.signedInStore();
        build();
        QAbstractItemView *rows = list();
        QAbstractItemModel *model = rows->model();
        const auto header = [model](int row) {
            return model->index(row, 0).data(ItemListModel::HeaderRole).toBool();
        };
        int crossing = -1;
        for (int row = 1; row + 2 < model->rowCount() && crossing < 0; ++row)
            if (header(row) && !header(row - 1) && !header(row + 1) && !header(row + 2))
                crossing = row;
        QVERIFY2(crossing > 0, "no group follows another with two rows");
        const auto reading = [model](int row) {
            return model->index(row, 0).data(Qt::AccessibleTextRole).toString();
        };
        const QString group = model->index(crossing, 0).data(Qt::AccessibleTextRole).toString();
        const QString first = reading(crossing + 1);
        const QString second = reading(crossing + 2);
        rows->setCurrentIndex(model->index(crossing - 1, 0));
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        AccessibilityRecorder heard;
        const auto toldOnDown = [&]() -> QStringList {
            heard.clear();
            QTest::keyClick(rows, Qt::Key_Down);
            QStringList told;
            for (const HeardEvent &event : heard.ofType(QAccessible::Focus))
                told << event.name;
            return told;
        };
        QCOMPARE(toldOnDown(), QStringList {group + u", "_s + first});
        QCOMPARE(rows->currentIndex().row(), crossing + 1);
        QCOMPARE(toldOnDown(), QStringList {second});
        QCOMPARE(rows->currentIndex().row(), crossing + 2);
        // The row it was said with reads as it shows once the keyboard has moved on.
        QCOMPARE(QAccessible::queryAccessibleInterface(rows)->child(crossing + 1)->text(QAccessible::Name), first);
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

    // Left and Right along the AI pane's tabs go to the next tab, and a
    // reader hears the tab reached, once, and no other.
    void theAIPanesTabsMoveByArrows_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("Updates, Left") << int(AIPaneTab::Updates) << int(Qt::Key_Left) << int(AIPaneTab::Briefing);
        QTest::newRow("Updates, Right") << int(AIPaneTab::Updates) << int(Qt::Key_Right) << int(AIPaneTab::Credits);
        QTest::newRow("Briefings, Right") << int(AIPaneTab::Briefing) << int(Qt::Key_Right) << int(AIPaneTab::Updates);
        QTest::newRow("Tune, Left") << int(AIPaneTab::Tune) << int(Qt::Key_Left) << int(AIPaneTab::Credits);
    }
    void theAIPanesTabsMoveByArrows()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        build(QSize(1440, 900));
        built->state().setAiTab(AIPaneTab(from));
        fixture.router->setScreen(PaneScreen::AI);
        SegmentedControl *tabs = nullptr;
        QTRY_VERIFY((tabs = segmentedNamed(u"Section"_s)) != nullptr);
        QTRY_COMPARE(tabs->currentIndex(), from);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        tabInto(tabs);
        QTRY_COMPARE(QApplication::focusWidget(), tabs);
        QVERIFY2(bus.toldFocusOn(tabs->segments().at(from)), qPrintable(bus.told()));
        bus.clear();
        QTest::keyClick(built->windowHandle(), Qt::Key(key));
        QTRY_COMPARE(tabs->currentIndex(), to);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(QApplication::focusWidget(), tabs);
        const QString reached = tabs->segments().at(to);
        QVERIFY2(bus.toldFocusOn(reached), qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(tabs)));
        QStringList told;
        for (const BusEvent &event : bus.focusesTold())
            told << event.name;
        QCOMPARE(told, QStringList {reached});
        // The tab left is told unselected: a reader that still finds it
        // selected reads it as the list's choice.
        const auto toldSelected = [&bus](const QString &name, int selected) {
            return std::any_of(bus.events().cbegin(), bus.events().cend(), [&](const BusEvent &event) {
                return event.member == u"StateChanged" && event.kind == u"selected" && event.detail == selected &&
                    event.name == name;
            });
        };
        QVERIFY2(toldSelected(tabs->segments().at(from), 0), qPrintable(bus.told()));
        QVERIFY2(toldSelected(reached, 1), qPrintable(bus.told()));
        // Nothing else is told of the tab left while the keyboard is still on
        // it: a reader reads the object it is on again on a change of its
        // check, and would say the old tab before the new one.
        for (const BusEvent &event : bus.events())
            QVERIFY2(!(event.member == u"StateChanged" && event.kind == u"checked" &&
                       event.name == tabs->segments().at(from)),
                     qPrintable(bus.told()));
    }

    // The editor's Revert and Save come up as the user first changes a
    // field: a reader hears them, in the words they show, once however
    // much more is typed.
    void theSaveBarIsSpokenAsItComes()
    {
        BusHeard bus;
        QVERIFY(onTheListHeard(bus, QSize(940, 600)));
        QTRY_VERIFY(column().itemDetail());
        auto *title = column().itemDetail()->findChild<QWidget *>(u"title"_s);
        auto *bar = column().itemDetail()->findChild<QWidget *>(u"saveBar"_s);
        QVERIFY(title && bar);
        tabInto(title);
        QTRY_VERIFY(title->hasFocus() || title->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!bar->isVisible());
        QVERIFY(windowSettled(fixture, *built));
        bus.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), u" today"_s);
        QTRY_VERIFY(bar->isVisible());
        const QString heard = u"Revert, Save"_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(bar)));
        QCOMPARE(bus.timesAnnounced(heard), 1);
        // Gone with Revert, and said again when it comes back.
        auto *revert = bar->findChild<QPushButton *>(u"revert"_s);
        QVERIFY(revert);
        revert->click();
        QTRY_VERIFY(!bar->isVisible());
        tabInto(title);
        QTRY_VERIFY(title->hasFocus() || title->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), u"!"_s);
        QTRY_VERIFY(bar->isVisible());
        QTRY_COMPARE(bus.timesAnnounced(heard), 2);
    }

    // Space on "New briefing" asks for one: the keyboard stays in the run
    // row (on the button, or beside it while it is off), never thrown out
    // to the list, and a reader hears the answer the page shows, once.
    void newBriefingKeepsTheKeyboardInItsRow()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QPushButton *ask = nullptr;
        onNewBriefing(ask);
        QVERIFY(ask);
        auto *panel = built->findChild<BriefingPanel *>();
        QVERIFY2(bus.toldFocusOn(readAs(ask)), qPrintable(bus.told()));
        bus.clear();
        QTest::keyClick(ask, Qt::Key_Space);
        QTRY_COMPARE(panel->notice(), std::optional(BriefingPanel::runningNotice));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QWidget *row = panel->page()->findChild<QWidget *>(u"runRow"_s);
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(row && now && row->isAncestorOf(now), qPrintable(describe(now)));
        const auto *shown = panel->page()->findChild<QLabel *>(u"noticeText"_s);
        QVERIFY(shown && shown->isVisible());
        QTRY_VERIFY2(bus.announced(shown->text()), qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(now)));
        QCOMPARE(bus.timesAnnounced(shown->text()), 1);
        // Told as focused on the way: the run row's controls alone (one of
        // a page rebuilt meanwhile reads as nothing once it has gone), and
        // all before the answer, which nothing cuts short.
        QStringList inRow;
        for (QAbstractButton *button : row->findChildren<QAbstractButton *>())
            inRow << readAs(button);
        const QList<BusEvent> &events = bus.events();
        qsizetype answer = -1;
        qsizetype lastFocus = -1;
        for (qsizetype at = 0; at < events.size(); ++at) {
            const BusEvent &event = events.at(at);
            if (event.role == QAccessible::Notification && event.kind == u"showing" && event.name == shown->text())
                answer = at;
            if (event.kind != u"focused" || event.detail != 1)
                continue;
            lastFocus = at;
            QVERIFY2(inRow.contains(event.name) || (event.name.isEmpty() && event.role == QAccessible::NoRole),
                     qPrintable(bus.told() + u"\nin the row: "_s + inRow.join(u", "_s)));
        }
        QVERIFY2(lastFocus >= 0 && answer > lastFocus, qPrintable(bus.told()));
    }

    // Pressed by key, the search row's sort direction and hide-done are
    // heard as the state each button then shows, once a press.
    void aSearchRowToggleIsHeardAsItsNewState_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("sort direction")
            << u"direction"_s
            << QStringList {u"Descending \u2014 click for ascending"_s, u"Ascending \u2014 click for descending"_s};
        QTest::newRow("hide done") << u"hide done"_s << QStringList {u"Show done items"_s, u"Hide done items"_s};
    }
    void aSearchRowToggleIsHeardAsItsNewState()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, heard);
        fixture.signedInStore();
        // Listening before the window is built: the program has heard of
        // the listener by the time it is shown.
        BusHeard bus;
        QVERIFY(bus.isListening());
        build();
        auto *row = built->findChild<SearchRow *>();
        QVERIFY(row);
        QWidget *pressed = button == u"direction"_s ? row->directionButton() : row->hideDoneButton();
        tabInto(pressed);
        QTRY_COMPARE(QApplication::focusWidget(), pressed);
        for (const QString &now : heard) {
            bus.clear();
            QTest::keyClick(pressed, Qt::Key_Space);
            QTRY_VERIFY2(bus.announced(now), qPrintable(bus.told()));
            QCOMPARE(pressed->toolTip(), now);
            QVERIFY(requestsSettled(fixture));
            QCoreApplication::processEvents();
            QCOMPARE(bus.timesAnnounced(now), 1);
            QCOMPARE(QApplication::focusWidget(), pressed);
        }
    }

    // Stepping through the sample prompts by key is heard as the prompt
    // stepped to, by its title and place; copying one as the button's
    // "Copied".
    void theSamplePromptsAreHeardAsTheyChange()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        build(QSize(1440, 900));
        fixture.router->setScreen(PaneScreen::Connections);
        SamplePromptsPanel *prompts = nullptr;
        QTRY_VERIFY(column().pane() && (prompts = column().pane()->findChild<SamplePromptsPanel *>()) != nullptr);
        QTRY_VERIFY(!prompts->promptBox()->toPlainText().isEmpty());
        QVERIFY(requestsSettled(fixture));
        for (QAbstractButton *arrow : {static_cast<QAbstractButton *>(prompts->nextButton()),
                                       static_cast<QAbstractButton *>(prompts->previousButton())}) {
            tabInto(arrow);
            QTRY_COMPARE(QApplication::focusWidget(), arrow);
            const QString before = prompts->titleText();
            bus.clear();
            QTest::keyClick(arrow, Qt::Key_Space);
            QTRY_VERIFY(prompts->titleText() != before);
            const QString now = prompts->titleText() + u", "_s + prompts->counterText();
            QTRY_VERIFY2(bus.announced(now), qPrintable(bus.told()));
            QCoreApplication::processEvents();
            QCOMPARE(bus.timesAnnounced(now), 1);
        }
        QAbstractButton *copy = prompts->copyButton();
        tabInto(copy);
        QTRY_COMPARE(QApplication::focusWidget(), copy);
        bus.clear();
        copy->click();
        QCOMPARE(copy->text(), u"Copied"_s);
        QTRY_VERIFY2(bus.announced(u"Copied"_s), qPrintable(bus.told()));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesAnnounced(u"Copied"_s), 1);
    }

    // A new connection's copy buttons, pressed, are heard as the
    // name each then takes.
    void aConnectionsCopyIsHeard()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        MintedSheet *sheet = nullptr;
        mintAConnection(sheet);
        QVERIFY(sheet);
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
        QCOMPARE(copy->accessibleName(), heard);
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QCoreApplication::processEvents();
        QCOMPARE(bus.timesAnnounced(heard), 1);
        QCOMPARE(QApplication::focusWidget(), copy);
    }

    // "Invite someone" pressed by key: the new invitation is heard with its
    // code, and the keyboard goes on to copying it.
    void aNewInvitationIsHeardWithItsCode()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QPushButton *invite = peopleButton(u"invite"_s);
        QVERIFY(invite);
        tabInto(invite);
        QTRY_COMPARE(QApplication::focusWidget(), invite);
        bus.clear();
        QTest::keyClick(invite, Qt::Key_Space);
        QTRY_COMPARE(fixture.service->people().invites.size(), 1);
        const QString code = fixture.service->people().invites.constFirst().code;
        const QString heard = u"Send this to them: "_s + code + u", Works once \u00B7 lasts 7 days"_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        auto *copy = built->findChild<QPushButton *>(u"copyInvitation"_s);
        QVERIFY(copy);
        QTRY_COMPARE(QApplication::focusWidget(), copy);
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(heard), 1);
    }

    // The name block's Save, pressed by key, is heard once the name is saved.
    void savingTheNameIsHeard()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QPushButton *save = peopleButton(u"blockSave"_s);
        QVERIFY(save);
        auto *field = built->findChild<QLineEdit *>(u"blockName"_s);
        tabInto(field);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->text(), u"Alex Moreno"_s);
        tabInto(save);
        QTRY_COMPARE(QApplication::focusWidget(), save);
        bus.clear();
        QTest::keyClick(save, Qt::Key_Space);
        QTRY_VERIFY2(bus.announced(u"Name saved"_s), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(u"Name saved"_s), 1);
    }

    // A shared task accepted from its card's menu is heard as added to the
    // list, as a task added by hand is.
    void acceptingASharedTaskIsHeard()
    {
        taskSentBy(u"Sam"_s, u"Water the plants"_s);
        BusHeard bus;
        QVERIFY(bus.isListening());
        Store &store = onTheUpdatesTab(QSize(1440, 900));
        SharedInboxPane *inbox = sharedTasksShown(1);
        QVERIFY(inbox);
        PeopleRowList *cards = inbox->cards();
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        QTRY_VERIFY(cards->currentIndex().isValid());
        pressAsTheDesktop(cards, Qt::Key_Menu, Qt::NoModifier);
        QMenu *menu = menuOpenOn(u"Accept"_s);
        QVERIFY(menu);
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(itemNamed(store, u"Water the plants"_s));
        // The only task: the tab's empty state follows in the same notice.
        const QString heard = u"Added \u201CWater the plants\u201D. "_s + updatesEmptyState();
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(heard), 1);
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

    // Each step of the due date by key is heard as the day then shown: a
    // reader speaks a spin box's change only when the value it reads there
    // differs from the one it read at the step before.
    void eachStepOfTheDueDateIsHeard()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QDateEdit *picker = nullptr;
        onADueDate(picker);
        QVERIFY(picker);
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(picker);
        // The field takes its focus a turn after the reader hears of it,
        // selecting its first part then.
        QVERIFY(bus.caughtUp(field));
        picker->setSelectedSection(QDateTimeEdit::DaySection);
        QList<double> valuesRead;
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) {
            const QDate before = picker->date();
            bus.clear();
            QTest::keyClick(picker, key);
            // Keys reach the field once the reader's bridge has passed them on.
            QTRY_COMPARE(picker->date(), before.addDays(key == Qt::Key_Up ? 1 : -1));
            QTRY_VERIFY2(std::any_of(bus.events().cbegin(), bus.events().cend(),
                                     [](const BusEvent &event) {
                                         return event.member == u"PropertyChange" &&
                                             event.kind == u"accessible-value" && event.name == u"Due"_s;
                                     }),
                         qPrintable(bus.told()));
            const QDBusMessage value = bus.ask(field, u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                                               {u"org.a11y.atspi.Value"_s, u"CurrentValue"_s});
            QCOMPARE(value.type(), QDBusMessage::ReplyMessage);
            const double read = value.arguments().constFirst().value<QDBusVariant>().variant().toDouble();
            QVERIFY2(read != valuesRead.value(valuesRead.size() - 1, -1.0),
                     qPrintable(u"the same value read after the day changed: "_s + QString::number(read)));
            valuesRead << read;
            const QDBusMessage text =
                bus.ask(field, u"org.a11y.atspi.Text"_s, u"GetText"_s, {QVariant(0), QVariant(-1)});
            QCOMPARE(text.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(text.arguments().constFirst().toString(), picker->text());
        }
    }

    // Escape in the editor drops the edits not saved, as Revert does, with
    // the keyboard left where it was; with none to drop it takes the
    // keyboard back to the task's row in the list.
    void escapeInTheEditorDropsTheEditThenLeaves_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("title") << u"title"_s;
        QTest::newRow("who") << u"who"_s;
        QTest::newRow("note") << u"note"_s;
    }
    void escapeInTheEditorDropsTheEditThenLeaves()
    {
        QFETCH(QString, field);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QVERIFY(showScreenWithControls(u"editor"_s));
        ItemDetail *detail = column().itemDetail();
        QWidget *typedIn = nullptr;
        for (QWidget *each : detail->findChildren<QWidget *>())
            if (each->isVisible() && readAs(each).compare(field, Qt::CaseInsensitive) == 0 &&
                QAccessible::queryAccessibleInterface(each)->role() == QAccessible::EditableText)
                typedIn = each;
        QVERIFY2(typedIn, qPrintable(field));
        QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(typedIn)->textInterface();
        QVERIFY(text);
        const QString saved = text->text(0, text->characterCount());
        tabInto(typedIn);
        QTRY_COMPARE(QApplication::focusWidget(), typedIn);
        // The field takes its focus a turn after the reader hears of it.
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(typedIn)));
        QTest::keyClick(typedIn, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(typedIn, u" soon"_s);
        QTRY_VERIFY(detail->isDirty());
        auto *saveBar = detail->findChild<QWidget *>(u"saveBar"_s);
        QTRY_VERIFY(saveBar->isVisible());

        QTest::keyClick(typedIn, Qt::Key_Escape);
        QTRY_VERIFY(!detail->isDirty());
        QCOMPARE(text->text(0, text->characterCount()), saved);
        QTRY_VERIFY(!saveBar->isVisible());
        QCOMPARE(QApplication::focusWidget(), typedIn);

        bus.clear();
        QTest::keyClick(typedIn, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), list());
        QVERIFY(list()->currentIndex().isValid());
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(list())));
        const QList<BusEvent> told = bus.focusesTold();
        QVERIFY2(!told.isEmpty() && told.constLast().role == QAccessible::ListItem &&
                     told.constLast().name.startsWith(u"Buy milk"_s),
                 qPrintable(bus.told()));
    }

    // A drop-down opened by key is heard at its current entry, not as a
    // bare list: the entry the keyboard is on in the list is told as focused.
    void aDropDownOpenedByKeyIsHeardAtItsChoice_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void aDropDownOpenedByKeyIsHeardAtItsChoice()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        build();
        QComboBox *sort = built->findChild<SearchRow *>()->findChild<QComboBox *>();
        QVERIFY(sort);
        sort->setCurrentIndex(1);
        const QString choice = sort->currentText();
        tabInto(sort);
        QTRY_COMPARE(QApplication::focusWidget(), sort);
        QTRY_VERIFY(bus.toldFocusOn(u"Sort"_s));
        bus.clear();
        QTest::keyClick(sort, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(sort->view()->isVisible() && sort->view()->hasFocus());
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(sort->view())));
        QTRY_VERIFY2(bus.toldFocusOn(choice), qPrintable(bus.told()));
        const QList<BusEvent> told = bus.focusesTold();
        QVERIFY2(told.constLast().name == choice && told.constLast().role == QAccessible::ListItem,
                 qPrintable(bus.told()));
        QTest::keyClick(sort->view(), Qt::Key_Escape);
        QTRY_VERIFY(!sort->view()->isVisible());
        QCOMPARE(sort->currentText(), choice);
        letKeysThrough();
    }

    // A side pane asked for by key opens on its content, the first control
    // under its heading, not on the Back button, web link or help button
    // above it, and stays there once loaded; the keyboard coming into it is
    // heard with the pane's name, as a reader says a named panel it enters,
    // and the pane's key pressed again there says the name.
    void aPaneOpensOnItsContent_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("name");
        QTest::newRow("Connections") << int(PaneScreen::Connections) << u"Connections"_s;
        QTest::newRow("People") << int(PaneScreen::People) << u"People"_s;
        QTest::newRow("AI Assistant") << int(PaneScreen::AI) << u"AI Assistant"_s;
        // The review's own header has a help button of its own above its lines.
        QTest::newRow("AI Assistant, a review waiting") << int(PaneScreen::AI) << u"AI Assistant"_s;
        // The AI set-up guide's own way there.
        QTest::newRow("Connections, from the set-up guide") << int(PaneScreen::Connections) << u"Connections"_s;
    }
    void aPaneOpensOnItsContent()
    {
        QFETCH(int, screen);
        QFETCH(QString, name);
        fixture.service->people().profile.insert(u"display_name"_s, u"Alex Moreno"_s);
        fixture.service->people().profile.insert(u"needs_name"_s, false);
        BusHeard bus;
        QVERIFY(onTheListHeard(bus, QSize(1440, 900)));
        if (QString::fromLatin1(QTest::currentDataTag()).endsWith(u"a review waiting"_s)) {
            fixture.offerUpdate(2, u"Helper"_s);
            QTRY_VERIFY(built->findChild<ReviewPane *>());
            fixture.router->setScreen(std::nullopt);
            QTRY_VERIFY(!column().pane());
            tabInto(list());
            QTRY_COMPARE(QApplication::focusWidget(), list());
        }
        QWidget *from = list();
        const bool fromGuide = QString::fromLatin1(QTest::currentDataTag()).endsWith(u"set-up guide"_s);
        if (fromGuide) {
            built->state().setAiTab(AIPaneTab::Updates);
            fixture.router->setScreen(PaneScreen::AI);
            fixture.router->setAiSetupOpen(true);
            QAbstractButton *open = nullptr;
            QTRY_VERIFY((open = testsupport::buttonNamed(built, u"Open Connections"_s)) != nullptr &&
                        open->isVisible());
            from = open;
            tabInto(from);
            QTRY_COMPARE(QApplication::focusWidget(), from);
        }
        if (PaneScreen(screen) == PaneScreen::People) {
            from = built->findChild<QToolButton *>(u"people"_s);
            QVERIFY(from);
            tabInto(from);
            QTRY_COMPARE(QApplication::focusWidget(), from);
        }
        bus.clear();
        if (PaneScreen(screen) == PaneScreen::People || fromGuide)
            QTest::keyClick(from, Qt::Key_Space);
        else
            QTest::keyClick(from, PaneScreen(screen) == PaneScreen::AI ? Qt::Key_A : Qt::Key_C,
                            Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(fixture.router->screen(), std::optional(PaneScreen(screen)));
        QVERIFY(windowSettled(fixture, *built));
        QWidget *pane = column().pane();
        QVERIFY(pane);
        QWidget *body = nullptr;
        if (auto *ai = qobject_cast<AIPane *>(pane))
            body = ai->content();
        else if (auto *scroller = pane->findChild<QScrollArea *>())
            body = scroller->widget();
        QVERIFY(body);
        QWidget *first = nullptr;
        for (QWidget *each = body->nextInFocusChain(); each && each != body && !first; each = each->nextInFocusChain())
            if (body->isAncestorOf(each) && (each->focusPolicy() & Qt::TabFocus) && each->isEnabled() &&
                each->isVisible() && !each->focusProxy() && !qobject_cast<ReadableStop *>(each) &&
                !each->accessibleName().startsWith(u"What this screen means"_s))
                first = each;
        QVERIFY(first);
        QTRY_VERIFY2(QApplication::focusWidget() == first,
                     qPrintable(describe(QApplication::focusWidget()) + u" not "_s + describe(first)));
        QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(first);
        QTRY_VERIFY2(!bus.focusesTold().isEmpty(), qPrintable(bus.told()));
        QStringList above;
        int depth = 0;
        for (QAccessibleInterface *up = bus.parentOf(focused); up && ++depth < 40; up = bus.parentOf(up))
            if (const QString named = bus.nameOf(up); !named.isEmpty())
                above << named + u" ("_s + bus.roleNameOf(up) + u')';
        QVERIFY2(above.contains(name + u" (panel)"_s), qPrintable(above.join(u" < "_s)));
        // The name heard on the way in is not told again as a notice.
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY2(!bus.announced(name), qPrintable(bus.told()));
        if (PaneScreen(screen) == PaneScreen::People || fromGuide)
            return;
        // Asked for again by its key with the keyboard in it: the pane says
        // its name, and the keyboard stays where it was.
        bus.clear();
        QTest::keyClick(first, PaneScreen(screen) == PaneScreen::AI ? Qt::Key_A : Qt::Key_C,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY2(bus.announced(name), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(name), 1);
        QCOMPARE(QApplication::focusWidget(), first);
    }

    // Words that say how things stand (the account's status and last
    // refresh in Settings, the credits' balance, what an update holds) are
    // reached by Tab among the controls round them and heard whole, as
    // text, ringed while the keyboard is there.
    void howThingsStandIsReachedByTab_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("heard");
        QTest::newRow("account name") << u"settings"_s << u"Sam Rivera"_s;
        QTest::newRow("account e-mail") << u"settings"_s << u"sam@example.org"_s;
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

    // Every answer on a shared task's card, from its menu by key, is heard
    // once the list shows it, in the words the task then reads by: a
    // declined task, which never reaches the list, by its title.
    void answeringASharedTaskIsHeard_data()
    {
        QTest::addColumn<bool>("returned");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("heard");
        QTest::newRow("declined") << false << u"Decline"_s << u"Declined \u201CWater the plants\u201D"_s;
        QTest::newRow("agreed done") << true << u"Mark it done"_s << u"Water the plants, done"_s;
        QTest::newRow("not done yet") << true << u"Not yet"_s << u"Water the plants, open"_s;
    }
    void answeringASharedTaskIsHeard()
    {
        QFETCH(bool, returned);
        QFETCH(QString, entry);
        QFETCH(QString, heard);
        StandInPeople &people = fixture.service->people();
        const QString now = fixture.service->list().now();
        if (returned) {
            const QString sent =
                fixture.service->list().seedItem({{u"title"_s, u"Water the plants"_s}}).value(u"id"_s).toString();
            people.seedReturned(u"Sam"_s, u"Water the plants"_s, sent, now);
        } else {
            taskSentBy(u"Sam"_s, u"Water the plants"_s);
        }
        BusHeard bus;
        QVERIFY(bus.isListening());
        Store &store = onTheUpdatesTab(QSize(1440, 900));
        SharedInboxPane *inbox = sharedTasksShown(-1);
        QVERIFY(inbox);
        PeopleRowList *cards = inbox->cards();
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        QTRY_VERIFY(cards->currentIndex().isValid());
        pressAsTheDesktop(cards, Qt::Key_Menu, Qt::NoModifier);
        QMenu *menu = menuOpenOn(entry);
        QVERIFY(menu);
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(inbox->inbox() && inbox->inbox()->isEmpty() && inbox->answering().isEmpty());
        if (returned)
            QTRY_VERIFY(itemNamed(store, u"Water the plants"_s) &&
                        itemNamed(store, u"Water the plants"_s)->isDone() == (entry == u"Mark it done"_s));
        else
            QVERIFY(!itemNamed(store, u"Water the plants"_s));
        // The only entry: the tab's empty state follows in the same notice.
        heard += u". "_s + updatesEmptyState();
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(heard), 1);
    }

    // A briefing's card dropped from its menu by key deletes its task: the
    // reader hears that once, as the undo offer says it, not the answer too.
    void droppingABriefingCardIsHeardOnce()
    {
        BriefingCardList *cards = briefingCards(u"findings:drop"_s);
        QVERIFY(cards);
        QTRY_VERIFY(cards->model()->rowCount() >= 1);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        BusHeard bus;
        QVERIFY(bus.isListening());
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        QTRY_VERIFY(!bus.events().isEmpty());
        cards->setCurrentIndex(cards->model()->index(0, 0));
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        for (QAction *each : menu->actions())
            if (each->text() == u"Drop"_s)
                menu->setActiveAction(each);
        QVERIFY(menu->activeAction() && menu->activeAction()->text() == u"Drop"_s);
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        const QString heard = u"Deleted \u201CReorganise the shared drive\u201D"_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QStringList notices;
        for (const BusEvent &event : bus.events())
            if (event.member == u"StateChanged" && event.kind == u"showing" && event.detail == 1 &&
                (event.role == QAccessible::Notification || event.role == QAccessible::AlertMessage))
                notices << event.name;
        QCOMPARE(notices, QStringList {heard});
    }

    // While a briefing is being written the page changes under the run row
    // (the list refreshed, the briefing read again): the keyboard stays on
    // the control it waits on, told once, not on a new one each time.
    void aBriefingBeingWrittenLeavesTheKeyboardWhereItIs()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QPushButton *ask = nullptr;
        onNewBriefing(ask);
        QVERIFY(ask);
        auto *panel = built->findChild<BriefingPanel *>();
        QTest::keyClick(ask, Qt::Key_Space);
        QTRY_COMPARE(panel->notice(), std::optional(BriefingPanel::runningNotice));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        // Written, not yet landed: the page says it is asking.
        QVERIFY(panel->isRunning());
        const QPointer<QWidget> waiting = QApplication::focusWidget();
        QVERIFY(waiting);
        const QString waitingName = readAs(waiting);
        QVERIFY(!waitingName.isEmpty());
        bus.clear();
        Store &store = *fixture.store;
        for (const QString &title : {u"Water the plants"_s, u"Book the room"_s}) {
            fixture.service->list().seedItem({{u"title"_s, title}});
            fixture.service->list().bump();
            finish(store.refresh(false));
            QTRY_VERIFY(itemNamed(store, title));
        }
        finish(panel->load());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(panel->isRunning());
        QCOMPARE(QApplication::focusWidget(), waiting.data());
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(waiting)));
        QVERIFY2(bus.focusesTold().isEmpty(), qPrintable(bus.told()));
    }

    // A press that only gives the control the keyboard is on new words is
    // heard as those words, once.
    void aPressThatRenamesTheControlIsHeard_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("heard");
        QTest::newRow("the invitation's copy") << u"copyInvitation"_s << u"Copied"_s;
        QTest::newRow("the toolbar's details, closing them") << u"details"_s << u"Show details"_s;
        // Copied once already, the name stays as it is: the copy is heard again.
        QTest::newRow("the invitation's copy, again") << u"copyInvitation again"_s << u"Copied"_s;
        QTest::newRow("a connection's copy, again")
            << u"connectionCopy again"_s << u"Copied Connection URL (MCP)"_s;
        QTest::newRow("a sample prompt's copy, again") << u"promptCopy again"_s << u"Copied"_s;
    }
    void aPressThatRenamesTheControlIsHeard()
    {
        QFETCH(QString, control);
        QFETCH(QString, heard);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QAbstractButton *pressed = nullptr;
        const bool again = control.endsWith(u" again"_s);
        if (control.startsWith(u"copyInvitation"_s)) {
            QPushButton *invite = peopleButton(u"invite"_s);
            QVERIFY(invite);
            tabInto(invite);
            QTRY_COMPARE(QApplication::focusWidget(), invite);
            QTest::keyClick(invite, Qt::Key_Space);
            QTRY_VERIFY((pressed = built->findChild<QPushButton *>(u"copyInvitation"_s)) && pressed->hasFocus());
        } else if (control.startsWith(u"connectionCopy"_s)) {
            MintedSheet *sheet = nullptr;
            mintAConnection(sheet);
            QVERIFY(sheet);
            for (CopyRow *row : sheet->findChildren<CopyRow *>())
                if (row->label() == u"Connection URL (MCP)"_s)
                    pressed = static_cast<QAbstractButton *>(row->copyButton());
            QVERIFY(pressed);
            tabInto(pressed);
            QTRY_COMPARE(QApplication::focusWidget(), pressed);
        } else if (control.startsWith(u"promptCopy"_s)) {
            fixture.signedInStore();
            build(QSize(1440, 900));
            fixture.router->setScreen(PaneScreen::Connections);
            SamplePromptsPanel *prompts = nullptr;
            QTRY_VERIFY(column().pane() &&
                        (prompts = column().pane()->findChild<SamplePromptsPanel *>()) != nullptr);
            QTRY_VERIFY(!prompts->promptBox()->toPlainText().isEmpty());
            // "Copied" outlasts the test: the second press finds it named so.
            prompts->setCopiedFor(std::chrono::hours(1));
            pressed = prompts->copyButton();
            tabInto(pressed);
            QTRY_COMPARE(QApplication::focusWidget(), pressed);
        } else {
            fixture.signedInStore();
            build(QSize(1440, 900));
            pressed = built->findChild<QToolButton *>(control);
            QVERIFY(pressed);
            QTRY_VERIFY(pressed->isVisible() && built->state().paneOpen());
            tabInto(pressed);
            QTRY_COMPARE(QApplication::focusWidget(), pressed);
        }
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        if (again) {
            QTest::keyClick(pressed, Qt::Key_Space);
            QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
            QVERIFY(windowSettled(fixture, *built));
            QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(pressed)));
        }
        bus.clear();
        QTest::keyClick(pressed, Qt::Key_Space);
        QTRY_COMPARE(readAs(pressed), heard);
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(pressed)));
        QCOMPARE(bus.timesAnnounced(heard), 1);
        QCOMPARE(QApplication::focusWidget(), pressed);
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
        fixture.signedInStore();
        build();
        BusHeard bus;
        QVERIFY(bus.isListening());
        SettingsWindowHost host(fixture.appContext(), SettingsWindow::Hooks {[] {}, [] { return true; }});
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
        const QPointer<TimeZoneSheet> sheet = tab->zoneSheet();
        auto *search = sheet->picker()->findChild<QLineEdit *>();
        QTRY_COMPARE(QApplication::focusWidget(), search);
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
        settings->close();
    }

    // Past briefings are worked by keyboard inside the pane: the list, once
    // opened, has it on its first briefing; a briefing opened, on what it
    // raised, with its day and headings heard; its back link, on that
    // briefing's row again. On the way it never leaves the pane, and the
    // control it is on is in sight.
    void pastBriefingsKeepTheKeyboardInThePane()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QVERIFY(briefingCards(u"findings:critical"_s, QSize(940, 600)));
        auto *panel = built->findChild<BriefingPanel *>();
        QVERIFY(panel);
        QPointer<QWidget> pane = column().pane();
        QPushButton *past = nullptr;
        QTRY_VERIFY((past = panel->page()->findChild<QPushButton *>(u"pastBriefings"_s)) && past->isVisible());
        QVERIFY(requestsSettled(fixture));
        tabInto(past);
        QTRY_COMPARE(QApplication::focusWidget(), past);
        QStringList strayed;
        const QMetaObject::Connection watching =
            connect(qApp, &QApplication::focusChanged, this, [&strayed, pane](QWidget *, QWidget *now) {
                if (!pane || !now || !pane->isAncestorOf(now))
                    strayed << describe(now);
            });
        const auto unwatch = qScopeGuard([watching] { QObject::disconnect(watching); });
        // The list on screen; one of a page left may linger, hidden, until it goes.
        const auto shownRows = [panel]() -> TuneListView * {
            for (auto *list : panel->findChildren<TuneListView *>(u"history"_s))
                if (list->isVisible())
                    return list;
            return nullptr;
        };
        const auto landedOnRow = [&](int at) {
            TuneListView *rows = nullptr;
            if (!QTest::qWaitFor(
                    [&] {
                        auto *view = panel->findChild<BriefingHistoryView *>();
                        rows = shownRows();
                        return view && rows && QApplication::focusWidget() == rows &&
                            view->page() == BriefingHistoryView::Page::History;
                    },
                    patienceMs))
                return QString(u"the keyboard is on "_s + describe(QApplication::focusWidget()));
            if (rows->currentIndex().row() != at)
                return QString(u"the keyboard is on row %1"_s.arg(rows->currentIndex().row()));
            QAccessibleInterface *row = QAccessible::queryAccessibleInterface(rows)->child(at);
            if (!bus.caughtUp(row) || bus.focusesTold().isEmpty() ||
                bus.focusesTold().constLast().name != row->text(QAccessible::Name))
                return bus.told();
            return QString();
        };

        bus.clear();
        QTest::keyClick(past, Qt::Key_Space);
        QString wrong = landedOnRow(0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(requestsSettled(fixture));
        auto *view = panel->findChild<BriefingHistoryView *>();
        TuneListView *rows = shownRows();
        QVERIFY(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);

        bus.clear();
        QTest::keyClick(rows, Qt::Key_Return);
        QTRY_COMPARE(view->page(), BriefingHistoryView::Page::Past);
        QWidget *raised = nullptr;
        QTRY_VERIFY((raised = QApplication::focusWidget()) && raised->objectName() == u"records"_s);
        QCOMPARE(readAs(raised), u"What's critical"_s);
        QAbstractButton *back = nullptr;
        for (auto *link : view->findChildren<QAbstractButton *>(u"back"_s))
            if (link->isVisible())
                back = link;
        QVERIFY(back);
        const QList<QLabel *> day = back->parentWidget()->findChildren<QLabel *>();
        QCOMPARE(day.size(), 1);
        const QString heard =
            day.constFirst()->text() + u", What's critical, Who to chase, What to drop, Other observations"_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(heard), 1);

        tabInto(back);
        QTRY_COMPARE(QApplication::focusWidget(), back);
        bus.clear();
        QTest::keyClick(back, Qt::Key_Space);
        wrong = landedOnRow(0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // Escape goes back a page as the back links do: from a briefing
        // opened to its row, from the list to the link that opened it.
        rows = shownRows();
        QTest::keyClick(rows, Qt::Key_Return);
        QTRY_VERIFY((raised = QApplication::focusWidget()) && raised->objectName() == u"records"_s);
        bus.clear();
        QTest::keyClick(raised, Qt::Key_Escape);
        wrong = landedOnRow(0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        bus.clear();
        QTest::keyClick(shownRows(), Qt::Key_Escape);
        QTRY_VERIFY((past = panel->page()->findChild<QPushButton *>(u"pastBriefings"_s)) && past->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), past);
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(past)));
        QTRY_VERIFY2(!bus.focusesTold().isEmpty() && bus.focusesTold().constLast().name == u"Past briefings"_s,
                     qPrintable(bus.told()));
        QStringList landings;
        for (const BusEvent &focused : bus.focusesTold())
            landings << focused.name;
        QVERIFY2(landings.size() == 1, qPrintable(landings.join(u" / "_s)));
        QVERIFY2(strayed.isEmpty(), qPrintable(strayed.join(u"\n"_s)));
        const QWidget *sight = panel->findChild<QScrollArea *>()->viewport();
        QTRY_VERIFY(sight->rect().contains(QRect(past->mapTo(sight, QPoint()), past->size())));
    }

    // The Tune tab's changes are heard once each, as the tab then shows
    // them: a term added from its field, one removed from its row, a handled
    // finding let come back (the last, with the line that takes its place).
    void tuningTheBriefingIsHeard()
    {
        fixture.service->list().setFocus({u"Anna"_s, u"Budget"_s});
        fixture.service->briefings().dismissals = {QJsonObject {{u"target"_s, u"i-1"_s},
                                                                {u"finding"_s, u"chase"_s},
                                                                {u"label"_s, u"Waiting on Anna"_s},
                                                                {u"approximate"_s, false},
                                                                {u"created_at"_s, u"2026-03-05T09:30:00Z"_s}}};
        BusHeard bus;
        QVERIFY(bus.isListening());
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        built->state().setAiTab(AIPaneTab::Tune);
        fixture.router->setScreen(PaneScreen::AI);
        TunePanel *tune = nullptr;
        QTRY_VERIFY((tune = built->findChild<TunePanel *>()) && tune->isVisible());
        QTRY_VERIFY(tune->handled().handled().has_value());
        QVERIFY(requestsSettled(fixture));
        const auto heardOnce = [&](const QString &heard) {
            if (!QTest::qWaitFor([&] { return bus.announced(heard); }, patienceMs))
                return bus.told();
            if (!windowSettled(fixture, *built) || bus.timesAnnounced(heard) != 1)
                return bus.told();
            return QString();
        };

        QLineEdit *field = tune->focus().field();
        tabInto(field);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, u"launch"_s);
        bus.clear();
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(store.document().focus.contains(u"launch"_s));
        QString wrong = heardOnce(u"Added \u201Claunch\u201D, 3/10"_s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        TuneListView *terms = tune->focus().termList();
        tabInto(terms);
        QTRY_COMPARE(QApplication::focusWidget(), terms);
        terms->setCurrentIndex(terms->model()->index(1, 0));
        QCOMPARE(terms->currentIndex().data().toString(), u"Budget"_s);
        bus.clear();
        QTest::keyClick(terms, Qt::Key_Delete);
        QTRY_VERIFY(!store.document().focus.contains(u"Budget"_s));
        wrong = heardOnce(u"Removed \u201CBudget\u201D, 2/10"_s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        TuneListView *findings = tune->handled().findingList();
        tabInto(findings);
        QTRY_COMPARE(QApplication::focusWidget(), findings);
        findings->setCurrentIndex(findings->model()->index(0, 0));
        bus.clear();
        QTest::keyClick(findings, Qt::Key_Delete);
        QTRY_VERIFY(tune->handled().handled()->isEmpty());
        wrong = heardOnce(u"\u201CWaiting on Anna\u201D can come back. "
                          u"Nothing yet. Findings you act on in a briefing land here."_s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // The Updates tab reached by its arrow with nothing to review: a reader
    // hears the tab's empty state, once, as the keyboard stays on the tabs;
    // with a review there, or a task someone sent waiting, no such words.
    void theUpdatesTabsEmptyStateIsHeardOnEntering_data()
    {
        QTest::addColumn<bool>("review");
        QTest::addColumn<bool>("shared");
        QTest::addColumn<bool>("passed");
        QTest::newRow("nothing to review") << false << false << false;
        QTest::newRow("an update to review") << true << false << false;
        QTest::newRow("a shared task waiting") << false << true << false;
        // Arrowed over on the way to the next tab, the empty tab is not told.
        QTest::newRow("nothing to review, passed over") << false << false << true;
    }
    void theUpdatesTabsEmptyStateIsHeardOnEntering()
    {
        QFETCH(bool, review);
        QFETCH(bool, shared);
        QFETCH(bool, passed);
        BusHeard bus;
        QVERIFY(bus.isListening());
        if (shared)
            taskSentBy(u"Sam"_s, u"Water the plants"_s);
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        if (review) {
            fixture.offerUpdate(2, u"Helper"_s);
            QTRY_VERIFY(store.proposal().has_value());
        }
        built->state().setAiTab(AIPaneTab::Briefing);
        fixture.router->setScreen(PaneScreen::AI);
        SegmentedControl *tabs = nullptr;
        QTRY_VERIFY((tabs = segmentedNamed(u"Section"_s)) != nullptr);
        QTRY_COMPARE(tabs->currentIndex(), int(AIPaneTab::Briefing));
        auto *pane = built->findChild<AIPane *>();
        QVERIFY(pane);
        // Stayed on, the tab is told at once; passed over, its stay does not
        // end before the next tab is reached.
        pane->setEmptyStateDelay(passed ? std::chrono::milliseconds(std::chrono::hours(1))
                                        : std::chrono::milliseconds(0));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        tabInto(tabs);
        QTRY_COMPARE(QApplication::focusWidget(), tabs);
        bus.clear();
        QTest::keyClick(built->windowHandle(), Qt::Key_Right);
        QTRY_COMPARE(tabs->currentIndex(), int(AIPaneTab::Updates));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(QApplication::focusWidget(), tabs);
        QVERIFY(bus.toldFocusOn(tabs->segments().at(int(AIPaneTab::Updates))));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(tabs)));
        const QString empty = u"Nothing to review. When Claude suggests changes, they land here for you to accept "
                              u"or reject. So do tasks sent to you by anyone you are connected to."_s;
        if (shared)
            QTRY_VERIFY(built->findChild<SharedInboxPane *>() && built->findChild<SharedInboxPane *>()->inbox());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(tabs)));
        if (passed) {
            QVERIFY(built->findChild<UpdatesEmptyPanel *>());
            QTest::keyClick(built->windowHandle(), Qt::Key_Right);
            QTRY_COMPARE(tabs->currentIndex(), int(AIPaneTab::Credits));
            // A stay still under way would end now.
            pane->setEmptyStateDelay(std::chrono::milliseconds(0));
            QVERIFY(requestsSettled(fixture));
            QVERIFY(windowSettled(fixture, *built));
            QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(tabs)));
        }
        QVERIFY2(bus.timesAnnounced(empty) == (review || shared || passed ? 0 : 1), qPrintable(bus.told()));
    }

    // The New Task form, opened by Ctrl+N from the list, is heard by its
    // heading as it opens, once, and its empty title field by the words it
    // shows.
    void theNewTaskFormIsHeardAsItOpens()
    {
        BusHeard bus;
        QVERIFY(onTheListHeard(bus, QSize(940, 600)));
        QVERIFY(windowSettled(fixture, *built));
        bus.clear();
        QTest::keyClick(list(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(column().draftPane());
        auto *title = column().draftPane()->findChild<QWidget *>(u"title"_s);
        QVERIFY(title);
        QTRY_COMPARE(QApplication::focusWidget(), title);
        QTRY_VERIFY2(bus.announced(u"New Task"_s), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(title)));
        QCOMPARE(bus.timesAnnounced(u"New Task"_s), 1);
        QVERIFY2(bus.timesFocusedOn(readAs(title)) > 0, qPrintable(bus.told()));
        QCOMPARE(QAccessible::queryAccessibleInterface(title)->text(QAccessible::Description),
                 u"What needs doing?"_s);
    }

    // A task sent from the editor's "Send to…" by keyboard: the reason field
    // reads by the words it shows, and once the popover has closed a reader
    // hears the line that then stands in the editor, once.
    void sendingATaskIsHeard()
    {
        fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
        BusHeard bus;
        Store *listed = onTheListHeard(bus);
        QVERIFY(listed);
        Store &store = *listed;
        QTRY_VERIFY(column().itemDetail());
        auto *sendTo = column().itemDetail()->findChild<QPushButton *>(u"sendTo"_s);
        QVERIFY(sendTo);
        QTRY_VERIFY(sendTo->isVisible() && sendTo->isEnabled());
        tabInto(sendTo);
        QTRY_COMPARE(QApplication::focusWidget(), sendTo);
        QTest::keyClick(sendTo, Qt::Key_Space);
        SendTaskPopover *popover = nullptr;
        QTRY_VERIFY([&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *shown = qobject_cast<SendTaskPopover *>(top); shown && shown->isVisible())
                    popover = shown;
            return popover != nullptr;
        }());
        QTRY_VERIFY(popover->isLoaded());
        auto *reason = popover->findChild<QLineEdit *>(u"note"_s);
        QVERIFY(reason && reason->isVisible());
        QCOMPARE(readAs(reason), reason->placeholderText());
        QCOMPARE(readAs(reason), u"Why, in one line (optional)"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), reason);
        QTest::keyClicks(reason, u"for the weekend"_s);
        auto *send = popover->findChild<QPushButton *>(u"send"_s);
        QVERIFY(send && send->isEnabled());
        tabInto(send);
        QTRY_COMPARE(QApplication::focusWidget(), send);
        bus.clear();
        QTest::keyClick(send, Qt::Key_Space);
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        QTRY_VERIFY(store.item(id) && store.item(id)->shared.has_value());
        const QString heard = u"Sent to Ana \u2014 not accepted yet"_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(heard), 1);
    }

    // A briefing card dropped from its menu, then taken back by the undo
    // bar's Undo from the keyboard, or by Ctrl+Z from the pane: the card
    // comes back to its section and the keyboard lands on it, the last thing
    // a reader is told, as the list's own Undo lands on the restored row.
    void anUndoneDropLandsOnTheRestoredCard_data()
    {
        QTest::addColumn<bool>("byCtrlZ");
        QTest::newRow("the toast's Undo") << false;
        QTest::newRow("Ctrl+Z in the pane") << true;
    }
    void anUndoneDropLandsOnTheRestoredCard()
    {
        QFETCH(bool, byCtrlZ);
        BusHeard bus;
        QVERIFY(bus.isListening());
        BriefingCardList *cards = briefingCards(u"findings:drop"_s);
        QVERIFY(cards);
        Store &store = *fixture.store;
        const QString title = u"Reorganise the shared drive"_s;
        QVERIFY(itemNamed(store, title));
        const QString id = itemNamed(store, title)->id();
        QTRY_VERIFY(cards->cards()->rowOf(id) >= 0);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        cards->setCurrentIndex(cards->cards()->index(cards->cards()->rowOf(id)));
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        for (QAction *each : menu->actions())
            if (each->text() == u"Drop"_s)
                menu->setActiveAction(each);
        QVERIFY(menu->activeAction() && menu->activeAction()->text() == u"Drop"_s);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!store.item(id).has_value());
        QAbstractButton *undo = built->overlays()->toast()->undoButton();
        QTRY_VERIFY(undo->isVisible());
        QVERIFY(requestsSettled(fixture));
        if (byCtrlZ) {
            QWidget *inPane = QApplication::focusWidget();
            QVERIFY2(inPane && column().pane() && column().pane()->isAncestorOf(inPane), qPrintable(describe(inPane)));
            bus.clear();
            QTest::keyClick(inPane, Qt::Key_Z, Qt::ControlModifier);
        } else {
            tabInto(undo);
            QTRY_COMPARE(QApplication::focusWidget(), undo);
            bus.clear();
            QTest::keyClick(undo, Qt::Key_Space);
        }
        QTRY_VERIFY(store.item(id).has_value());
        BriefingCardList *back = nullptr;
        QTRY_VERIFY2([&] {
            QWidget *block = built->findChild<QWidget *>(u"findings:drop"_s);
            back = block ? block->findChild<BriefingCardList *>() : nullptr;
            return back && back->isVisible() && QApplication::focusWidget() == back &&
                back->currentIndex().row() == back->cards()->rowOf(id) && back->currentIndex().isValid();
        }(), qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QAccessibleInterface *card = QAccessible::queryAccessibleInterface(back)->child(back->currentIndex().row());
        QVERIFY(card);
        const QString cardName = card->text(QAccessible::Name);
        QVERIFY2(cardName.contains(title), qPrintable(cardName));
        QVERIFY(bus.caughtUp(card));
        const QList<BusEvent> focused = bus.focusesTold();
        QVERIFY2(!focused.isEmpty() && focused.constLast().name == cardName, qPrintable(bus.told()));
    }

    // A shared task answered by keyboard leaves the "FROM PEOPLE" list: the
    // keyboard lands on the entry that took its place (the one before it,
    // when it was the last), told to a reader, never on the first entry.
    void answeringASharedTaskLandsOnItsNeighbour_data()
    {
        QTest::addColumn<int>("answered");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("the middle one: the next") << 1 << u"Call the plumber"_s;
        QTest::newRow("the last one: the one before") << 2 << u"Book the room"_s;
    }
    void answeringASharedTaskLandsOnItsNeighbour()
    {
        QFETCH(int, answered);
        QFETCH(QString, landsOn);
        for (const QString &title : {u"Water the plants"_s, u"Book the room"_s, u"Call the plumber"_s})
            taskSentBy(u"Sam"_s, title);
        BusHeard bus;
        QVERIFY(bus.isListening());
        Store &store = onTheUpdatesTab(QSize(1440, 900));
        SharedInboxPane *inbox = sharedTasksShown(3);
        QVERIFY(inbox);
        PeopleRowList *cards = inbox->cards();
        QVERIFY(requestsSettled(fixture));
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        cards->setCurrentIndex(cards->model()->index(answered, 0));
        const QString gone = cards->rows().at(answered).id;
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = menuOpenOn(u"Accept"_s);
        QVERIFY(menu);
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_COMPARE(cards->model()->rowCount(), 2);
        QTRY_VERIFY(itemNamed(store, answered == 1 ? u"Book the room"_s : u"Call the plumber"_s));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(QApplication::focusWidget(), cards);
        QVERIFY(cards->currentIndex().isValid());
        const PeopleRow &now = cards->rows().at(cards->currentIndex().row());
        QVERIFY(now.id != gone);
        QCOMPARE(now.lines.constFirst().text, landsOn);
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(cards)->child(cards->currentIndex().row());
        QVERIFY(row);
        QVERIFY(bus.caughtUp(row));
        const QList<BusEvent> focused = bus.focusesTold();
        QVERIFY2(!focused.isEmpty() && focused.constLast().name == row->text(QAccessible::Name),
                 qPrintable(bus.told()));
    }
    // The last task people sent answered from the Updates tab: what became
    // of it is heard, then the tab's empty state, which shows now — in one
    // notice, as a reader keeps only the last of two that come together.
    void answeringTheLastSharedTaskTellsTheEmptyTab_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("told");
        QTest::newRow("accepted") << u"Accept"_s << u"Added \u201CWater the plants\u201D"_s;
        QTest::newRow("declined") << u"Decline"_s << u"Declined \u201CWater the plants\u201D"_s;
    }
    void answeringTheLastSharedTaskTellsTheEmptyTab()
    {
        QFETCH(QString, answer);
        QFETCH(QString, told);
        taskSentBy(u"Sam"_s, u"Water the plants"_s);
        BusHeard bus;
        QVERIFY(bus.isListening());
        onTheUpdatesTab(QSize(1440, 900));
        SharedInboxPane *inbox = sharedTasksShown(1);
        QVERIFY(inbox);
        QVERIFY(requestsSettled(fixture));
        const QString emptyState = updatesEmptyState();
        QVERIFY(!bus.announced(emptyState));
        PeopleRowList *cards = inbox->cards();
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        cards->setCurrentIndex(cards->model()->index(0, 0));
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = menuOpenOn(answer);
        QVERIFY(menu);
        bus.clear();
        QTest::keyClick(menu, Qt::Key_Return);
        const QString heard = told + u". "_s + emptyState;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(heard), 1);
        QVERIFY2(!bus.announced(told) && !bus.announced(emptyState), qPrintable(bus.told()));
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now && column().pane()->isAncestorOf(now), qPrintable(describe(now)));
    }
    // A closed drop-down stepped by the arrow keys is heard once with the
    // choice it comes to: a reader moves to the entry shown, as it does on a
    // desktop drop-down, and says it.
    void aClosedDropDownSteppedByKeyIsHeard_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::newRow("list's sort, down") << u"Sort"_s << int(Qt::Key_Down);
        QTest::newRow("quick-add type, down") << u"Type"_s << int(Qt::Key_Down);
        QTest::newRow("settings' briefing time, up") << u"Time"_s << int(Qt::Key_Up);
    }
    void aClosedDropDownSteppedByKeyIsHeard()
    {
        QFETCH(QString, name);
        QFETCH(int, key);
        BusHeard bus;
        QVERIFY(bus.isListening());
        std::unique_ptr<SettingsWindowHost> host;
        QComboBox *box = nullptr;
        showDropDown(name, host, box);
        QVERIFY(box);
        if (key == Qt::Key_Up && box->currentIndex() <= 0)
            box->setCurrentIndex(box->count() - 1);
        if (key == Qt::Key_Down && box->currentIndex() == box->count() - 1)
            box->setCurrentIndex(0);
        tabInto(box);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(box)));
        bus.clear();
        const QString before = box->currentText();
        // The key as the window hands it to the widget with the keyboard.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(box, &release);
        const QString chosen = box->currentText();
        QVERIFY(chosen != before);
        QVERIFY(!box->view()->isVisible());
        QTRY_VERIFY2(bus.timesFocusedOn(chosen) > 0, qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(box)));
        QCOMPARE(bus.timesFocusedOn(chosen), 1);
        QCOMPARE(bus.timesFocusedOn(before), 0);
        // Told right under the drop-down: anything between them is a place
        // the reader says it entered ("list with 3 items") before the choice.
        const QList<BusEvent> told = bus.focusesTold();
        QAccessibleInterface *entry = QAccessible::accessibleInterface(told.constLast().sender);
        QVERIFY(entry);
        QCOMPARE(bus.parentOf(entry), QAccessible::queryAccessibleInterface(box));
        // The keyboard stays on the drop-down, which still reads by its name.
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), name);
        if (host)
            host->window()->close();
    }
    // The two lists of Connections, the AI connections and the signed-in
    // devices, each read as the heading shown over it.
    void theConnectionsListsAreNamedByTheirHeadings()
    {
        fixture.signedInStore();
        build(QSize(1440, 900));
        fixture.router->setScreen(PaneScreen::Connections);
        ConnectionsWindow *connections = nullptr;
        QTRY_VERIFY((connections = qobject_cast<ConnectionsWindow *>(column().pane())) != nullptr);
        QTRY_VERIFY(!connections->connectionsTitle().isEmpty() && !connections->devicesTitle().isEmpty());
        QVERIFY(requestsSettled(fixture));
        const QList<std::pair<QWidget *, QString>> lists {{connections->connectionList(), connections->connectionsTitle()},
                                                          {connections->deviceList(), connections->devicesTitle()}};
        for (const auto &[list, heading] : lists) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(list);
            QCOMPARE(accessible->role(), QAccessible::List);
            QCOMPARE(accessible->text(QAccessible::Name), heading);
        }
        QVERIFY(connections->connectionsTitle() != connections->devicesTitle());
    }
    // A list under a heading the screen shows in capitals is named by the
    // heading's words, not by its capitals.
    void listsUnderCapitalHeadingsAreNamedInWords()
    {
        onTheUpdatesTab(QSize(940, 600));
        SharedInboxPane *inbox = nullptr;
        QTRY_VERIFY(column().pane() && (inbox = column().pane()->findChild<SharedInboxPane *>()) != nullptr);
        QWidget *cards = inbox->findChild<QWidget *>(u"cards"_s);
        QVERIFY(cards);
        QCOMPARE(QAccessible::queryAccessibleInterface(cards)->text(QAccessible::Name), u"From people"_s);
        fixture.router->askFor(PaneScreen::People);
        QWidget *invites = nullptr;
        QTRY_VERIFY((invites = built->findChild<QWidget *>(u"invitesList"_s)) != nullptr);
        QCOMPARE(QAccessible::queryAccessibleInterface(invites)->text(QAccessible::Name), u"Invites out"_s);
    }
    // A row reads what it shows beside its title: its link's chip, the
    // count of its other links, and the mark of a task the AI agent added.
    void aRowReadsItsLinkAndItsMark_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<int>("links");
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<QStringList>("unheard");
        QTest::newRow("one link, by the user")
            << u"user"_s << 1 << QStringList {u"link Venue list"_s}
            << QStringList {u"more link"_s, u"AI agent"_s};
        QTest::newRow("two links, by the agent")
            << u"ai"_s << 2 << QStringList {u"link Venue list"_s, u"1 more link"_s, u"added by your AI agent"_s}
            << QStringList {};
        QTest::newRow("no link, by the agent")
            << u"ai"_s << 0 << QStringList {u"added by your AI agent"_s} << QStringList {u"link"_s};
    }
    void aRowReadsItsLinkAndItsMark()
    {
        QFETCH(QString, origin);
        QFETCH(int, links);
        QFETCH(QStringList, heard);
        QFETCH(QStringList, unheard);
        QJsonArray shown;
        if (links >= 1)
            shown.append(QJsonObject {{u"label"_s, u"Venue list"_s}, {u"url"_s, u"https://example.com/venues"_s}});
        if (links >= 2)
            shown.append(QJsonObject {{u"label"_s, u"Map"_s}, {u"url"_s, u"https://example.com/map"_s}});
        fixture.service->list().seedItem({{u"title"_s, u"Book the venue"_s},
                                          {u"section"_s, u"action"_s},
                                          {u"origin"_s, origin},
                                          {u"links"_s, shown}});
        fixture.signedInStore();
        build();
        QAbstractItemView *rows = list();
        QString spoken;
        for (int i = 0; i < rows->model()->rowCount(); ++i)
            if (rows->model()->index(i, 0).data().toString() == u"Book the venue"_s)
                spoken = rows->model()->index(i, 0).data(Qt::AccessibleTextRole).toString();
        QVERIFY(spoken.startsWith(u"Book the venue"_s) || spoken.contains(u", Book the venue"_s));
        for (const QString &part : heard)
            QVERIFY2(spoken.contains(part), qPrintable(spoken));
        for (const QString &part : unheard)
            QVERIFY2(!spoken.contains(part), qPrintable(spoken));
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
    // The due day's month grid reads, over the bus, as the month it shows:
    // the layout round the keyboard's day is named by that month, and none of
    // the places round it is a panel, which a reader says on the way in
    // ("December 2026 panel") where only the day is news.
    void theDueGridIsNamedByItsMonth()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        QDateEdit *picker = nullptr;
        onADueDate(picker);
        QVERIFY(picker);
        QTest::keyClick(picker, Qt::Key_F4);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = picker->calendarWidget()) && calendar->isVisible());
        const auto namesAbove = [&] {
            QStringList names;
            QAccessibleInterface *at = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
            for (int steps = 0; at && at->object() != picker && steps < 20; ++steps) {
                names << bus.roleNameOf(at) + u": "_s + bus.nameOf(at);
                at = bus.parentOf(at);
            }
            return names;
        };
        // Nothing between the day and the field is a panel a reader would say
        // on the way in; the month is the name of the layout round the grid.
        QStringList above = namesAbove();
        QVERIFY2(above.contains(u"filler: December 2026"_s), qPrintable(above.join(u" < "_s)));
        for (const QString &place : above)
            QVERIFY2(!place.startsWith(u"panel:"_s), qPrintable(above.join(u" < "_s)));
        // A month on, the grid reads as that month.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QTRY_COMPARE(calendar->monthShown(), 1);
        above = namesAbove();
        QVERIFY2(above.contains(u"filler: January 2027"_s), qPrintable(above.join(u" < "_s)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
    }
    // A new briefing landing while the keyboard is on the page it replaces
    // (a card answered just before, the keyboard moved on past the run row
    // while it was written, and back by Shift+Tab as it lands): the keyboard
    // stays in the pane, on a control that reads, and a reader placing what
    // it was told about finds every list answer for its own.
    void aBriefingLandingUnderTheKeyboardKeepsItInThePane()
    {
        QTest::failOnWarning(QRegularExpression(u"Fix my children"_s));
        BusHeard bus;
        QVERIFY(bus.isListening());
        BriefingCardList *cards = briefingCards(u"findings:critical"_s);
        QVERIFY(cards);
        QTRY_VERIFY(cards->model()->rowCount() >= 1);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        QTest::keyClick(cards, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
        for (QAction *each : menu->actions())
            if (each->text() == u"Ignore"_s)
                menu->setActiveAction(each);
        QVERIFY(menu->activeAction() && menu->activeAction()->text() == u"Ignore"_s);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY2(bus.announced(u"Send the signed contract to Greer, ignored"_s), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));

        auto *panel = built->findChild<BriefingPanel *>();
        QVERIFY(panel && panel->briefing());
        const QString before = panel->briefing()->id;
        QPushButton *ask = nullptr;
        QTRY_VERIFY((ask = panel->page()->findChild<QPushButton *>(u"ask"_s)) && ask->isVisible() &&
                    ask->isEnabled());
        tabInto(ask);
        QTRY_COMPARE(QApplication::focusWidget(), ask);
        fixture.clock.advance(3600);
        QTest::keyClick(ask, Qt::Key_Space);
        QTRY_COMPARE(panel->notice(), std::optional(BriefingPanel::runningNotice));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(panel->briefing() && panel->briefing()->id != before);
        for (int back = 0; back < 2; ++back)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        letKeysThrough();
        QTRY_VERIFY(!panel->isRunning());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now && column().pane() && column().pane()->isAncestorOf(now), qPrintable(describe(now)));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(now)));
        QVERIFY2(!readAs(now).isEmpty(), qPrintable(describe(now)));
        QVERIFY(bus.askedWhereEachIs());
        // The new briefing raises the ignored task again, answered already:
        // its list is not on the page, and the landing does not name it.
        QVERIFY(!panel->page()->findChild<QWidget *>(u"findings:critical"_s));
        QVERIFY(panel->page()->findChild<QWidget *>(u"findings:chase"_s));
        const QString landed = panel->landedNotice();
        QVERIFY2(bus.announced(landed), qPrintable(bus.told()));
        QVERIFY2(!landed.contains(u"What's critical"_s) && landed.contains(u"Who to chase"_s), qPrintable(landed));
    }
    // The last handled finding let come back from its list by key: the list
    // goes, and the keyboard goes on to a control of the pane that a reader
    // is told of, not out of the pane; what became of the finding is heard once.
    void lettingTheLastHandledFindingComeBackKeepsTheKeyboardInThePane()
    {
        fixture.service->briefings().dismissals = {QJsonObject {{u"target"_s, u"i-1"_s},
                                                                {u"finding"_s, u"chase"_s},
                                                                {u"label"_s, u"Waiting on Anna"_s},
                                                                {u"approximate"_s, false},
                                                                {u"created_at"_s, u"2026-03-05T09:30:00Z"_s}}};
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        build(QSize(1440, 900));
        built->state().setAiTab(AIPaneTab::Tune);
        fixture.router->setScreen(PaneScreen::AI);
        TunePanel *tune = nullptr;
        QTRY_VERIFY((tune = built->findChild<TunePanel *>()) && tune->isVisible());
        QTRY_VERIFY(tune->handled().handled().has_value() && !tune->handled().handled()->isEmpty());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        TuneListView *findings = tune->handled().findingList();
        tabInto(findings);
        QTRY_COMPARE(QApplication::focusWidget(), findings);
        findings->setCurrentIndex(findings->model()->index(0, 0));
        QPointer<QWidget> pane = column().pane();
        QStringList strayed;
        const QMetaObject::Connection watching =
            connect(qApp, &QApplication::focusChanged, this, [&strayed, pane](QWidget *, QWidget *now) {
                if (!pane || !now || !pane->isAncestorOf(now))
                    strayed << describe(now);
            });
        const auto unwatch = qScopeGuard([watching] { QObject::disconnect(watching); });
        bus.clear();
        QTest::keyClick(findings, Qt::Key_Delete);
        QTRY_VERIFY(tune->handled().handled()->isEmpty());
        const QString heard = u"\u201CWaiting on Anna\u201D can come back. "
                              u"Nothing yet. Findings you act on in a briefing land here."_s;
        QTRY_VERIFY2(bus.announced(heard), qPrintable(bus.told()));
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        QWidget *now = QApplication::focusWidget();
        QVERIFY2(now && pane && pane->isAncestorOf(now) && now->isVisible(), qPrintable(describe(now)));
        QVERIFY2(strayed.isEmpty(), qPrintable(strayed.join(u"\n"_s)));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(now)));
        const QList<BusEvent> focus = bus.focusesTold();
        QVERIFY2(!focus.isEmpty() && !focus.constLast().name.isEmpty() && focus.constLast().name == readAs(now),
                 qPrintable(bus.told()));
        QCOMPARE(bus.timesAnnounced(heard), 1);
    }

    // An open drop-down closed by key gives the keyboard back to the
    // drop-down, told once, last, with the choice it now shows as its value:
    // the one picked by Return, the one it had by Escape.
    void closingAnOpenDropDownIsHeardOnTheDropDown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("closeBy");
        QTest::newRow("list's sort, Return") << u"Sort"_s << int(Qt::Key_Return);
        QTest::newRow("quick-add type, Return") << u"Type"_s << int(Qt::Key_Return);
        QTest::newRow("settings' briefing time, Return") << u"Time"_s << int(Qt::Key_Return);
        QTest::newRow("list's sort, Escape") << u"Sort"_s << int(Qt::Key_Escape);
    }
    void closingAnOpenDropDownIsHeardOnTheDropDown()
    {
        QFETCH(QString, name);
        QFETCH(int, closeBy);
        BusHeard bus;
        QVERIFY(bus.isListening());
        std::unique_ptr<SettingsWindowHost> host;
        QComboBox *box = nullptr;
        showDropDown(name, host, box);
        QVERIFY(box);
        if (box->currentIndex() == box->count() - 1)
            box->setCurrentIndex(0);
        const QString before = box->currentText();
        tabInto(box);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(box->view()->isVisible() && box->view()->hasFocus());
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTRY_COMPARE(box->view()->currentIndex().row(), box->currentIndex() + 1);
        const QString picked = box->view()->currentIndex().data().toString();
        QTRY_VERIFY2(bus.toldFocusOn(picked), qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(box->view())));
        bus.clear();
        QTest::keyClick(box->view(), Qt::Key(closeBy));
        QTRY_VERIFY(!box->view()->isVisible());
        const QString shown = closeBy == Qt::Key_Return ? picked : before;
        QCOMPARE(box->currentText(), shown);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(box);
        QTRY_VERIFY2(bus.timesFocusedOn(name) > 0, qPrintable(bus.told()));
        QVERIFY(bus.caughtUp(reading));
        const QList<BusEvent> told = bus.focusesTold();
        QVERIFY2(told.constLast().sender == QAccessible::uniqueId(reading), qPrintable(bus.told()));
        QCOMPARE(bus.timesFocusedOn(name), 1);
        QCOMPARE(reading->text(QAccessible::Value), shown);
        letKeysThrough(box->window());
        if (host)
            host->window()->close();
    }

    // While a reader listens, Qt hands each key on only once the reader has
    // answered for it, and a late copy of a key press is matched for
    // shortcuts anew. Alt+Down, with Alt let go as the reader answers for
    // Alt but not yet for Down, still opens the field's popup: the late Alt
    // does not make the menu bar take the let-go Alt for Alt pressed alone,
    // which would hand it the keyboard and then Down, opening the File menu.
    void altDownLetGoEarlyOpensThePopup_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("list's sort") << u"sort"_s;
        QTest::newRow("due date") << u"due"_s;
    }
    void altDownLetGoEarlyOpensThePopup()
    {
        QFETCH(QString, field);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QWidget *opener = nullptr;
        std::function<bool()> popupShows;
        if (field == u"due"_s) {
            QDateEdit *picker = nullptr;
            onADueDate(picker);
            QVERIFY(picker);
            opener = picker;
            popupShows = [picker] { return picker->calendarWidget() && picker->calendarWidget()->isVisible(); };
        } else {
            std::unique_ptr<SettingsWindowHost> host;
            QComboBox *box = nullptr;
            showDropDown(u"Sort"_s, host, box);
            QVERIFY(box);
            tabInto(box);
            QTRY_COMPARE(QApplication::focusWidget(), box);
            opener = box;
            popupShows = [box] { return box->view()->isVisible(); };
        }
        QWindow *window = built->windowHandle();
        // As the window system sends them: Alt down, Down down.
        QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyPress(window, Qt::Key_Down, Qt::AltModifier);
        // The copy of the Alt press the bridge hands on as the reader answers.
        QKeyEvent late(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(window, &late);
        QTest::keyRelease(window, Qt::Key_Alt, Qt::NoModifier);
        QTest::keyRelease(window, Qt::Key_Down, Qt::NoModifier);
        QTRY_VERIFY2(popupShows() || qobject_cast<QMenu *>(QApplication::activePopupWidget()),
                     qPrintable(u"the keyboard is on "_s + describe(QApplication::focusWidget())));
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            QFAIL(qPrintable(u"the menu bar's "_s + menu->title() + u" opened"_s));
        QVERIFY(popupShows());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!popupShows());
        QTRY_COMPARE(QApplication::focusWidget(), opener);
        letKeysThrough();
    }

    // Escape that drops an edit puts the field's own words back where the
    // user's were: a reader hears what the field holds now, once.
    void escapeThatDropsAnEditSaysWhatTheFieldHolds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("title") << u"title"_s;
        QTest::newRow("due date") << u"due"_s;
    }
    void escapeThatDropsAnEditSaysWhatTheFieldHolds()
    {
        QFETCH(QString, field);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QWidget *typedIn = nullptr;
        QString held;
        if (field == u"due"_s) {
            QDateEdit *picker = nullptr;
            onADueDate(picker);
            QVERIFY(picker);
            typedIn = picker;
            held = picker->text();
            // The field takes its focus a turn after the reader hears of it.
            QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(typedIn)));
            picker->setSelectedSection(QDateTimeEdit::DaySection);
            const QDate before = picker->date();
            QTest::keyClick(picker, Qt::Key_Up);
            QTRY_COMPARE(picker->date(), before.addDays(1));
        } else {
            QVERIFY(showScreenWithControls(u"editor"_s));
            typedIn = column().itemDetail()->findChild<QWidget *>(u"title"_s);
            QVERIFY(typedIn);
            held = u"Buy milk"_s;
            tabInto(typedIn);
            QTRY_COMPARE(QApplication::focusWidget(), typedIn);
            QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(typedIn)));
            QTest::keyClick(typedIn, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(typedIn, u" soon"_s);
        }
        ItemDetail *detail = column().itemDetail();
        QTRY_VERIFY(detail->isDirty());
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(typedIn)));
        bus.clear();
        QTest::keyClick(typedIn, Qt::Key_Escape);
        QTRY_VERIFY(!detail->isDirty());
        QCOMPARE(QApplication::focusWidget(), typedIn);
        QTRY_VERIFY2(bus.announced(held), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(typedIn)));
        QCOMPARE(bus.timesAnnounced(held), 1);
    }

    // People, first opened, asks for a name and lands on its field, filled
    // in with the service's suggestion: a reader hears the keyboard arrive
    // there before anything of the field's caret, which it would otherwise
    // take for the arrival, unnamed.
    void arrivingInPeopleIsHeardOnTheNameField()
    {
        BusHeard bus;
        bus.hearCaretMoves();
        QVERIFY(onTheListHeard(bus, QSize(1440, 900)));
        auto *people = built->findChild<QToolButton *>(u"people"_s);
        QVERIFY(people);
        tabInto(people);
        QTRY_COMPARE(QApplication::focusWidget(), people);
        bus.clear();
        QTest::keyClick(people, Qt::Key_Space);
        QWidget *field = nullptr;
        QTRY_VERIFY2((field = QApplication::focusWidget()) && readAs(field) == u"Your name"_s &&
                         qobject_cast<QLineEdit *>(field) && qobject_cast<QLineEdit *>(field)->text() == u"Sam"_s,
                     qPrintable(describe(field) + u' ' + readAs(field)));
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(field)));
        QStringList told;
        for (const BusEvent &event : bus.events())
            if (event.name == u"Your name"_s &&
                ((event.kind == u"focused" && event.detail == 1) || event.member == u"TextCaretMoved"_s ||
                 event.member == u"TextSelectionChanged"_s))
                told << event.member + u' ' + event.kind;
        QVERIFY2(!told.isEmpty() && told.constFirst() == u"StateChanged focused"_s, qPrintable(told.join(u", "_s)));
    }

    // A field's hint, its words on screen while it is empty, is read as its
    // description while it is empty and not once it holds text.
    void aFilledFieldIsNotDescribedByItsHint_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("hint");
        QTest::newRow("the new task's title") << u"form"_s << u"What needs doing?"_s;
        QTest::newRow("the invitation's code") << u"code"_s << u"Enter a code"_s;
    }
    void aFilledFieldIsNotDescribedByItsHint()
    {
        QFETCH(QString, where);
        QFETCH(QString, hint);
        BusHeard bus;
        QVERIFY(bus.isListening());
        QWidget *field = nullptr;
        if (where == u"form"_s) {
            QVERIFY(showScreenWithControls(u"form"_s));
            field = column().draftPane()->findChild<QWidget *>(u"title"_s);
        } else {
            QVERIFY(peopleButton(u"invite"_s));
            field = built->findChild<QLineEdit *>(u"codeField"_s);
        }
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(field);
        QCOMPARE(bus.descriptionOf(reading), hint);
        tabInto(field);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, u"AB12"_s);
        QTRY_COMPARE(reading->textInterface()->characterCount(), 4);
        QCOMPARE(bus.descriptionOf(reading), QString());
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

    // A sample prompt's "Copied" running out gives the button its name back
    // unheard: the user did nothing. So too when the keyboard has left the
    // button and come back to it still reading "Copied". The next press is
    // heard again.
    void aCopyConfirmationRunningOutIsNotHeard_data()
    {
        QTest::addColumn<bool>("leftAndBack");
        QTest::newRow("staying on the button") << false;
        QTest::newRow("back on the button") << true;
    }
    void aCopyConfirmationRunningOutIsNotHeard()
    {
        QFETCH(bool, leftAndBack);
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        build(QSize(1440, 900));
        fixture.router->setScreen(PaneScreen::Connections);
        SamplePromptsPanel *prompts = nullptr;
        QTRY_VERIFY(column().pane() && (prompts = column().pane()->findChild<SamplePromptsPanel *>()) != nullptr);
        QTRY_VERIFY(!prompts->promptBox()->toPlainText().isEmpty());
        QVERIFY(requestsSettled(fixture));
        QAbstractButton *copy = prompts->copyButton();
        tabInto(copy);
        QTRY_COMPARE(QApplication::focusWidget(), copy);
        const QString copied = u"Copied"_s;
        const QString resting = copy->text();
        // The first press's confirmation outlasts the test; the second press
        // keeps the name and starts a short one, whose end is the first.
        prompts->setCopiedFor(std::chrono::hours(1));
        QTest::keyClick(copy, Qt::Key_Space);
        QTRY_VERIFY2(bus.announced(copied), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        if (leftAndBack) {
            QTest::keyClick(copy, Qt::Key_Tab);
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != copy);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QTRY_COMPARE(QApplication::focusWidget(), copy);
            QTRY_VERIFY2(bus.toldFocusOn(copied), qPrintable(bus.told()));
            QVERIFY(windowSettled(fixture, *built));
        }
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(copy)));
        bus.clear();
        prompts->setCopiedFor(std::chrono::milliseconds(1));
        QTest::keyClick(copy, Qt::Key_Space);
        QTRY_COMPARE(readAs(copy), resting);
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(copy)));
        QVERIFY2(bus.timesAnnounced(resting) == 0, qPrintable(bus.told()));
        QCOMPARE(QApplication::focusWidget(), copy);
        prompts->setCopiedFor(std::chrono::hours(1));
        bus.clear();
        QTest::keyClick(copy, Qt::Key_Space);
        QTRY_VERIFY2(bus.announced(copied), qPrintable(bus.told()));
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bus.timesAnnounced(copied), 1);
    }

    // A finding's card shows stars for a task of high priority: it reads
    // them as the task's row says its priority. A card without stars says
    // no priority at all.
    void aBriefingCardSaysThePriorityItsStarsShow_data()
    {
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QString>("heard");
        QTest::newRow("high, starred") << u"high"_s << u"High priority"_s;
        QTest::newRow("medium, no stars") << u"medium"_s << QString();
        QTest::newRow("low, no stars") << u"low"_s << QString();
    }
    void aBriefingCardSaysThePriorityItsStarsShow()
    {
        QFETCH(QString, priority);
        QFETCH(QString, heard);
        BriefingCardList *cards = oneCriticalCard(priority, QSize(1440, 900));
        QVERIFY(cards);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(cards);
        QVERIFY(list && list->child(0));
        const QString spoken = list->child(0)->text(QAccessible::Name);
        QVERIFY2(spoken.startsWith(u"Send the signed contract to Greer. Greer is waiting."_s), qPrintable(spoken));
        if (heard.isEmpty()) {
            QVERIFY2(!spoken.contains(u"priority"_s, Qt::CaseInsensitive), qPrintable(spoken));
        } else {
            QVERIFY2(spoken.endsWith(u". "_s + heard), qPrintable(spoken));
            QCOMPARE(spoken.count(heard), 1);
        }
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

    // A service that stops answering and then answers again, as one frozen
    // for a while: each step is told once, as the screen shows it. The row's
    // own tick at once; the edits kept as the requests are given up on; the
    // sync that sends them once the service answers.
    void aServiceThatHangsAndComesBackIsHeard()
    {
        BusHeard bus;
        Store *listed = onTheListHeard(bus);
        QVERIFY(listed);
        Store &store = *listed;
        QAbstractItemView *rows = list();
        QVERIFY(requestsSettled(fixture));
        fixture.service->script(u"GET"_s, u"api/store/version"_s, StandInScript::hold());
        fixture.service->scriptProcedure(u"setItemStatus"_s, StandInScript::hold());
        auto *refresh = built->findChild<QToolButton *>(u"refresh"_s);
        QVERIFY(refresh);
        refresh->click();
        QTRY_COMPARE(fixture.service->heldRequests().size(), 1);
        QTest::keyClick(rows, Qt::Key_Space);
        QTRY_VERIFY2(bus.announced(u"Buy milk, done"_s), qPrintable(bus.told()));
        QTest::keyClick(rows, Qt::Key_Space);
        QTRY_VERIFY2(bus.announced(u"Buy milk, open"_s), qPrintable(bus.told()));
        QVERIFY(!store.isOffline());
        // What is out is given up on, as the client's time-out would, and
        // what follows finds the service gone.
        fixture.service->script(u"GET"_s, u"api/store/version"_s, StandInScript {});
        fixture.service->scriptProcedure(u"setItemStatus"_s, StandInScript {});
        fixture.service->setDown(true);
        while (!fixture.service->heldRequests().isEmpty())
            fixture.service->release(0, StandInService::Release::DropUnserved);
        QTRY_VERIFY(store.isOffline());
        QVERIFY(requestsSettled(fixture));
        auto *badge = built->findChild<QWidget *>(u"offlineBadge"_s);
        QVERIFY(badge);
        QVERIFY2(badge->accessibleName().startsWith(u"Offline"_s), qPrintable(badge->accessibleName()));
        // A reader reads a notice's words when it comes to it: the second
        // edit kept as the first notice shows may be heard in both.
        QTRY_VERIFY2(bus.announced(badge->accessibleName()), qPrintable(bus.told()));
        const QString offline = badge->accessibleName();
        // Edits kept go out, and that is the way back; with none, the coming back is told.
        const QString back = store.queuedEdits() > 0 ? u"Synced"_s : u"Back online"_s;
        QTRY_VERIFY(bus.caughtUp(QAccessible::queryAccessibleInterface(badge)));
        bus.clear();
        fixture.service->setDown(false);
        refresh->click();
        QTRY_VERIFY(!store.isOffline());
        QVERIFY(requestsSettled(fixture));
        QTRY_VERIFY2(bus.announced(back), qPrintable(bus.told()));
        QCOMPARE(bus.timesAnnounced(back), 1);
        QVERIFY2(!bus.announced(offline), qPrintable(bus.told()));
    }

    // A briefing card answered by key leaves its section: the keyboard goes
    // to the next card in reading order, in the next section when it was
    // its section's last, or else to the card before it; never back to the
    // top of the page. A reader is told the card it lands on, last.
    void answeringABriefingCardLandsOnTheNextCard_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("landsIn");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("dropped, its section's only card: the next section's first")
            << u"findings:drop"_s << QStringList {u"Drop"_s} << u"observations"_s
            << u"Three of your open tasks wait on Greer."_s;
        QTest::newRow("ignored, its section's only card: the next section's first")
            << u"findings:chase"_s << QStringList {u"Ignore"_s} << u"findings:drop"_s
            << u"Reorganise the shared drive"_s;
        QTest::newRow("the last section emptied: the card before it")
            << u"observations"_s << QStringList {u"Got it"_s, u"Stop telling me"_s} << u"findings:drop"_s
            << u"Reorganise the shared drive"_s;
    }
    void answeringABriefingCardLandsOnTheNextCard()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, answers);
        QFETCH(QString, landsIn);
        QFETCH(QString, landsOn);
        BusHeard bus;
        QVERIFY(bus.isListening());
        BriefingCardList *cards = briefingCards(section);
        QVERIFY(cards);
        QTRY_COMPARE(cards->cards()->rowCount(), answers.size());
        QVERIFY(requestsSettled(fixture));
        QVERIFY(windowSettled(fixture, *built));
        tabInto(cards);
        QTRY_COMPARE(QApplication::focusWidget(), cards);
        cards->setCurrentIndex(cards->cards()->index(0));
        for (const QString &answer : std::as_const(answers)) {
            auto *on = qobject_cast<BriefingCardList *>(QApplication::focusWidget());
            QVERIFY2(on, qPrintable(describe(QApplication::focusWidget())));
            const int before = on->cards()->rowCount();
            QTest::keyClick(on, Qt::Key_F10, Qt::ShiftModifier);
            QMenu *menu = menuOpenOn(answer);
            QVERIFY(menu);
            bus.clear();
            QTest::keyClick(menu, Qt::Key_Return);
            QTRY_VERIFY([&] {
                const QWidget *block = built->findChild<QWidget *>(section);
                const auto *now = block ? block->findChild<BriefingCardList *>() : nullptr;
                return !now || now->cards()->rowCount() < before;
            }());
            QVERIFY(requestsSettled(fixture));
            QVERIFY(windowSettled(fixture, *built));
        }
        BriefingCardList *landed = nullptr;
        QTRY_VERIFY2([&] {
            const QWidget *block = built->findChild<QWidget *>(landsIn);
            landed = block ? block->findChild<BriefingCardList *>() : nullptr;
            return landed && landed->isVisible() && QApplication::focusWidget() == landed &&
                landed->currentIndex().isValid();
        }(), qPrintable(describe(QApplication::focusWidget())));
        QCOMPARE(landed->cards()->card(landed->currentIndex().row()).title, landsOn);
        QAccessibleInterface *card =
            QAccessible::queryAccessibleInterface(landed)->child(landed->currentIndex().row());
        QVERIFY(card);
        const QString cardName = card->text(QAccessible::Name);
        QVERIFY2(cardName.startsWith(landsOn), qPrintable(cardName));
        QVERIFY(bus.caughtUp(card));
        const QList<BusEvent> focused = bus.focusesTold();
        QVERIFY2(!focused.isEmpty() && focused.constLast().name == cardName, qPrintable(bus.told()));
    }

    // An update arriving while the keyboard works in the AI pane's Briefings
    // turns the pane to Updates under it: the keyboard stays in the pane, on
    // its tabs, and what came is told, once.
    void anUpdateArrivingUnderTheKeyboardKeepsItInThePane()
    {
        BusHeard bus;
        QVERIFY(bus.isListening());
        fixture.signedInStore();
        build(QSize(940, 600));
        built->state().setAiTab(AIPaneTab::Briefing);
        fixture.router->askFor(PaneScreen::AI);
        AIPane *pane = nullptr;
        QTRY_VERIFY((pane = qobject_cast<AIPane *>(column().pane())) && pane->isVisible());
        BriefingPanel *panel = nullptr;
        QTRY_VERIFY((panel = pane->briefingPanel()) && !panel->isLoading());
        QVERIFY(requestsSettled(fixture));
        QAbstractButton *inPage = nullptr;
        for (QAbstractButton *button : panel->findChildren<QAbstractButton *>())
            if (!inPage && button->isVisible() && (button->focusPolicy() & Qt::TabFocus))
                inPage = button;
        QVERIFY(inPage);
        tabInto(inPage);
        QTRY_COMPARE(QApplication::focusWidget(), inPage);
        bus.clear();
        fixture.proposeUpdate(2, u"Helper"_s);
        auto *refresh = built->findChild<QToolButton *>(u"refresh"_s);
        QVERIFY(refresh);
        refresh->click();
        QTRY_VERIFY(pane->findChild<ReviewPane *>());
        QVERIFY(requestsSettled(fixture));
        QTRY_VERIFY2(QApplication::focusWidget() == pane->tabControl(), qPrintable(describe(QApplication::focusWidget())));
        const QString arrived = u"Helper suggests some changes"_s;
        QTRY_VERIFY2(bus.announced(arrived), qPrintable(bus.told()));
        QCOMPARE(bus.timesAnnounced(arrived), 1);
    }

    // The month grid takes the keyboard, and is heard, when the details pane
    // has been hidden and shown since the grid was last open: shutting the
    // pane puts its controls out of use, the grid's window with them.
    void theDueGridTakesTheKeyboardAfterThePaneHidesAndShows()
    {
        QDateEdit *found = nullptr;
        onADueDate(found);
        QPointer<QDateEdit> picker = found;
        QVERIFY(picker);
        QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = picker->calendarWidget()) && calendar->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!calendar->isVisible());
        auto *details = built->findChild<QToolButton *>(u"details"_s);
        QVERIFY(details);
        tabInto(details);
        QTRY_COMPARE(QApplication::focusWidget(), details);
        QTest::keyClick(details, Qt::Key_Space);
        QTRY_VERIFY(!built->state().paneOpen() && !picker->isVisible());
        QTest::keyClick(details, Qt::Key_Space);
        QTRY_VERIFY(built->state().paneOpen() && picker && picker->isVisible());
        tabInto(picker);
        QTRY_COMPARE(QApplication::focusWidget(), picker.data());
        BusHeard bus;
        QVERIFY(bus.isListening());
        const QDate day = picker->date();
        QTest::keyClick(picker, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(calendar->isVisible());
        QTRY_VERIFY2(calendar->isAncestorOf(QApplication::focusWidget()), qPrintable(describe(QApplication::focusWidget())));
        QVERIFY2(bus.toldFocusOn(picker->locale().toString(day, QLocale::LongFormat)), qPrintable(bus.told()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTRY_COMPARE(calendar->selectedDate(), day.addDays(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(picker->date(), day.addDays(1));
    }
};

ORVELLA_X11_TEST_MAIN(TestAccessibility)

#include "tst_accessibility.moc"
