// The Tune tab's lists from the keyboard, in the main window as the program
// builds it, over the stand-in: Space and Return on a focus term or a handled
// finding change nothing on the service; Delete and the row's menu (the Menu
// key, Shift+F10) remove the term or let the finding come back, for the
// current row.

#include "toolbartesting.h"
#include "app/ai/aipane.h"
#include "app/ai/focussection.h"
#include "app/ai/handledsection.h"
#include "app/ai/tunebuttonrow.h"
#include "app/ai/tunelistview.h"
#include "app/ai/tunepanel.h"
#include "app/window/listsnapshot.h"
#include "shownmainwindow.h"
#include "testenvironment.h"
#include "tunetesting.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Gives the first row whose display text equals `text` exactly, or an invalid index when no row
// does. The tests use that second result too: an invalid index after a removal proves that the row
// is gone.
QModelIndex rowShowing(const TuneListView &list, const QString &text)
{
    const QAbstractItemModel &rows = *list.model();
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.index(row, 0).data(Qt::DisplayRole).toString() == text)
            return rows.index(row, 0);
    }
    return {};
}

// Null when no popup is open or when the open popup is not a QMenu, so the same call serves to
// wait for a menu to appear and to wait for it to go.
QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

} // namespace

// `init()` seeds the service and signs in but builds no window. Each test calls `openTune()`
// itself, which leaves it room to script a delay, add a finding or extend the terms before the
// panel first loads.
class TestTuneKeyboard : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    // Passed to `showMainWindow()` together with `built`, and released in `cleanup()` only after
    // the window has been finished.
    std::unique_ptr<ListSnapshot> snapshot;
    // A QPointer, so it turns null by itself once the window is destroyed.
    QPointer<MainWindow> built;

    // The window, its AI pane on the Tune tab, both lists loaded, the window active.
    TunePanel &openTune()
    {
        // The steps depend on each other: the window must exist before its state can select the
        // Tune tab, and a list can only hold the keyboard focus in an active window. Failures end
        // in `qFatal` because QVERIFY's bare `return` does not compile in a function that returns
        // a reference.
        showMainWindow(fixture, snapshot, built, QSize(1440, 900));
        fixture.router->setScreen(PaneScreen::AI);
        built->state().setAiTab(AIPaneTab::Tune);
        TunePanel *tune = nullptr;
        // The lambda looks the panel up afresh on each try, since it may not exist yet, and also
        // asks for visibility, since a panel can be in the object tree before it is on screen.
        if (!QTest::qWaitFor([&] { return (tune = built->findChild<TunePanel *>()) && tune->isVisible(); },
                             patienceMs))
            qFatal("the Tune tab did not show");
        // The optional stays empty until the first read of the findings is answered. Without this
        // wait the findings list could still have no rows when a test looks for one.
        if (!QTest::qWaitFor([&] { return tune->handled().handled().has_value(); }, patienceMs))
            qFatal("the handled findings did not load");
        built->activateWindow();
        if (!QTest::qWaitForWindowActive(built))
            qFatal("the window did not become active");
        return *tune;
    }

    // What reached the service that changes something there.
    QStringList changesSent() const
    {
        // Reads are left out: a GET on `api/ai/dismiss` only fetches the findings, while another
        // method on that path counts as a restore. Each entry holds method, path and procedure, so
        // a failed check can print what was sent.
        QStringList sent;
        for (const RecordedRequest &request : fixture.service->requests()) {
            const bool restore = request.path == u"api/ai/dismiss"_s && request.method != u"GET"_s;
            if (restore || request.procedure() == u"setFocus"_s)
                sent.append(request.method + u' ' + request.path + u' ' + request.procedure());
        }
        return sent;
    }

    // Keys go where the user's focus is: onto the list, at `index`.
    static void focusRow(TuneListView &list, const QModelIndex &index)
    {
        // Focus comes first and the current row second, so that the row asked for is the one that
        // stands, whatever the list selects on receiving the focus.
        list.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list.hasFocus());
        list.setCurrentIndex(index);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.prepare());
        // Three terms give a first, a middle and a last row. The findings carry different ids and
        // labels, so a request's target shows which row was acted on.
        fixture.service->list().setFocus({u"Anna"_s, u"Budget"_s, u"Cedar"_s});
        fixture.service->briefings().dismissals = {dismissal(u"i-1"_s, u"chase"_s, u"Waiting on Anna"_s),
                                                   dismissal(u"i-2"_s, u"drop"_s, u"Old idea"_s)};
        fixture.signedInStore();
    }

    void cleanup()
    {
        // A test that fails halfway can leave its menu open, and an open popup would take the keys
        // of the next test.
        if (QMenu *menu = openMenu())
            menu->close();
        // The fixture needs to know the window before `finishWindow()`, as it was built through
        // `built` and not by the fixture itself.
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    void spaceAndReturnChangeNothing()
    {
        TunePanel &tune = openTune();
        TuneListView &terms = *tune.focus().termList();
        TuneListView &findings = *tune.handled().findingList();
        // Guards the loop below, which would pass without pressing a key if the findings list were
        // empty.
        QCOMPARE(findings.model()->rowCount(), 2);
        // Requests from opening the window must be over before the record is cleared, or a late
        // one would land among those that the keys are judged by.
        QVERIFY(requestsSettled(fixture));
        fixture.service->clearRequests();

        // Three keys on each of the three terms and two findings. Focus and current row are
        // checked after each row, since a key that moved either would send the next ones somewhere
        // else.
        for (TuneListView *list : {&terms, &findings}) {
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                focusRow(*list, list->model()->index(row, 0));
                for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
                    QTest::keyClick(list, key);
                // The keyboard stays on the row it was on.
                QCOMPARE(QApplication::focusWidget(), list);
                QCOMPARE(list->currentIndex().row(), row);
            }
        }
        // Nothing can be waited for when nothing should happen, so a fixed pause gives an unwanted
        // request time to arrive. The checks after it look at the requests, the store's terms, the
        // panel's findings and the service's own findings.
        QTest::qWait(300);
        QVERIFY2(changesSent().isEmpty(), qPrintable(changesSent().join(u"; "_s)));
        QCOMPARE(fixture.store->document().focus, (QStringList {u"Anna"_s, u"Budget"_s, u"Cedar"_s}));
        QCOMPARE(tune.handled().handled()->size(), 2);
        QCOMPARE(fixture.service->briefings().dismissals.size(), 2);
    }

    void deleteActsOnTheCurrentRow()
    {
        TunePanel &tune = openTune();
        TuneListView &terms = *tune.focus().termList();
        // Budget is the middle row, so removing the first or the last term by mistake would leave
        // a different list than Anna and Cedar.
        focusRow(terms, rowShowing(terms, u"Budget"_s));
        QTest::keyClick(&terms, Qt::Key_Delete);
        QTRY_COMPARE(fixture.service->list().focus(), (QStringList {u"Anna"_s, u"Cedar"_s}));
        // The service holds the new list before its answer is back in the panel, so the end of the
        // save needs a wait of its own.
        QTRY_VERIFY(!tune.focus().saving());

        TuneListView &findings = *tune.handled().findingList();
        focusRow(findings, rowShowing(findings, u"Old idea"_s));
        // Cleared after the term's save, so that the single request counted below belongs to the
        // finding.
        fixture.service->clearRequests();
        QTest::keyClick(&findings, Qt::Key_Delete);
        QTRY_COMPARE(tune.handled().handled()->size(), 1);
        QCOMPARE(tune.handled().handled()->first().label, u"Waiting on Anna"_s);
        const QList<RecordedRequest> sent = fixture.service->requestsTo(u"api/ai/dismiss"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, u"DELETE"_s);
        // The target is the id of the second finding, not of the first, which ties the request to
        // the current row.
        QCOMPARE(sent.first().json().toObject().value(u"target"_s).toString(), u"i-2"_s);
    }

    void theRowMenuActsOnTheCurrentRow_data()
    {
        // Key and modifiers travel as plain ints and are cast back to their Qt types at the key
        // click.
        QTest::addColumn<bool>("findings");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("entry");
        QTest::newRow("term, Menu key")
            << false << int(Qt::Key_Menu) << int(Qt::NoModifier) << u"Cedar"_s << u"Remove"_s;
        QTest::newRow("term, Shift+F10")
            << false << int(Qt::Key_F10) << int(Qt::ShiftModifier) << u"Budget"_s << u"Remove"_s;
        QTest::newRow("finding, Menu key")
            << true << int(Qt::Key_Menu) << int(Qt::NoModifier) << u"Old idea"_s << u"Let it come back"_s;
        QTest::newRow("finding, Shift+F10")
            << true << int(Qt::Key_F10) << int(Qt::ShiftModifier) << u"Old idea"_s << u"Let it come back"_s;
    }

    void theRowMenuActsOnTheCurrentRow()
    {
        QFETCH(bool, findings);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, row);
        QFETCH(QString, entry);
        TunePanel &tune = openTune();
        TuneListView &list = findings ? *tune.handled().findingList() : *tune.focus().termList();
        // With the record settled and cleared, the count of one at the end covers exactly what the
        // menu's entry sent.
        QVERIFY(requestsSettled(fixture));
        fixture.service->clearRequests();
        focusRow(list, rowShowing(list, row));

        QTest::keyClick(&list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = openMenu()) != nullptr);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), entry);
        QVERIFY(menu->actions().first()->isEnabled());
        // Opening the menu sends nothing; choosing its entry does.
        QTest::qWait(100);
        QVERIFY(changesSent().isEmpty());
        // The menu has a single entry: Down puts the highlight on it and Return triggers it.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!openMenu());

        if (findings) {
            QTRY_COMPARE(tune.handled().handled()->size(), 1);
            QVERIFY(!rowShowing(list, row).isValid());
            const QList<RecordedRequest> sent = fixture.service->requestsTo(u"api/ai/dismiss"_s);
            QCOMPARE(sent.size(), 1);
            QCOMPARE(sent.first().json().toObject().value(u"target"_s).toString(), u"i-2"_s);
        } else {
            // The expected list is the seeded one without the row acted on: for Budget that leaves
            // Anna and Cedar, in their old order.
            QStringList kept {u"Anna"_s, u"Budget"_s, u"Cedar"_s};
            kept.removeAll(row);
            QTRY_COMPARE(fixture.service->list().focus(), kept);
        }
        // Counts both kinds of change, so a term's menu that also restored a finding, or the
        // reverse, would fail here.
        QCOMPARE(changesSent().size(), 1);
    }

    // While a save runs the remove buttons are off: the menu says so, and
    // Delete waits for the save like the button does.
    void whileSavingTheTermsMenuIsOff()
    {
        // The delay holds the save open for 600 ms, long enough to press Delete again and open the
        // menu while it runs. It is set before the window opens and applies to each `setFocus`
        // call.
        fixture.service->scriptProcedure(u"setFocus"_s,
                                         StandInScript::delayBy(std::chrono::milliseconds(600)));
        TunePanel &tune = openTune();
        TuneListView &terms = *tune.focus().termList();
        focusRow(terms, rowShowing(terms, u"Anna"_s));
        QTest::keyClick(&terms, Qt::Key_Delete);
        // Checked without waiting: the save must have begun within the key press, or the second
        // Delete below would not be pressed during a save.
        QVERIFY(tune.focus().saving());
        focusRow(terms, rowShowing(terms, u"Cedar"_s));
        // This Delete must have no effect, not even later. Cedar is still listed after the first
        // save ends, and only one change was sent.
        QTest::keyClick(&terms, Qt::Key_Delete);
        QTest::keyClick(&terms, Qt::Key_Menu);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = openMenu()) != nullptr);
        QVERIFY(!menu->actions().first()->isEnabled());
        menu->close();
        QTRY_VERIFY(!tune.focus().saving());
        QCOMPARE(fixture.service->list().focus(), (QStringList {u"Budget"_s, u"Cedar"_s}));
        QCOMPARE(changesSent().size(), 1);
    }

    // A click on a row's button (a term's remove, a finding's restore),
    // the keyboard in the list: once the row goes, the keyboard is on the
    // row that took its place, or on the one above it where it was the last.
    void aRowsButtonLeavesTheKeyboardOnItsNeighbour_data()
    {
        QTest::addColumn<bool>("findings");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("neighbour");
        QTest::newRow("a term between others") << false << u"Budget"_s << u"Cedar"_s;
        QTest::newRow("the last term") << false << u"Cedar"_s << u"Budget"_s;
        QTest::newRow("the last finding") << true << u"Quiet week"_s << u"Old idea"_s;
    }

    void aRowsButtonLeavesTheKeyboardOnItsNeighbour()
    {
        QFETCH(bool, findings);
        QFETCH(QString, clicked);
        QFETCH(QString, neighbour);
        // Added before `openTune()` so that the panel's first load already has three findings,
        // with Quiet week as the last.
        fixture.service->briefings().dismissals.append(dismissal(u"i-3"_s, u"drop"_s, u"Quiet week"_s));
        TunePanel &tune = openTune();
        TuneListView &list = findings ? *tune.handled().findingList() : *tune.focus().termList();
        const int rowsBefore = list.model()->rowCount();
        // The current row starts at the top, away from the clicked one. Ending on the neighbour
        // therefore shows that the click moved it: with Budget gone from row 1, Cedar moves up
        // into row 1; with Cedar gone from row 2, row 1 is the last and shows Budget.
        focusRow(list, list.model()->index(0, 0));
        const QModelIndex row = rowShowing(list, clicked);
        const auto *rows = qobject_cast<const TuneButtonRowDelegate *>(list.itemDelegate());
        QVERIFY(row.isValid() && rows);
        // The delegate paints the button, so there is no child widget to click and its place has
        // to be asked for. An empty rectangle would send the click to a meaningless point.
        const QRect button = rows->buttonRect(row);
        QVERIFY(!button.isEmpty());
        clickRow(list, button.center());

        QTRY_COMPARE(list.model()->rowCount(), rowsBefore - 1);
        // Waits on both sections, so the same line serves a term's save and a finding's restore.
        QTRY_VERIFY(!tune.focus().saving() && !tune.handled().removing());
        QVERIFY(!rowShowing(list, clicked).isValid());
        QCOMPARE(QApplication::focusWidget(), &list);
        QVERIFY(list.currentIndex().isValid());
        QCOMPARE(list.currentIndex().data(Qt::DisplayRole).toString(), neighbour);
    }

    // The tenth term fills the list and its field can take no more: the
    // keyboard goes to the term just added, on the list that shows it, and
    // the field takes the keyboard again once a term is removed from there.
    void theTenthTermLeavesTheKeyboardOnTheList()
    {
        // Goes through the store and waits for the result, so the nine terms are in place before
        // the panel is built. One more makes ten.
        QVERIFY(finish(fixture.store->setFocus({u"Anna"_s, u"Budget"_s, u"Cedar"_s, u"Dana"_s, u"Eden"_s,
                                                u"Fable"_s, u"Garnet"_s, u"Harbour"_s, u"Ivy"_s}))
                    .succeeded());
        TunePanel &tune = openTune();
        TuneListView &terms = *tune.focus().termList();
        QLineEdit &field = *tune.focus().field();
        QTRY_COMPARE(terms.model()->rowCount(), 9);
        field.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field.hasFocus());
        QTest::keyClicks(&field, u"Juniper"_s);
        QTest::keyClick(&field, Qt::Key_Return);
        QTRY_COMPARE(fixture.service->list().focus().size(), 10);
        QTRY_VERIFY(!tune.focus().saving());
        // The field is disabled at ten terms and a disabled widget cannot hold the focus, so the
        // keyboard has to go somewhere: to the list, on the new term.
        QVERIFY(!field.isEnabled());
        QCOMPARE(QApplication::focusWidget(), &terms);
        QCOMPARE(terms.currentIndex().data(Qt::DisplayRole).toString(), u"Juniper"_s);

        // The way back: Delete there removes it, and the field is open again.
        QTest::keyClick(&terms, Qt::Key_Delete);
        QTRY_COMPARE(fixture.service->list().focus().size(), 9);
        QTRY_VERIFY(!tune.focus().saving());
        QVERIFY(field.isEnabled());
        // Opening the field again does not pull the keyboard away from the list. Juniper was the
        // last row, index 9, so the current row becomes Ivy at index 8, and the user moves to the
        // field on their own.
        QCOMPARE(QApplication::focusWidget(), &terms);
        QCOMPARE(terms.currentIndex().data(Qt::DisplayRole).toString(), u"Ivy"_s);
        field.setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field.hasFocus());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included here, after
// the class is complete.
ORVELLA_TEST_MAIN(TestTuneKeyboard)
#include "tst_tunekeyboard.moc"
