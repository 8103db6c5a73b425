// The item list and the toolbar worked with the keyboard alone: focus that
// shows, the rows' actions on their keys, the undo toast, and Return on the
// focused button.

#include "app/account/sendtaskpopover.h"
#include "windowactivation.h"
#include "app/account/tokensetupparts.h"
#include "app/account/tokensetupview.h"
#include "app/ai/aipanetab.h"
#include "app/context/alertdialog.h"
#include "app/editing/draftpane.h"
#include "app/editing/itemdetail.h"
#include "app/editing/plaintextfield.h"
#include "app/editing/reviewpane.h"
#include "app/editing/rulesview.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/searchrow.h"
#include "keyboardtesting.h"
#include "kit/controls/symbolbutton.h"
#include "kit/theme/palette.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestKeyboardList : public QObject, protected KeyboardTesting
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useEdgeStyle(); }
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { closeWindow(); }

    // The list shows which row the keyboard is on, and only while it has the keyboard.
    void theListShowsTheKeyboard_data() { addSchemeRows(); }

    void theListShowsTheKeyboard()
    {
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        fixture.signedInStore();
        build();
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_VERIFY(rows->hasFocus());
        QTRY_VERIFY(rows->currentIndex().isValid());
        QTest::keyClick(rows, Qt::Key_Down);
        const QRect current = rows->visualRect(rows->currentIndex());
        const QImage focused = rows->viewport()->grab(current).toImage();
        quickAddTitle()->setFocus(Qt::OtherFocusReason);
        const QImage unfocused = rows->viewport()->grab(current).toImage();
        QVERIFY2(strongPixels(unfocused, focused) >= current.width(), "the list's focus does not show");
    }

    // "New Task" is in the Tab order; a toolbar button's keyboard ring is
    // not the frame the pointer raises.
    void newTaskByTabAndTheToolbarsFocus_data() { addSchemeRows(); }

    void newTaskByTabAndTheToolbarsFocus()
    {
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        fixture.signedInStore();
        build();
        QToolBar *toolbar = built->findChild<QToolBar *>(u"mainToolbar"_s);
        auto *action = toolbar->findChild<QAction *>(u"newTask"_s);
        auto *newTask = qobject_cast<QToolButton *>(toolbar->widgetForAction(action));
        QVERIFY(newTask);
        QCOMPARE(newTask->accessibleName(), action->text());

        // From the first toolbar control, Tab reaches it before leaving the toolbar.
        QList<QWidget *> toolbarStops;
        for (QWidget *stop : tabStops(built))
            if (toolbar->isAncestorOf(stop))
                toolbarStops << stop;
        QVERIFY(!toolbarStops.isEmpty());
        tabInto(toolbarStops.first());
        bool reached = false;
        for (int i = 0; i < 10 && toolbar->isAncestorOf(QApplication::focusWidget()); ++i) {
            if (QApplication::focusWidget() == newTask) {
                reached = true;
                break;
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(reached);
        QTest::keyClick(newTask, Qt::Key_Space);
        QTRY_VERIFY(built->state().draftOpen());
        QTRY_VERIFY(column().draftPane());

        // Focus and hover side by side, on a button with nothing else changing.
        auto *people = toolbar->findChild<QToolButton *>(u"people"_s);
        tabInto(people);
        QTRY_COMPARE(QApplication::focusWidget(), people);
        const QImage focused = people->grab().toImage();
        people->clearFocus();
        const QImage plain = people->grab().toImage();
        people->setAttribute(Qt::WA_UnderMouse, true);
        const QImage hovered = people->grab().toImage();
        people->setAttribute(Qt::WA_UnderMouse, false);
        const int edge = people->width() + people->height();
        QVERIFY2(strongPixels(plain, focused) >= edge, "the keyboard's ring does not show");
        QVERIFY2(strongPixels(hovered, focused) >= edge, "focus looks like hover");
    }

    // A focus ring at least 3:1 against what it covers, on the filled
    // buttons and the kit's painted controls, in both schemes.
    void focusRingsStandOut_data() { addSchemeRows(); }

    void focusRingsStandOut()
    {
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        fixture.signedInStore();
        build();
        fixture.offerUpdate(2, u"Helper"_s);
        ReviewPane *review = nullptr;
        QTRY_VERIFY((review = built->findChild<ReviewPane *>()) != nullptr);
        QTRY_VERIFY(review->primaryButton()->isVisible());

        QList<QWidget *> controls {review->primaryButton()};
        // The painted controls of the list column: the quick-add row's and the filter bar's.
        for (QWidget *stop : tabStops(built)) {
            const bool kit = stop->inherits("orvella::SymbolButton") ||
                stop->inherits("orvella::SegmentedControl") || stop->inherits("orvella::SectionChip") ||
                stop->inherits("orvella::LinkChip");
            if (kit)
                controls << stop;
        }
        QVERIFY(controls.size() >= 3);
        // Both halves of the toolbar's Today/All picker, the filled one too.
        for (const QString &half : {u"today"_s, u"all"_s})
            controls << built->findChild<QToolButton *>(half);
        QVERIFY(!controls.contains(nullptr));
        for (QWidget *control : controls)
            expectRing(control);

        // "New briefing", in the look the cards' "Flag it" is drawn in.
        built->state().setAiTab(AIPaneTab::Briefing);
        QPushButton *ask = nullptr;
        QTRY_VERIFY((ask = built->findChild<QPushButton *>(u"ask"_s)) != nullptr && ask->isVisible());
        expectRing(ask);
    }

    // The toolbar's Today/All picker rings the half the keyboard is on, chosen
    // or not, as the other controls are ringed: two pixels all round, each
    // 3:1 or more against the half's own ground, in both schemes.
    void theShowPickerRingsTheKeyboardsHalf_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QString>("half");
        QTest::addColumn<bool>("showAll");
        for (const auto &[schemeName, scheme] :
             {std::pair("light", ColorScheme::Light), std::pair("dark", ColorScheme::Dark)})
            for (const char *half : {"today", "all"})
                for (const bool showAll : {false, true})
                    QTest::addRow("%s-%s-%s", half, showAll ? "all chosen" : "today chosen", schemeName)
                        << scheme << QString::fromLatin1(half) << showAll;
    }

    void theShowPickerRingsTheKeyboardsHalf()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(QString, half);
        QFETCH(bool, showAll);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        Store &store = fixture.signedInStore();
        build();
        auto *target = built->findChild<QToolButton *>(half);
        QVERIFY(target);
        const QList<QToolButton *> halves {built->toolbar()->todayButton(), built->toolbar()->allButton()};

        // By Tab to the picker, by the arrows to the half; the choice is then
        // made elsewhere (the View menu), the keyboard staying where it is.
        for (int stop = 0; stop < 80 && !halves.contains(QApplication::focusWidget()); ++stop)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : built, Qt::Key_Tab);
        QVERIFY(halves.contains(QApplication::focusWidget()));
        if (QApplication::focusWidget() != target)
            QTest::keyClick(QApplication::focusWidget(), half == u"all" ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), target);
        store.listView().setShowAll(showAll);
        QCOMPARE(target->isChecked(), showAll == (half == u"all"));
        QCOMPARE(QApplication::focusWidget(), target);
        QApplication::processEvents();
        const QImage focused = target->grab().toImage();
        keepPicture(target->parentWidget()->grab().toImage(),
                    u"show-picker-"_s + QString::fromLatin1(QTest::currentDataTag()));
        target->clearFocus();
        QApplication::processEvents();
        const QImage plain = target->grab().toImage();
        QCOMPARE(focused.size(), plain.size());

        // The half's ground, beside its label; the ring's corners are left out.
        const QColor ground = plain.pixelColor(4, plain.height() / 2);
        const int w = focused.width();
        const int h = focused.height();
        constexpr int corner = 7;
        struct Side {
            const char *name;
            QPoint start;
            QPoint along;
            QPoint inward;
            int length;
        };
        const Side sides[] = {
            {"top", {corner, 0}, {1, 0}, {0, 1}, w - 2 * corner},
            {"bottom", {corner, h - 1}, {1, 0}, {0, -1}, w - 2 * corner},
            {"left", {0, corner}, {0, 1}, {1, 0}, h - 2 * corner},
            {"right", {w - 1, corner}, {0, 1}, {-1, 0}, h - 2 * corner},
        };
        for (const Side &side : sides) {
            QVERIFY(side.length > 0);
            int faint = 0;
            for (int depth = 0; depth < 2; ++depth)
                for (int step = 0; step < side.length; ++step) {
                    const QPoint at = side.start + side.along * step + side.inward * depth;
                    faint += contrast(focused.pixelColor(at), ground) < 3.0 ? 1 : 0;
                }
            QVERIFY2(faint == 0, qPrintable(u"%1 of the %2 pixels of the ring's %3 side are faint"_s.arg(faint)
                                                .arg(2 * side.length)
                                                .arg(QString::fromLatin1(side.name))));
        }
    }

    // After a delete by keyboard the toast's Undo is one Tab from the list;
    // Space on it brings the task back and the keyboard with it to the list.
    void undoIsOneTabFromTheList()
    {
        Store &store = fixture.signedInStore();
        build();
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        store.listView().setSelection(id);
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QTRY_VERIFY(rows->currentIndex().isValid());
        QTest::keyClick(rows, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = openMenu()) != nullptr);
        QAction *remove = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == u"Delete"_s)
                remove = action;
        QVERIFY(remove);
        remove->trigger();
        menu->close();
        QVERIFY(confirmRowDelete());
        QTRY_VERIFY(!store.item(id).has_value());
        QAbstractButton *undo = built->overlays()->toast()->undoButton();
        QTRY_VERIFY(undo->isVisible());
        QVERIFY(activated(built));
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QTest::keyClick(rows, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), undo);
        QTest::keyClick(undo, Qt::Key_Space);
        QTRY_VERIFY(store.item(id).has_value());
        QTRY_VERIFY2(QApplication::focusWidget() == rows, qPrintable(describe(QApplication::focusWidget())));
        QTRY_VERIFY(fixture.service->list().findItem(id) != nullptr);
    }

    // Ctrl+Z takes the deletion on offer back from wherever the keyboard is,
    // however far its Undo is in the Tab order, and the keyboard lands on the
    // list, as from Undo; a text field with the keyboard keeps the key for
    // its own typing.
    void ctrlZTakesTheOfferedDeleteBack_data()
    {
        QTest::addColumn<QString>("keyboardOn");
        QTest::addColumn<bool>("restored");
        QTest::newRow("the list") << u"list"_s << true;
        QTest::newRow("the toolbar's People") << u"people"_s << true;
        QTest::newRow("the search field, typed in") << u"search"_s << false;
    }
    void ctrlZTakesTheOfferedDeleteBack()
    {
        QFETCH(QString, keyboardOn);
        QFETCH(bool, restored);
        Store &store = fixture.signedInStore();
        build();
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        built->deleteWithUndo(*store.item(id));
        QTRY_VERIFY(!store.item(id).has_value());
        QAbstractButton *undo = built->overlays()->toast()->undoButton();
        QTRY_VERIFY(undo->isVisible());
        QVERIFY(activated(built));
        QLineEdit *search = built->findChild<ItemListColumn *>()->searchRow()->searchField();
        QWidget *target = keyboardOn == u"list" ? static_cast<QWidget *>(list())
            : keyboardOn == u"people"           ? built->findChild<QWidget *>(u"people"_s)
                                                : search;
        QVERIFY(target);
        tabInto(target);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        if (target == search)
            QTest::keyClicks(search, u"mi"_s);
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        if (restored) {
            QTRY_VERIFY(store.item(id).has_value());
            QTRY_VERIFY(!undo->isVisible());
            QTRY_VERIFY2(QApplication::focusWidget() == list(), qPrintable(describe(QApplication::focusWidget())));
            QTRY_COMPARE(store.listView().selection(), std::optional(id));
            QTRY_VERIFY(fixture.service->list().findItem(id) != nullptr);
            return;
        }
        // The typing undone, not the delete.
        QTRY_COMPARE(search->text(), QString());
        QVERIFY(undo->isVisible());
        QVERIFY(!store.item(id).has_value());
    }

    // The toast leaving while its Undo has the keyboard hands the keyboard to
    // the list's row, drawn; the next key edits nothing (the editor's title
    // comes next in the window's chain).
    void theToastLeavingGivesTheKeyboardToTheList()
    {
        Store &store = fixture.signedInStore();
        build();
        const QString gone = itemNamed(store, u"Buy milk"_s)->id();
        store.listView().setSelection(gone);
        QTRY_VERIFY(column().itemDetail());
        const auto deleteRow = [this] {
            QTest::keyClick(list(), Qt::Key_F10, Qt::ShiftModifier);
            QMenu *menu = openMenu();
            QAction *remove = nullptr;
            for (QAction *action : menu ? menu->actions() : QList<QAction *>())
                if (action->text() == u"Delete"_s)
                    remove = action;
            if (remove)
                remove->trigger();
            if (menu)
                menu->close();
            return remove != nullptr && confirmRowDelete();
        };
        tabInto(list());
        QTRY_VERIFY(list()->currentIndex().isValid());
        QVERIFY(deleteRow());
        QTRY_VERIFY(!store.item(gone).has_value());
        QAbstractButton *undo = built->overlays()->toast()->undoButton();
        QTRY_VERIFY(undo->isVisible());
        QVERIFY(activated(built));
        // The editor now shows the row that took the deleted one's place.
        QTRY_VERIFY(column().itemDetail());
        auto *title = column().itemDetail()->findChild<PlainTextField *>(u"title"_s);
        QVERIFY(title);
        const QString shownTitle = title->toPlainText();
        tabInto(list());
        QTest::keyClick(list(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), undo);
        built->setAttribute(Qt::WA_KeyboardFocusChange, false);
        // As when its seconds are up.
        built->undo().clear();
        QTRY_VERIFY(!undo->isVisible());
        QTRY_VERIFY2(QApplication::focusWidget() == list(), qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(list()->currentIndex().isValid());
        QVERIFY2(built->testAttribute(Qt::WA_KeyboardFocusChange), "the keyboard's place is not drawn");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QTRY_VERIFY(column().itemDetail());
        title = column().itemDetail()->findChild<PlainTextField *>(u"title"_s);
        QCOMPARE(title->toPlainText(), shownTitle);
        QVERIFY(!store.item(gone).has_value());
    }

    // Return and keypad Enter press the focused button outside a dialog, as
    // Space does: the toast's bare "Undo", a sign-in door, "Add a rule", a
    // toolbar button, and a push button of the editor.
    void returnPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("keypad");
        for (const bool keypad : {false, true}) {
            for (const char *button : {"Undo", "Continue with Google", "Add a rule", "New Task", "Send to"})
                QTest::addRow("%s, %s", button, keypad ? "keypad Enter" : "Return")
                    << QString::fromLatin1(button) << keypad;
        }
    }

    void returnPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(bool, keypad);
        const auto press = [keypad](QWidget *on) {
            tabInto(on);
            QTRY_COMPARE(QApplication::focusWidget(), on);
            if (keypad)
                QTest::keyClick(on, Qt::Key_Enter, Qt::KeypadModifier);
            else
                QTest::keyClick(on, Qt::Key_Return);
        };
        if (button == u"Continue with Google") {
            fixture.signedOutStore();
            build();
            QTRY_VERIFY(built->signedOutPage() && built->signedOutPage()->isVisible());
            auto *page = qobject_cast<TokenSetupView *>(built->signedOutPage());
            QVERIFY(page);
            const qsizetype launched = fixture.links.launched.size();
            press(page->googleButton());
            QTRY_COMPARE(fixture.links.launched.size(), launched + 1);
            QVERIFY(fixture.links.launched.last().query().contains(u"provider=google"_s));
            return;
        }
        Store &store = fixture.signedInStore();
        build();
        const QString milk = itemNamed(store, u"Buy milk"_s)->id();
        if (button == u"Undo") {
            built->deleteWithUndo(*store.item(milk));
            QTRY_VERIFY(!store.item(milk).has_value());
            QAbstractButton *undo = built->overlays()->toast()->undoButton();
            QTRY_VERIFY(undo->isVisible());
            press(undo);
            QTRY_VERIFY(store.item(milk).has_value());
            QTRY_VERIFY(!undo->isVisible());
            QTRY_VERIFY2(QApplication::focusWidget() == list(), qPrintable(describe(QApplication::focusWidget())));
        } else if (button == u"Add a rule") {
            fixture.router->setScreen(PaneScreen::Rules);
            RulesView *rules = nullptr;
            QTRY_VERIFY((rules = built->findChild<RulesView *>()) && rules->isVisible());
            QAbstractButton *add = rules->addButton()->isVisible() ? rules->addButton() : rules->emptyAddButton();
            QTRY_VERIFY(add->isVisible() && add->isEnabled());
            QVERIFY(!rules->isAdding());
            press(add);
            QTRY_VERIFY(rules->isAdding());
        } else if (button == u"New Task") {
            QToolBar *toolbar = built->findChild<QToolBar *>(u"mainToolbar"_s);
            auto *newTask = toolbar->widgetForAction(toolbar->findChild<QAction *>(u"newTask"_s));
            QVERIFY(newTask);
            QVERIFY(!built->state().draftOpen());
            press(newTask);
            QTRY_VERIFY(built->state().draftOpen());
        } else {
            fixture.service->people().seedPerson(u"Ana"_s, true, u"2026-12-01T09:00:00Z"_s);
            store.listView().setSelection(milk);
            QTRY_VERIFY(column().itemDetail());
            auto *sendTo = column().itemDetail()->findChild<QPushButton *>(u"sendTo"_s);
            QVERIFY(sendTo);
            QTRY_VERIFY(sendTo->isVisible() && sendTo->isEnabled());
            const QString title = store.item(milk)->title;
            press(sendTo);
            QTRY_VERIFY([&] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (qobject_cast<SendTaskPopover *>(top) && top->isVisible())
                        return true;
                return built->findChild<SendTaskPopover *>() && built->findChild<SendTaskPopover *>()->isVisible();
            }());
            // Pressed, the button is no Save: the item is as it was.
            QCOMPARE(store.item(milk)->title, title);
        }
    }

    // Return on a row takes the keyboard into its editor, from beside a side
    // pane too; Delete on a row asks first, and only the question's Delete deletes.
    void listRowsAnswerReturnAndDelete_data()
    {
        QTest::addColumn<bool>("paneShown");
        QTest::addRow("the editor beside the list") << false;
        QTest::addRow("a side pane beside the list") << true;
    }

    void listRowsAnswerReturnAndDelete()
    {
        QFETCH(bool, paneShown);
        Store &store = fixture.signedInStore();
        build();
        const QString milk = itemNamed(store, u"Buy milk"_s)->id();
        store.listView().setSelection(milk);
        if (paneShown) {
            fixture.router->setScreen(PaneScreen::People);
            QTRY_VERIFY(column().pane());
            QVERIFY(!column().itemDetail());
        }
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QTest::keyClick(rows, Qt::Key_Return);
        QTRY_VERIFY(column().itemDetail());
        auto *title = column().itemDetail()->findChild<PlainTextField *>(u"title"_s);
        QTRY_VERIFY2(QApplication::focusWidget() == title, qPrintable(describe(QApplication::focusWidget())));
        QCOMPARE(title->toPlainText(), store.item(milk)->title);
        QVERIFY(built->testAttribute(Qt::WA_KeyboardFocusChange));

        const auto softDeletes = [this] {
            qsizetype sent = 0;
            for (const RecordedRequest &request : fixture.service->requests())
                sent += request.procedure() == u"softDelete" ? 1 : 0;
            return sent;
        };
        const auto ask = [&]() -> QPointer<AlertDialog> {
            if (!becameActive(built))
                return nullptr;
            tabInto(rows);
            if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == rows; }, patienceMs))
                return nullptr;
            QTest::keyClick(rows, Qt::Key_Delete);
            AlertDialog *dialog = nullptr;
            (void)QTest::qWaitFor(
                [&] {
                    dialog = built->findChild<AlertDialog *>();
                    return dialog && dialog->isVisible() && QApplication::activeWindow() == dialog;
                },
                patienceMs);
            return dialog;
        };
        // Kept by Return as it opens, then by Escape: nothing deleted, the keyboard on the list.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            QPointer<AlertDialog> dialog = ask();
            QVERIFY(dialog);
            QCOMPARE(dialog->title(), u"Delete this task?"_s);
            QVERIFY(!destructive(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), key);
            QTRY_VERIFY(!dialog || !dialog->isVisible());
            QVERIFY(activated(built));
            QTRY_VERIFY2(QApplication::focusWidget() == rows, qPrintable(describe(QApplication::focusWidget())));
        }
        // The row menu's Delete (Shift+F10) asks the same question, Keep its default.
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QTest::keyClick(rows, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = openMenu()) != nullptr);
        QAction *remove = menu->actions().constLast();
        QCOMPARE(remove->text(), u"Delete"_s);
        menu->setActiveAction(remove);
        QTest::keyClick(menu, Qt::Key_Return);
        QPointer<AlertDialog> asked;
        QTRY_VERIFY((asked = built->findChild<AlertDialog *>()) && asked->isVisible() &&
                    QApplication::activeWindow() == asked);
        QCOMPARE(asked->title(), u"Delete this task?"_s);
        QVERIFY(!destructive(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!asked || !asked->isVisible());
        QTRY_VERIFY(windowSettled(fixture, *built));
        QVERIFY(store.item(milk).has_value());
        QCOMPARE(softDeletes(), 0);

        // The question's Delete deletes the row's task, with the offer to undo it.
        QPointer<AlertDialog> dialog = ask();
        QVERIFY(dialog);
        auto *confirm = dialog->findChild<QPushButton *>(u"confirmDelete"_s);
        tabInto(confirm);
        QTRY_COMPARE(QApplication::focusWidget(), confirm);
        QTest::keyClick(confirm, Qt::Key_Space);
        QTRY_VERIFY(!store.item(milk).has_value());
        QTRY_COMPARE(softDeletes(), 1);
        QTRY_VERIFY(built->overlays()->toast()->undoButton()->isVisible());
        QVERIFY(activated(built));
        QTRY_VERIFY2(QApplication::focusWidget() == rows, qPrintable(describe(QApplication::focusWidget())));
    }
    // A tick that takes the selected row off the list (done items hidden)
    // leaves the keyboard on the row that took its place, by Space, by the
    // row menu and by the editor's button; the last row hands it to the row
    // above. Shown done items keep the ticked row chosen, and a tick the
    // service refuses brings the row back without moving the keyboard again.
    void aTickLeavesTheKeyboardWhereTheRowWas_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("last");
        QTest::addColumn<bool>("hideDone");
        QTest::addColumn<bool>("refused");
        QTest::newRow("Space, a middle row") << u"space"_s << false << true << false;
        QTest::newRow("Space, the last row") << u"space"_s << true << true << false;
        QTest::newRow("row menu") << u"menu"_s << false << true << false;
        QTest::newRow("editor's button") << u"editor"_s << false << true << false;
        QTest::newRow("done items shown") << u"space"_s << false << false << false;
        QTest::newRow("refused") << u"space"_s << false << true << true;
    }

    void aTickLeavesTheKeyboardWhereTheRowWas()
    {
        QFETCH(QString, how);
        QFETCH(bool, last);
        QFETCH(bool, hideDone);
        QFETCH(bool, refused);
        for (const char16_t *title : {u"Pay rent", u"Water plants", u"Renew passport"})
            fixture.service->list().seedItem({{u"title"_s, QString::fromUtf16(title)}});
        Store &store = fixture.signedInStore();
        finish(store.setHideDone(hideDone));
        build();
        ItemListColumn *listColumn = built->findChild<ItemListColumn *>();
        // The entries as drawn, top to bottom.
        const auto entries = [listColumn] {
            QStringList ids;
            for (int row = 0; row < listColumn->model()->rowCount(); ++row)
                if (const ListRow &shown = listColumn->model()->row(row); shown.item)
                    ids << shown.item->id();
            return ids;
        };
        const QStringList before = entries();
        QVERIFY(before.size() >= 5);
        const qsizetype at = last ? before.size() - 1 : 2;
        const QString ticked = before.at(at);
        const QString expected = !hideDone ? ticked : last ? before.at(at - 1) : before.at(at + 1);
        store.listView().setSelection(ticked);
        QAbstractItemView *rows = list();
        tabInto(rows);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QTRY_COMPARE(listColumn->model()->row(rows->currentIndex().row()).key(), ticked);
        if (refused)
            fixture.service->scriptProcedure(
                u"setItemStatus"_s, StandInScript::respond(StandInReply::error(500, u"boom"_s)).once());

        if (how == u"space") {
            QTest::keyClick(rows, Qt::Key_Space);
        } else if (how == u"menu") {
            QTest::keyClick(rows, Qt::Key_F10, Qt::ShiftModifier);
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = openMenu()) != nullptr);
            QAction *done = menu->actions().constFirst();
            QCOMPARE(done->text(), u"Mark as done"_s);
            menu->setActiveAction(done);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(rows, Qt::Key_Return);
            QTRY_VERIFY(column().itemDetail());
            auto *button = column().itemDetail()->findChild<QPushButton *>(u"toggleDone"_s);
            QVERIFY(button);
            tabInto(button);
            QTRY_COMPARE(QApplication::focusWidget(), button);
            QTest::keyClick(button, Qt::Key_Space);
        }
        QTRY_VERIFY(store.item(ticked)->isDone() || refused);
        QTRY_COMPARE(store.listView().selection(), std::optional(expected));
        QVERIFY(requestsSettled(fixture));
        QTRY_VERIFY(windowSettled(fixture, *built));
        QCOMPARE(store.listView().selection(), std::optional(expected));
        QTRY_COMPARE(listColumn->model()->row(rows->currentIndex().row()).key(), expected);
        // (A refusal's alert takes the keyboard for itself.)
        if (how == u"space" && !refused)
            QTRY_COMPARE(QApplication::focusWidget(), rows);
        if (refused) {
            // Back on the list, the row stays where the keyboard is not.
            QTRY_VERIFY(!store.item(ticked)->isDone());
            QTRY_COMPARE(entries(), before);
            QCOMPARE(store.listView().selection(), std::optional(expected));
        }
    }
};

ORVELLA_TEST_MAIN(TestKeyboardList)
#include "tst_keyboardlist.moc"
