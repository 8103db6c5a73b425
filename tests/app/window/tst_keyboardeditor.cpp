// The item editor and the new-task form worked with the keyboard alone: Return
// saves or adds, the delete confirmation, text fields that show the keyboard
// and the due day as one stop.

#include "app/context/alertdialog.h"
#include "windowactivation.h"
#include "app/editing/draftpane.h"
#include "app/editing/itemdetail.h"
#include "app/editing/linkseditor.h"
#include "app/editing/plaintextfield.h"
#include "app/window/list/searchrow.h"
#include "keyboardtesting.h"
#include "kit/pickers/duedaterow.h"
#include "kit/theme/palette.h"
#include "testenvironment.h"

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestKeyboardEditor : public QObject, protected KeyboardTesting
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useEdgeStyle(); }
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { closeWindow(); }

    // The editor's Save is its default: Return (or keypad Enter) from any of
    // its controls saves, except where a control keeps Return for itself:
    // the note's new line, the link row's own Add. Nothing while Save is off.
    void returnSavesTheEditor()
    {
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        store.listView().setSelection(id);
        QTRY_VERIFY(column().itemDetail());
        ItemDetail *detail = column().itemDetail();
        auto *title = detail->findChild<PlainTextField *>(u"title"_s);
        auto *links = detail->findChild<LinksEditor *>();
        auto *save = detail->findChild<QPushButton *>(u"save"_s);
        PlainTextField *note = nullptr;
        for (PlainTextField *field : detail->findChildren<PlainTextField *>())
            if (field != title)
                note = field;
        QVERIFY(title && links && save && note);
        const auto retitle = [&](const QString &text) {
            tabInto(title);
            title->selectAll();
            if (text.isEmpty())
                QTest::keyClick(title, Qt::Key_Delete);
            else
                QTest::keyClicks(title, text);
            QTRY_COMPARE(title->toPlainText(), text);
        };
        const auto savedTitle = [&store, &id] {
            return store.item(id)->title;
        };

        retitle(u"Buy oat milk"_s);
        QList<QWidget *> stops;
        // A focused button other than Save takes Return for itself, as Space.
        const auto ownButton = [&save](QWidget *stop) {
            return qobject_cast<QAbstractButton *>(stop) && !qobject_cast<QCheckBox *>(stop) &&
                !qobject_cast<QRadioButton *>(stop) && stop != save;
        };
        for (QWidget *stop : tabStops(built))
            if (detail->isAncestorOf(stop) && stop != note && !links->isAncestorOf(stop) && !ownButton(stop))
                stops << stop;
        QVERIFY(stops.size() >= 4);
        QVERIFY(stops.contains(save));
        // The first save is slow to be served: the later ones must not overtake it.
        fixture.service->scriptProcedure(u"updateItem"_s, StandInScript::delayBy(std::chrono::milliseconds(300)).once());
        int round = 0;
        for (QWidget *stop : std::as_const(stops)) {
            const QString text = u"Buy milk, take %1"_s.arg(++round);
            retitle(text);
            QTRY_VERIFY(save->isVisible() && save->isEnabled());
            tabInto(stop);
            QTRY_COMPARE(QApplication::focusWidget(), stop);
            if (round % 2)
                QTest::keyClick(stop, Qt::Key_Return);
            else
                QTest::keyClick(stop, Qt::Key_Enter, Qt::KeypadModifier);
            QTRY_VERIFY2(savedTitle() == text, qPrintable(u"Return did not save from "_s + describe(stop)));
            // As after a press of Save, the keyboard is back on the list's row.
            QTRY_VERIFY2(QApplication::focusWidget() == list(),
                         qPrintable(u"after Return in "_s + describe(stop) + u" focus is on "_s +
                                    describe(QApplication::focusWidget())));
        }
        QVERIFY(store.item(id).has_value());
        const QString last = u"Buy milk, take %1"_s.arg(round);
        QTRY_COMPARE(fixture.service->list().findItem(id)->value(u"title"_s).toString(), last);
        QTRY_COMPARE(savedTitle(), last);

        // Save disabled: Return anywhere leaves the item as it is.
        const QString kept = savedTitle();
        retitle(QString());
        QTRY_VERIFY(!save->isEnabled());
        auto *who = detail->findChild<QLineEdit *>(u"who"_s);
        for (QWidget *stop : {static_cast<QWidget *>(title), static_cast<QWidget *>(who)}) {
            if (!stop)
                continue;
            tabInto(stop);
            QTest::keyClick(stop, Qt::Key_Return);
        }
        QTRY_VERIFY(windowSettled(fixture, *built));
        QCOMPARE(savedTitle(), kept);

        // In the note Return is a line break and saves nothing.
        retitle(u"Buy milk at noon"_s);
        tabInto(note);
        QTest::keyClicks(note, u"one"_s);
        QTest::keyClick(note, Qt::Key_Return);
        QTest::keyClick(note, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(note, u"two"_s);
        QCOMPARE(note->toPlainText(), u"one\n\ntwo"_s);
        QTRY_VERIFY(windowSettled(fixture, *built));
        QCOMPARE(savedTitle(), kept);

        // In the link row Return adds the typed link to the editor's copy, and saves nothing.
        auto *label = links->findChild<QLineEdit *>(u"linkLabel"_s);
        auto *address = links->findChild<QLineEdit *>(u"linkAddress"_s);
        auto *addLink = links->findChild<QPushButton *>(u"addLink"_s);
        QWidget *from[] = {address, label, addLink};
        for (int i = 0; i < 3; ++i) {
            tabInto(label);
            QTest::keyClicks(label, u"Shop %1"_s.arg(i));
            tabInto(address);
            QTest::keyClicks(address, u"https://shop%1.example.com"_s.arg(i));
            tabInto(from[i]);
            QTest::keyClick(from[i], Qt::Key_Return);
            QTRY_COMPARE(links->links().size(), i + 1);
            QVERIFY(address->text().isEmpty());
        }
        QTRY_VERIFY(windowSettled(fixture, *built));
        QCOMPARE(savedTitle(), kept);
        QVERIFY(store.item(id)->links.isEmpty());
    }

    // The new-task form's Add is its default in the same way; with no title
    // Return adds nothing, and in the note it is a line break.
    void returnAddsFromTheForm()
    {
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        const auto openForm = [&]() -> DraftPane * {
            if (!column().draftPane())
                built->toolbar()->newTask();
            if (!QTest::qWaitFor([&] { return column().draftPane() && column().draftPane()->isVisible(); },
                                 patienceMs))
                return nullptr;
            return column().draftPane();
        };
        // A focused button other than Add takes Return for itself, as Space.
        const auto stopsOf = [this](DraftPane *form) {
            QList<QWidget *> stops;
            auto *note = form->findChild<PlainTextField *>(u"note"_s);
            auto *add = form->findChild<QPushButton *>(u"add"_s);
            for (QWidget *stop : tabStops(built)) {
                const bool ownButton = qobject_cast<QAbstractButton *>(stop) && !qobject_cast<QCheckBox *>(stop) &&
                    !qobject_cast<QRadioButton *>(stop) && stop != add;
                if (form->isAncestorOf(stop) && stop != note && !ownButton)
                    stops << stop;
            }
            return stops;
        };
        DraftPane *form = openForm();
        QVERIFY(form);
        const qsizetype count = stopsOf(form).size();
        QVERIFY(count >= 3);
        for (qsizetype i = 0; i < count; ++i) {
            QVERIFY((form = openForm()));
            auto *title = form->findChild<PlainTextField *>(u"title"_s);
            const QString text = u"Call the plumber, take %1"_s.arg(i);
            tabInto(title);
            QTest::keyClicks(title, text);
            QWidget *stop = stopsOf(form).value(i);
            QVERIFY(stop);
            tabInto(stop);
            QTRY_COMPARE(QApplication::focusWidget(), stop);
            // The form goes once it has added.
            const QString where = describe(stop);
            if (i % 2)
                QTest::keyClick(stop, Qt::Key_Enter, Qt::KeypadModifier);
            else
                QTest::keyClick(stop, Qt::Key_Return);
            QTRY_VERIFY2(itemNamed(store, text).has_value(),
                         qPrintable(u"Return did not add from "_s + where));
            QTRY_VERIFY(!built->state().draftOpen());
        }

        QVERIFY((form = openForm()));
        auto *add = form->findChild<QPushButton *>(u"add"_s);
        auto *note = form->findChild<PlainTextField *>(u"note"_s);
        QVERIFY(!add->isEnabled());
        const auto adds = [this] {
            qsizetype sent = 0;
            for (const RecordedRequest &request : fixture.service->requests())
                sent += request.procedure() == u"addItem" ? 1 : 0;
            return sent;
        };
        const qsizetype added = adds();
        QVERIFY(added >= count);
        for (QWidget *stop : stopsOf(form)) {
            tabInto(stop);
            QTest::keyClick(stop, Qt::Key_Return);
        }
        tabInto(note);
        QTest::keyClicks(note, u"first"_s);
        QTest::keyClick(note, Qt::Key_Return);
        QTest::keyClicks(note, u"second"_s);
        QCOMPARE(note->toPlainText(), u"first\nsecond"_s);
        QTRY_VERIFY(windowSettled(fixture, *built));
        QCOMPARE(column().draftPane(), form);
        QCOMPARE(adds(), added);
    }

    // The program's confirmation, from the keyboard: Return as it opens
    // presses its default (Keep), Escape closes it, and neither deletes.
    void theConfirmationByKeyboard()
    {
        Store &store = fixture.signedInStore();
        build();
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        store.listView().setSelection(id);
        QTRY_VERIFY(column().itemDetail());
        auto *remove = column().itemDetail()->findChild<QPushButton *>(u"delete"_s);
        QVERIFY(remove);
        const auto open = [&]() -> QPointer<AlertDialog> {
            if (!becameActive(built))
                return nullptr;
            tabInto(remove);
            QTest::keyClick(remove, Qt::Key_Space);
            AlertDialog *dialog = nullptr;
            const bool shown = QTest::qWaitFor(
                [&] {
                    dialog = column().itemDetail()->findChild<AlertDialog *>();
                    return dialog && dialog->isVisible() && QApplication::activeWindow() == dialog;
                },
                patienceMs);
            return shown ? dialog : nullptr;
        };
        const std::pair<Qt::Key, Qt::KeyboardModifiers> defaults[] = {{Qt::Key_Return, Qt::NoModifier},
                                                                      {Qt::Key_Enter, Qt::KeypadModifier}};
        for (const auto &[key, modifiers] : defaults) {
            QPointer<AlertDialog> dialog = open();
            QVERIFY(dialog);
            QVERIFY(!destructive(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            QTRY_VERIFY(!dialog || !dialog->isVisible());
            // Kept: the keyboard is on the list's row, not back on Delete.
            QVERIFY(activated(built));
            QTRY_VERIFY2(QApplication::focusWidget() == list(), qPrintable(describe(QApplication::focusWidget())));
        }
        QPointer<AlertDialog> dialog = open();
        QVERIFY(dialog);
        walkScreen(dialog, "the confirmation");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QVERIFY(activated(built));
        QTRY_VERIFY2(QApplication::focusWidget() == list(), qPrintable(describe(QApplication::focusWidget())));
        QTRY_VERIFY(windowSettled(fixture, *built));
        QVERIFY(store.item(id).has_value());
        for (const RecordedRequest &request : fixture.service->requests())
            QVERIFY(request.procedure() != u"deleteItem"_s);

        // Deleted: the window takes the keyboard back on the list, not on the
        // Today/All picker where the next arrow key would change the list.
        QVERIFY((dialog = open()));
        auto *confirm = dialog->findChild<QPushButton *>(u"confirmDelete"_s);
        QVERIFY(confirm);
        tabInto(confirm);
        QTRY_COMPARE(QApplication::focusWidget(), confirm);
        QTest::keyClick(confirm, Qt::Key_Space);
        QTRY_VERIFY(!store.item(id).has_value());
        QVERIFY(activated(built));
        QTRY_VERIFY2(QApplication::focusWidget() == list(),
                     qPrintable(describe(QApplication::focusWidget())));
    }

    // A text field with the keyboard is marked as the other controls are: a
    // 2-px accent line the width of the field, in both schemes.
    void textFieldsShowTheKeyboard_data() { addSchemeRows(); }

    void textFieldsShowTheKeyboard()
    {
        QFETCH(ColorScheme, scheme);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(scheme);
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        const auto expectMark = [this](QWidget *field) {
            QVERIFY(field);
            QTRY_VERIFY(field->isVisible());
            tabInto(field);
            QTRY_COMPARE(QApplication::focusWidget(), field);
            QWidget *around = field->parentWidget();
            const QRect area = field->geometry().adjusted(-3, -3, 3, 3);
            const QImage focused = around->grab(area).toImage();
            field->clearFocus();
            const QImage plain = around->grab(area).toImage();
            keepPicture(focused, u"field-focus-"_s + field->objectName());
            // More than the caret: a line along the field.
            const int strong = strongPixels(plain, focused);
            QVERIFY2(strong >= field->width(), qPrintable(u"no mark on "_s + describe(field) + u": "_s +
                                                          QString::number(strong) + u" pixels"_s));
        };
        auto *listColumn = built->findChild<ItemListColumn *>();
        expectMark(listColumn->quickAddRow()->titleField());
        expectMark(listColumn->searchRow()->searchField());
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        QTRY_VERIFY(column().itemDetail());
        expectMark(column().itemDetail()->findChild<PlainTextField *>(u"title"_s));
        expectMark(column().itemDetail()->findChild<QLineEdit *>(u"who"_s));
        built->toolbar()->newTask();
        QTRY_VERIFY(column().draftPane() && column().draftPane()->isVisible());
        expectMark(column().draftPane()->findChild<PlainTextField *>(u"title"_s));
        expectMark(column().draftPane()->findChild<QLineEdit *>(u"who"_s));
    }

    // The due day is one Tab stop in the editor and the form: Tab and
    // Shift+Tab leave it from any part, Left, Right and Space (the gap
    // between parts) move between parts and never out of it.
    void theDueDayIsOneStop_data()
    {
        QTest::addColumn<bool>("form");
        QTest::addRow("the editor") << false;
        QTest::addRow("the new-task form") << true;
    }

    void theDueDayIsOneStop()
    {
        QFETCH(bool, form);
        Store &store = fixture.signedInStore();
        build(QSize(1440, 900));
        QWidget *screen = nullptr;
        if (form) {
            built->toolbar()->newTask();
            QTRY_VERIFY(column().draftPane() && column().draftPane()->isVisible());
            screen = column().draftPane();
        } else {
            store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
            QTRY_VERIFY(column().itemDetail());
            screen = column().itemDetail();
        }
        auto *picker = screen->findChild<QDateEdit *>();
        QVERIFY(picker);
        // A day set: the form's switch, the editor's "Set a date…".
        if (form)
            screen->findChild<DueDateRow *>()->findChild<QCheckBox *>()->click();
        else
            screen->findChild<QAbstractButton *>(u"setDue"_s)->click();
        QTRY_VERIFY(picker->isVisible());
        QVERIFY(picker->sectionCount() >= 3);
        tabInto(picker);
        QTRY_COMPARE(QApplication::focusWidget(), picker);
        picker->setCurrentSectionIndex(0);
        QTest::keyClick(picker, Qt::Key_Right);
        QCOMPARE(picker->currentSectionIndex(), 1);
        const QDate before = picker->date();
        QTest::keyClick(picker, Qt::Key_Up);
        QVERIFY(picker->date() != before);
        QTest::keyClick(picker, Qt::Key_Left);
        QCOMPARE(picker->currentSectionIndex(), 0);
        QTest::keyClick(picker, Qt::Key_Left);
        QCOMPARE(picker->currentSectionIndex(), 0);
        const QDate stepped = picker->date();
        for (int part = 1; part <= picker->sectionCount(); ++part) {
            QTest::keyClick(picker, Qt::Key_Space);
            QCOMPARE(QApplication::focusWidget(), picker);
            QCOMPARE(picker->currentSectionIndex(), std::min(part, picker->sectionCount() - 1));
        }
        QCOMPARE(picker->date(), stepped);
        // From the first part, as from the middle one, one Tab leaves.
        for (const int part : {0, 1}) {
            tabInto(picker);
            QTRY_COMPARE(QApplication::focusWidget(), picker);
            picker->setCurrentSectionIndex(part);
            QTest::keyClick(picker, Qt::Key_Tab);
            QVERIFY2(QApplication::focusWidget() != picker, qPrintable(describe(QApplication::focusWidget())));
            QWidget *after = QApplication::focusWidget();
            QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), picker);
            picker->setCurrentSectionIndex(picker->sectionCount() - 1 - part);
            QTest::keyClick(picker, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(QApplication::focusWidget() != picker, qPrintable(describe(QApplication::focusWidget())));
        }
    }
};

ORVELLA_TEST_MAIN(TestKeyboardEditor)
#include "tst_keyboardeditor.moc"
