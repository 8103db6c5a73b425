// The sheets and alerts over the main window as a window manager (openbox)
// frames them: what it lets the user do with each, read back from the X
// server. A dialog asks for an answer, so it may be closed and moved but
// neither minimised nor maximised nor resized, and it stays tied to its window.

#include "mainwindowtesting.h"
#include "servicereach.h"
#include "shownmainwindow.h"
#include "storefixture.h"
#include "app/context/alertdialog.h"
#include "app/context/raiseddialog.h"
#include "app/editing/itemdetail.h"
#include "app/program/appidentity.h"
#include "app/window/detailcolumn.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/quickaddrow.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/welcomesheet.h"
#include "app/window/windowdialogs.h"
#include "x11testmain.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Keys typed as a user types them: through the X server, so the window
// manager and Qt see them as the user's latest.
class XKeyboard
{
public:
    XKeyboard()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~XKeyboard()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool usable() const { return m_display != nullptr; }
    void type(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
    }

private:
    Display *m_display;
};

// A property of `window` as xprop prints it, or an empty text where it is not set.
QString windowProperty(WId window, const QString &name)
{
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-id"_s, QString::number(window), name});
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0)
        return {};
    const QString answer = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    return answer.contains(u"not found"_s) || answer.contains(u"no such atom"_s) ? QString() : answer;
}

// The actions the window manager offers on the frame it put round `window`
// (_NET_WM_ALLOWED_ACTIONS, which it sets once it manages the window).
QStringList allowedActions(WId window)
{
    const QString answer = windowProperty(window, u"_NET_WM_ALLOWED_ACTIONS"_s);
    QStringList actions;
    const QRegularExpression atom(u"_NET_WM_ACTION_[A-Z_]+"_s);
    for (auto it = atom.globalMatch(answer); it.hasNext();)
        actions << it.next().captured();
    return actions;
}

// The numbers of a property xprop prints as a list ("= 0x3, 0x2c, 0xe").
QList<quint32> numbersOf(const QString &answer)
{
    QList<quint32> numbers;
    const QString values = answer.section(u'=', 1);
    for (const QString &value : values.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const quint32 number = value.trimmed().toUInt(&ok, 0);
        if (ok)
            numbers << number;
    }
    return numbers;
}

// The windows the window manager manages, bottom to top (_NET_CLIENT_LIST_STACKING).
QList<quint32> stackingOrder()
{
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-root"_s, u"_NET_CLIENT_LIST_STACKING"_s});
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0)
        return {};
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x200006, 0x200009"
    const QString answer = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    return numbersOf(u"="_s + answer.section(u'#', 1));
}

enum class Shown { Welcome, DeleteConfirmation, Conflict };

} // namespace

Q_DECLARE_METATYPE(Shown)

class TestDialogFrame : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

    QWidget *open(Shown shown)
    {
        MainWindow &window = showMainWindow(fixture, snapshot, built);
        switch (shown) {
        case Shown::Welcome:
            if (!QTest::qWaitFor([&] { return window.welcomeSheet() && window.welcomeSheet()->isVisible(); },
                                 patienceMs))
                return nullptr;
            return window.welcomeSheet();
        case Shown::DeleteConfirmation: {
            auto *column = window.findChild<DetailColumn *>();
            fixture.store->listView().setSelection(itemNamed(*fixture.store, u"Buy milk"_s)->id());
            if (!QTest::qWaitFor([&] { return column->itemDetail() && column->itemDetail()->isVisible(); },
                                 patienceMs))
                return nullptr;
            ItemDetail *editor = column->itemDetail();
            auto *remove = editor->findChild<QPushButton *>(u"delete"_s);
            if (!remove)
                return nullptr;
            editor->findChild<QScrollArea *>(u"detailScroller"_s)->ensureWidgetVisible(remove);
            remove->click();
            if (!QTest::qWaitFor(
                    [&] { return editor->deleteConfirmation() && editor->deleteConfirmation()->isVisible(); },
                    patienceMs))
                return nullptr;
            return editor->deleteConfirmation();
        }
        case Shown::Conflict: {
            // An edit made offline while the service's copy moved on.
            Store &store = *fixture.store;
            if (!goOffline(fixture))
                return nullptr;
            finish(store.toggle(*itemNamed(store, u"Buy milk"_s)));
            fixture.service->setDown(false);
            fixture.service->list().seedItem({{u"title"_s, u"From the phone"_s}});
            fixture.service->list().bump();
            fixture.clock.advance(60);
            finish(store.sync());
            AlertDialog *dialog = nullptr;
            if (!QTest::qWaitFor(
                    [&] {
                        dialog = window.dialogs()->current();
                        return dialog && dialog->isVisible() && dialog->objectName() == u"conflictDialog";
                    },
                    patienceMs))
                return nullptr;
            return dialog;
        }
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == u"xcb"_s,
                 "runs on an X server with a window manager: its CTest wrapper starts both");
        nameApplication();
    }

    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        delete built;
        snapshot.reset();
        fixture.finishWindow();
    }

    void dialogsAskForNeitherMinimiseNorMaximise_data()
    {
        QTest::addColumn<Shown>("shown");
        QTest::newRow("welcome sheet") << Shown::Welcome;
        QTest::newRow("delete confirmation") << Shown::DeleteConfirmation;
        QTest::newRow("conflict") << Shown::Conflict;
    }

    void dialogsAskForNeitherMinimiseNorMaximise()
    {
        QFETCH(Shown, shown);
        fixture.service->account().onboarded = shown != Shown::Welcome;
        fixture.signedInStore();
        QWidget *dialog = open(shown);
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const WId id = dialog->winId();

        // What the program asks for: moving and closing, neither minimising
        // nor maximising, as functions and as title bar buttons.
        const QList<quint32> motif = numbersOf(windowProperty(id, u"_MOTIF_WM_HINTS"_s));
        QVERIFY2(motif.size() >= 3, qPrintable(windowProperty(id, u"_MOTIF_WM_HINTS"_s)));
        constexpr quint32 functionsGiven = 1, decorationsGiven = 2;
        constexpr quint32 all = 1, minimise = 8, maximise = 16, minimiseButton = 32, maximiseButton = 64;
        QVERIFY(motif[0] & functionsGiven);
        QVERIFY(motif[0] & decorationsGiven);
        QCOMPARE(motif[1] & (all | minimise | maximise), 0u);
        QCOMPARE(motif[2] & (all | minimiseButton | maximiseButton), 0u);

        // What the window manager offers once it has framed the dialog: it
        // may be closed and moved, not resized or maximised. (Openbox keeps
        // minimising for every dialog, whatever the dialog asks.)
        QStringList actions;
        QTRY_VERIFY((actions = allowedActions(id)).contains(u"_NET_WM_ACTION_CLOSE"_s));
        QVERIFY2(actions.contains(u"_NET_WM_ACTION_MOVE"_s), qPrintable(actions.join(u' ')));
        for (const QString &refused : {u"_NET_WM_ACTION_RESIZE"_s, u"_NET_WM_ACTION_MAXIMIZE_HORZ"_s,
                                       u"_NET_WM_ACTION_MAXIMIZE_VERT"_s})
            QVERIFY2(!actions.contains(refused), qPrintable(u"offered: "_s + actions.join(u' ')));

        // A dialog of the window: the window manager keeps it over the window.
        QVERIFY2(windowProperty(id, u"_NET_WM_WINDOW_TYPE"_s).contains(u"_NET_WM_WINDOW_TYPE_DIALOG"_s),
                 qPrintable(windowProperty(id, u"_NET_WM_WINDOW_TYPE"_s)));
        QVERIFY2(windowProperty(id, u"WM_TRANSIENT_FOR"_s).contains(u"window id"_s),
                 qPrintable(windowProperty(id, u"WM_TRANSIENT_FOR"_s)));
    }

    // At start a conflict to answer and the welcome both wait: they come one
    // at a time, and the one on screen has the keyboard, so Tab and Return
    // work in it without the user first finding it with the mouse.
    void oneQuestionAtATimeWithTheKeyboard()
    {
        fixture.service->account().onboarded = false;
        Store &store = fixture.signedInStore();
        // An edit made offline while the service's copy moved on.
        QVERIFY(goOffline(fixture));
        finish(store.toggle(*itemNamed(store, u"Buy milk"_s)));
        fixture.service->setDown(false);
        fixture.service->list().seedItem({{u"title"_s, u"From the phone"_s}});
        fixture.service->list().bump();
        fixture.clock.advance(60);
        finish(store.sync());
        QVERIFY(store.pendingConflict());
        MainWindow &window = showMainWindow(fixture, snapshot, built);
        QTRY_VERIFY(store.needsWelcome().has_value());
        const auto shown = [&] {
            QList<QWidget *> up;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top != built && top->isVisible() && qobject_cast<QDialog *>(top))
                    up << top;
            return up;
        };
        AlertDialog *conflict = nullptr;
        QTRY_VERIFY((conflict = window.dialogs()->current()) && conflict->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), conflict);
        QCOMPARE(shown(), QList<QWidget *> {conflict});

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(conflict->isAncestorOf(QApplication::focusWidget()));
        conflict->findChild<QPushButton *>(u"keepMine"_s)->click();
        QTRY_VERIFY(window.welcomeSheet()->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), window.welcomeSheet());
        QCOMPARE(shown(), QList<QWidget *> {window.welcomeSheet()});
        QVERIFY(requestsSettled(fixture));
    }
    // The user is typing in the window when a reply brings a question: the
    // question comes over the window with the keyboard, though the window
    // had the user's newest key, and the next keys reach the question.
    void aQuestionAfterAReplyTakesTheKeyboard()
    {
        fixture.service->account().onboarded = true;
        Store &store = fixture.signedInStore();
        MainWindow &window = showMainWindow(fixture, snapshot, built);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(goOffline(fixture));
        finish(store.toggle(*itemNamed(store, u"Buy milk"_s)));
        fixture.service->setDown(false);
        fixture.service->list().seedItem({{u"title"_s, u"From the phone"_s}});
        fixture.service->list().bump();
        fixture.clock.advance(60);

        XKeyboard keyboard;
        QVERIFY(keyboard.usable());
        QLineEdit *field = window.findChild<ItemListColumn *>()->quickAddRow()->titleField();
        field->setFocus(Qt::MouseFocusReason);
        keyboard.type(XK_b);
        QTRY_COMPARE(field->text(), u"b"_s);

        // The user goes on typing while the reply comes and the question opens.
        QTimer typing;
        typing.setInterval(2);
        connect(&typing, &QTimer::timeout, this, [&keyboard] { keyboard.type(XK_b); });
        typing.start();
        finish(store.sync());
        AlertDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window.dialogs()->current()) && dialog->isVisible());
        QTRY_VERIFY(dialog->windowHandle() && dialog->windowHandle()->isExposed());
        for (int turn = 0; turn < 50; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        typing.stop();
        QCOMPARE(dialog->objectName(), u"conflictDialog"_s);
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        // The user's next key acts in the question, not lost on the window behind.
        QWidget *before = QApplication::focusWidget();
        QVERIFY(dialog->isAncestorOf(before));
        keyboard.type(XK_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != before);
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(field->text().startsWith(u"b"_s));

        // The window behind takes the focus back (shown again, brought
        // forward by the program): the keyboard goes on to the question.
        QSignalSpy moved(qGuiApp, &QGuiApplication::focusWindowChanged);
        window.raise();
        window.activateWindow();
        QTRY_VERIFY(!moved.isEmpty());
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        keyboard.type(XK_Tab);
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
    }

    // Keys the user typed into a field just before the program raised a
    // question by itself are not lost: they wait while the question has the
    // keyboard (they were not meant for it) and reach their field once it
    // is answered. Keys typed once the question has the keyboard are its own.
    void keysTypedJustBeforeAQuestionWaitForTheirField()
    {
        fixture.service->account().onboarded = true;
        fixture.signedInStore();
        MainWindow &window = showMainWindow(fixture, snapshot, built);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        XKeyboard keyboard;
        QVERIFY(keyboard.usable());
        QLineEdit *field = window.findChild<ItemListColumn *>()->quickAddRow()->titleField();
        field->setFocus(Qt::MouseFocusReason);
        keyboard.type(XK_a);
        QTRY_COMPARE(field->text(), u"a"_s);

        // Typed, and on their way to the program, when the question opens.
        keyboard.type(XK_b);
        keyboard.type(XK_c);
        auto *question = new AlertDialog(u"A question"_s, &window);
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->addAnswer(u"Keep"_s, QDialogButtonBox::AcceptRole);
        question->addAnswer(u"Cancel"_s, QDialogButtonBox::RejectRole)->setDefault(true);
        const QPointer<AlertDialog> guard(question);
        question->open();
        RaisedDialog::takeKeyboardOnceShown(*question);
        QTRY_COMPARE(QApplication::activeWindow(), question);
        QCOMPARE(field->text(), u"a"_s);
        // The question has the keyboard: a key typed now acts there.
        QWidget *before = QApplication::focusWidget();
        QVERIFY(question->isAncestorOf(before));
        keyboard.type(XK_Tab);
        QTRY_VERIFY(QApplication::focusWidget() != before);
        QVERIFY(question->isAncestorOf(QApplication::focusWidget()));

        // Answered, the window has the keyboard again and the waiting keys
        // reach the field, the question's own Tab not among them.
        question->reject();
        QTRY_VERIFY(!guard);
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QTRY_COMPARE(field->text(), u"abc"_s);
        QCOMPARE(QApplication::focusWidget(), field);
        keyboard.type(XK_d);
        QTRY_COMPARE(field->text(), u"abcd"_s);
    }

    // At start an alert can come before the window it stands over is on
    // screen, and the window mapped after it would be put above it: the
    // alert stays above its window with the keyboard, and the window shows
    // the list the service answered.
    void anAlertBeforeItsWindowIsShownStaysAboveWithTheKeyboard()
    {
        fixture.service->account().onboarded = true;
        Store &store = fixture.signedInStore();
        snapshot = std::make_unique<ListSnapshot>(store, fixture.clock);
        built = qobject_cast<MainWindow *>(createMainWindow(fixture.appContext(), *snapshot));
        QVERIFY(built);
        built->resize(MainWindow::defaultSize);
        auto *alert = new AlertDialog(u"An alert at start"_s, built);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->addAnswer(u"OK"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
        const QPointer<AlertDialog> guard(alert);
        alert->open();
        RaisedDialog::takeKeyboardOnceShown(*alert);
        built->show();
        QVERIFY(QTest::qWaitForWindowExposed(built));
        QTRY_COMPARE(QApplication::activeWindow(), alert);
        const auto above = [&] {
            const QList<quint32> order = stackingOrder();
            const qsizetype window = order.indexOf(quint32(built->winId()));
            const qsizetype dialog = order.indexOf(quint32(alert->winId()));
            return window >= 0 && dialog > window;
        };
        QTRY_VERIFY(above());
        // The list is the service's, under the alert.
        QTRY_VERIFY(itemNamed(store, u"Buy milk"_s).has_value());
        QTRY_VERIFY(built->findChild<ItemListColumn *>()->model()->rowCount() > 0);
        // Answered by key, the window has the keyboard.
        XKeyboard keyboard;
        QVERIFY(keyboard.usable());
        keyboard.type(XK_Return);
        QTRY_VERIFY(!guard);
        QTRY_COMPARE(QApplication::activeWindow(), built.data());
    }
};

ORVELLA_X11_TEST_MAIN(TestDialogFrame)

#include "tst_dialogframe.moc"
