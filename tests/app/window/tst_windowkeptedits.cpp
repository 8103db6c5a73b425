// What the user typed into the editor is not lost without the user's say:
// a save the service refuses keeps it, a search or a filter that hides the
// task keeps it, every way of dropping it can be taken back from the undo
// toast, closing the window keeps it and quitting asks first. And the list's
// presses act on what they were aimed at: a clicked row stays under the
// pointer, a task added out of view is shown or said. All through the window
// the program builds.

#include "toolbartesting.h"
#include "windowactivation.h"
#include "app/context/alertdialog.h"
#include "app/editing/draftpane.h"
#include "app/editing/itemdetail.h"
#include "app/editing/plaintextfield.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/emptystateview.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/itemrowdelegate.h"
#include "app/window/list/listrows.h"
#include "app/window/list/quickaddrow.h"
#include "app/window/listsnapshot.h"
#include "app/window/overlayholder.h"
#include "app/window/undotoast.h"
#include "shownmainwindow.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QWindow>
#include <QToolButton>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

enum class Refusal { ServerError, BadRequestWithMessage };
enum class Hiding { SearchMatchingNothing, FlaggedFilter, SearchMatchingAnother };
enum class Discard { AnotherRowClicked, ArrowKeyOnTheList, EscapeInTheEditor, RevertPressed };
enum class TakeBack { UndoButton, ControlZ };
enum class Answer { Save, Discard, Cancel, Escape };
enum class RowPress { Tick, Unflag };

} // namespace

Q_DECLARE_METATYPE(Refusal)
Q_DECLARE_METATYPE(Hiding)
Q_DECLARE_METATYPE(Discard)
Q_DECLARE_METATYPE(TakeBack)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(RowPress)

class TestWindowKeptEdits : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

    MainWindow &build()
    {
        showMainWindow(fixture, snapshot, built);
        if (!becameActive(built))
            qFatal("the main window did not become active");
        return *built;
    }
    DetailColumn &column() { return *built->findChild<DetailColumn *>(); }
    ItemListView *list() { return built->findChild<ItemListColumn *>()->listView(); }
    ItemListModel *rows() { return built->findChild<ItemListColumn *>()->model(); }
    QRect rowRect(const QString &id) { return list()->visualRect(rows()->index(rows()->rowOf(id))); }
    UndoToast *toast() { return built->findChild<UndoToast *>(); }
    bool toastShows() { return toast()->isVisible() && toast()->undoButton()->isVisible(); }

    // The editor on `title`, chosen with a click on its row, with " today"
    // typed at the end of its title and a note typed, as a user does.
    ItemDetail *editing(Store &store, const QString &title)
    {
        const QString id = itemNamed(store, title)->id();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(id).center());
        ItemDetail *editor = nullptr;
        if (!QTest::qWaitFor([&] {
                editor = column().itemDetail();
                return editor && editor->isVisible() && editor->item() && editor->item()->id() == id;
            }))
            return nullptr;
        auto *titleField = editor->findChild<PlainTextField *>(u"title"_s);
        titleField->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(titleField, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(titleField, u" today"_s);
        auto *note = editor->findChild<PlainTextField *>(u"note"_s);
        note->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(note, u"Oat, not cow"_s);
        return editor;
    }
    static QString titleShown(const ItemDetail &editor)
    {
        return editor.findChild<PlainTextField *>(u"title"_s)->text();
    }
    static QString noteShown(const ItemDetail &editor)
    {
        return editor.findChild<PlainTextField *>(u"note"_s)->text();
    }
    static bool barShown(const ItemDetail &editor)
    {
        return editor.findChild<QPushButton *>(u"save"_s)->isVisibleTo(&editor);
    }
    QString onTheService(const QString &id, const QString &key) const
    {
        return fixture.service->list().item(id).value_or(QJsonObject()).value(key).toString();
    }
    // A point of `id`'s row where a click presses `area`.
    QPoint pointOf(const QString &id, ItemRowDelegate::Area area)
    {
        auto *delegate = built->findChild<ItemListColumn *>()->delegate();
        const QRect rect = rowRect(id);
        const ListRow &row = rows()->row(rows()->rowOf(id));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QPoint at(x, rect.center().y());
            if (delegate->areaAt(*list()->viewport(), row, QRectF(rect), QPointF(at)) == area)
                return at;
        }
        return {};
    }
    // The pointer leaves the list for the editor's column.
    void pointerOffTheList()
    {
        QWidget *away = &column();
        QTest::mouseMove(away, away->rect().center());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(list()->viewport(), &leave);
    }
    static QWidget *shownQuestion()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == u"unsavedEditQuestion"_s && top->isVisible())
                return top;
        return nullptr;
    }
    static AlertDialog *shownAlert()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *alert = qobject_cast<AlertDialog *>(top); alert && alert->isVisible())
                return alert;
        return nullptr;
    }

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        if (AlertDialog *alert = shownAlert())
            alert->reject();
        QVERIFY(requestsSettled(fixture));
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    // The service refuses the save: the store takes its copy back and says
    // why, and the editor still holds what was typed, the Save bar with it,
    // so that Save can be pressed again once the service takes it.
    void aRefusedSaveKeepsWhatWasTyped_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::newRow("a server error") << Refusal::ServerError;
        QTest::newRow("a bad request with a message") << Refusal::BadRequestWithMessage;
    }
    void aRefusedSaveKeepsWhatWasTyped()
    {
        QFETCH(Refusal, refusal);
        Store &store = fixture.signedInStore();
        build();
        ItemDetail *editor = editing(store, u"Buy milk"_s);
        QVERIFY(editor);
        const QString id = editor->item()->id();
        fixture.service->scriptProcedure(
            u"updateItem"_s,
            StandInScript::respond(refusal == Refusal::ServerError
                                       ? StandInReply::text(500, "boom")
                                       : StandInReply::error(400, u"The title is too long"_s)));
        QTest::mouseClick(editor->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
        QTRY_VERIFY(store.lastError().has_value());
        QVERIFY(requestsSettled(fixture));
        QTRY_VERIFY(shownAlert());
        QCOMPARE(store.item(id)->title, u"Buy milk"_s);
        QCOMPARE(onTheService(id, u"title"_s), u"Buy milk"_s);

        QCOMPARE(column().itemDetail(), editor);
        QCOMPARE(titleShown(*editor), u"Buy milk today"_s);
        QCOMPARE(noteShown(*editor), u"Oat, not cow"_s);
        QVERIFY(editor->isDirty());
        QVERIFY(barShown(*editor));

        // The road back: the alert read, Save again, and it stands.
        shownAlert()->accept();
        QTRY_VERIFY(!shownAlert());
        fixture.service->clearScripts();
        QTest::mouseClick(editor->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
        QTRY_COMPARE(onTheService(id, u"title"_s), u"Buy milk today"_s);
        QCOMPARE(onTheService(id, u"note"_s), u"Oat, not cow"_s);
        QTRY_VERIFY(!editor->isDirty());
        QVERIFY(!barShown(*editor));

        // Saved, the fields follow a change made elsewhere again.
        QVERIFY(requestsSettled(fixture));
        fixture.service->list().findItem(id)->insert(u"title"_s, u"Buy oat milk"_s);
        fixture.service->list().bump();
        finish(store.refresh());
        QCOMPARE(store.item(id)->title, u"Buy oat milk"_s);
        QCOMPARE(titleShown(*editor), u"Buy oat milk"_s);
        QVERIFY(!editor->isDirty());
    }

    // Hiding the edited task is not choosing another: the selection and the
    // editor stay on it with its edit, and the list shows it selected again
    // once it is in the list again. Without an edit, the selection moves on.
    void aTaskHiddenWhileEditedKeepsItsEdit_data()
    {
        QTest::addColumn<Hiding>("hiding");
        QTest::newRow("a search that matches nothing") << Hiding::SearchMatchingNothing;
        QTest::newRow("the flagged filter") << Hiding::FlaggedFilter;
        QTest::newRow("a search that matches another") << Hiding::SearchMatchingAnother;
    }
    void aTaskHiddenWhileEditedKeepsItsEdit()
    {
        QFETCH(Hiding, hiding);
        Store &store = fixture.signedInStore();
        if (hiding == Hiding::FlaggedFilter) {
            finish(store.setFlagged(*itemNamed(store, u"Call Ana"_s), true));
            fixture.service->clearRequests();
        }
        build();
        ItemDetail *editor = editing(store, u"Buy milk"_s);
        QVERIFY(editor);
        const QString id = editor->item()->id();
        const auto hide = [&] {
            switch (hiding) {
            case Hiding::SearchMatchingNothing:
                store.listView().setSearch(u"zzz"_s);
                break;
            case Hiding::FlaggedFilter:
                store.listView().setFlaggedFilter(true);
                break;
            case Hiding::SearchMatchingAnother:
                store.listView().setSearch(u"Ana"_s);
                break;
            }
        };
        const auto unhide = [&] {
            store.listView().setSearch(QString());
            store.listView().setFlaggedFilter(false);
        };
        hide();
        QTRY_COMPARE(rows()->rowOf(id), -1);
        // The reactions look at the list on the loop's next turn.
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(store.listView().selection(), std::optional(id));
        QCOMPARE(column().itemDetail(), editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->item()->id(), id);
        QCOMPARE(titleShown(*editor), u"Buy milk today"_s);
        QCOMPARE(noteShown(*editor), u"Oat, not cow"_s);
        QVERIFY(barShown(*editor));
        QVERIFY(list()->selectionModel()->selectedIndexes().isEmpty());

        unhide();
        QTRY_VERIFY(rows()->rowOf(id) >= 0);
        QVERIFY(windowSettled(fixture, *built));
        const QModelIndexList highlighted = list()->selectionModel()->selectedIndexes();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted.first().row(), rows()->rowOf(id));
        QCOMPARE(titleShown(*editor), u"Buy milk today"_s);
        QTest::mouseClick(editor->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
        QTRY_COMPARE(onTheService(id, u"title"_s), u"Buy milk today"_s);
        QTRY_VERIFY(!editor->isDirty());

        // With nothing unsaved, hiding the task moves the selection on.
        hide();
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(store.listView().selection() != std::optional(id));
    }

    // A link half typed in the add row is typing of the task too: a view
    // that hides the task keeps it selected, the link as typed, until the
    // view shows it again; emptied, the task is let go as any other.
    void aTaskHiddenWithAHalfTypedLinkKeepsIt()
    {
        Store &store = fixture.signedInStore();
        build();
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(id).center());
        QTRY_VERIFY(column().itemDetail() && column().itemDetail()->item() &&
                    column().itemDetail()->item()->id() == id);
        ItemDetail *editor = column().itemDetail();
        auto *address = editor->findChild<QLineEdit *>(u"linkAddress"_s);
        QVERIFY(address);
        address->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(address, u"https://shop.example"_s);
        QVERIFY(!editor->isDirty());

        store.listView().setSearch(u"zzz"_s);
        QTRY_COMPARE(rows()->rowOf(id), -1);
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(store.listView().selection(), std::optional(id));
        QCOMPARE(editor->item()->id(), id);
        QCOMPARE(address->text(), u"https://shop.example"_s);

        store.listView().setSearch(QString());
        QTRY_VERIFY(rows()->rowOf(id) >= 0);
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(editor->item()->id(), id);
        QCOMPARE(address->text(), u"https://shop.example"_s);

        address->clear();
        store.listView().setSearch(u"zzz"_s);
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(store.listView().selection() != std::optional(id));
    }

    // The empty list's "Clear filters" goes as the rows come back, and the
    // keyboard it held goes to the list. A row the keyboard comes to is not
    // a task chosen: the task the search hid comes back selected, its edit
    // on it, and the keyboard on its row. Sorted, the list has no heading
    // above its first task, which the keyboard could otherwise come to.
    void clearingFiltersFromTheEmptyListKeepsTheHiddenEdit_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::newRow("the list in groups") << false;
        QTest::newRow("the list sorted, no heading first") << true;
    }
    void clearingFiltersFromTheEmptyListKeepsTheHiddenEdit()
    {
        QFETCH(bool, sorted);
        Store &store = fixture.signedInStore();
        if (sorted) {
            store.listView().setSortField(SortField::Title);
            store.listView().setSortAscending(false);
        }
        build();
        ItemDetail *editor = editing(store, u"Buy milk"_s);
        QVERIFY(editor);
        const QString id = editor->item()->id();
        const QString other = itemNamed(store, u"Call Ana"_s)->id();
        store.listView().setSearch(u"zzz"_s);
        QTRY_COMPARE(rows()->rowCount(), 0);
        QPushButton *clear = list()->emptyState()->clearButton();
        QTRY_VERIFY(clear->isVisible());
        QTest::mouseClick(clear, Qt::LeftButton);
        QTRY_VERIFY(rows()->rowOf(id) >= 0);
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(bool(rows()->row(0).item), sorted);

        QCOMPARE(store.listView().selection(), std::optional(id));
        QCOMPARE(column().itemDetail(), editor);
        QCOMPARE(editor->item()->id(), id);
        QCOMPARE(titleShown(*editor), u"Buy milk today"_s);
        QCOMPARE(noteShown(*editor), u"Oat, not cow"_s);
        QVERIFY(barShown(*editor));
        QVERIFY(!toastShows());
        const QModelIndexList highlighted = list()->selectionModel()->selectedIndexes();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted.first().row(), rows()->rowOf(id));
        QCOMPARE(QApplication::focusWidget(), list());
        QCOMPARE(list()->currentIndex().row(), rows()->rowOf(id));

        // The road back: another row chosen by a click lets the edit go, with the offer to take it back.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(other).center());
        QTRY_COMPARE(editor->item()->id(), other);
        QTRY_VERIFY(toastShows());
        QCOMPARE(toast()->accessibleName(), u"Discarded your edit of \u201CBuy milk\u201D \u2014 Ctrl+Z to undo"_s);
    }

    // Each way of dropping an unsaved edit leaves it to be taken back: the
    // toast says it was discarded, and its Undo (or Ctrl+Z) puts the typed
    // values back on that task, with the Save bar.
    void aDiscardedEditCanBeTakenBack_data()
    {
        QTest::addColumn<Discard>("discard");
        QTest::addColumn<TakeBack>("takeBack");
        const std::pair<Discard, const char *> discards[] = {
            {Discard::AnotherRowClicked, "another row clicked"},
            {Discard::ArrowKeyOnTheList, "an arrow key on the list"},
            {Discard::EscapeInTheEditor, "Escape in the editor"},
            {Discard::RevertPressed, "Revert pressed"},
        };
        for (const auto &[discard, name] : discards) {
            QTest::addRow("%s, then Undo", name) << discard << TakeBack::UndoButton;
            QTest::addRow("%s, then Ctrl+Z", name) << discard << TakeBack::ControlZ;
        }
    }
    void aDiscardedEditCanBeTakenBack()
    {
        QFETCH(Discard, discard);
        QFETCH(TakeBack, takeBack);
        Store &store = fixture.signedInStore();
        build();
        ItemDetail *editor = editing(store, u"Buy milk"_s);
        QVERIFY(editor);
        const QString id = editor->item()->id();
        const QString other = itemNamed(store, u"Call Ana"_s)->id();
        QVERIFY(!toastShows());

        switch (discard) {
        case Discard::AnotherRowClicked:
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(other).center());
            QTRY_COMPARE(editor->item()->id(), other);
            break;
        case Discard::ArrowKeyOnTheList: {
            list()->setFocus(Qt::OtherFocusReason);
            const int from = rows()->rowOf(id);
            QTest::keyClick(list(), from + 1 < rows()->rowCount() ? Qt::Key_Down : Qt::Key_Up);
            QTRY_VERIFY(editor->item()->id() != id);
            break;
        }
        case Discard::EscapeInTheEditor: {
            auto *note = editor->findChild<PlainTextField *>(u"note"_s);
            QCOMPARE(QApplication::focusWidget(), note);
            QTest::keyClick(note, Qt::Key_Escape);
            break;
        }
        case Discard::RevertPressed:
            QTest::mouseClick(editor->findChild<QPushButton *>(u"revert"_s), Qt::LeftButton);
            break;
        }
        QVERIFY(!editor->isDirty());
        QVERIFY(!barShown(*editor));
        QTRY_VERIFY(toastShows());
        QCOMPARE(toast()->accessibleName(), u"Discarded your edit of \u201CBuy milk\u201D \u2014 Ctrl+Z to undo"_s);

        switch (takeBack) {
        case TakeBack::UndoButton:
            QTest::mouseClick(toast()->undoButton(), Qt::LeftButton);
            break;
        case TakeBack::ControlZ:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
            break;
        }
        QTRY_COMPARE(store.listView().selection(), std::optional(id));
        QCOMPARE(column().itemDetail(), editor);
        QCOMPARE(editor->item()->id(), id);
        QCOMPARE(titleShown(*editor), u"Buy milk today"_s);
        QCOMPARE(noteShown(*editor), u"Oat, not cow"_s);
        QVERIFY(editor->isDirty());
        QVERIFY(barShown(*editor));
        QTRY_VERIFY(!toastShows());
        QCOMPARE(onTheService(id, u"title"_s), u"Buy milk"_s);

        // And Save writes what came back.
        QTest::mouseClick(editor->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
        QTRY_COMPARE(onTheService(id, u"title"_s), u"Buy milk today"_s);
        QCOMPARE(onTheService(id, u"note"_s), u"Oat, not cow"_s);
    }

    // A link half typed in the add row is typed text too: choosing another
    // task lets it go with the rest of the edit, or alone, and the undo
    // offer puts it back as typed. Typed into again on that task, the add
    // row ends the offer, as any field of it does.
    void aHalfTypedLinkComesBackWithTheEdit_data()
    {
        QTest::addColumn<bool>("fieldsEdited");
        QTest::newRow("with the title and note typed") << true;
        QTest::newRow("the link alone") << false;
    }
    void aHalfTypedLinkComesBackWithTheEdit()
    {
        QFETCH(bool, fieldsEdited);
        Store &store = fixture.signedInStore();
        build();
        const QString id = itemNamed(store, u"Buy milk"_s)->id();
        const QString other = itemNamed(store, u"Call Ana"_s)->id();
        ItemDetail *editor = nullptr;
        if (fieldsEdited) {
            editor = editing(store, u"Buy milk"_s);
        } else {
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(id).center());
            QTRY_VERIFY(column().itemDetail() && column().itemDetail()->item() &&
                        column().itemDetail()->item()->id() == id);
            editor = column().itemDetail();
        }
        QVERIFY(editor);
        auto *label = editor->findChild<QLineEdit *>(u"linkLabel"_s);
        auto *address = editor->findChild<QLineEdit *>(u"linkAddress"_s);
        QVERIFY(label && address);
        label->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(label, u"Shop"_s);
        address->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(address, u"https://shop.exa"_s);

        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(other).center());
        QTRY_COMPARE(editor->item()->id(), other);
        QCOMPARE(label->text(), QString());
        QCOMPARE(address->text(), QString());
        QTRY_VERIFY(toastShows());
        QCOMPARE(toast()->accessibleName(), u"Discarded your edit of \u201CBuy milk\u201D \u2014 Ctrl+Z to undo"_s);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(editor->item()->id(), id);
        QCOMPARE(store.listView().selection(), std::optional(id));
        QCOMPARE(label->text(), u"Shop"_s);
        QCOMPARE(address->text(), u"https://shop.exa"_s);
        QCOMPARE(titleShown(*editor), fieldsEdited ? u"Buy milk today"_s : u"Buy milk"_s);
        QCOMPARE(editor->isDirty(), fieldsEdited);
        QCOMPARE(barShown(*editor), fieldsEdited);
        QTRY_VERIFY(!toastShows());

        // Dropped again and typed into again on its task: the offer ends, and what was typed since stays.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(other).center());
        QTRY_COMPARE(editor->item()->id(), other);
        QTRY_VERIFY(toastShows());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(id).center());
        QTRY_COMPARE(editor->item()->id(), id);
        address->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(address, u"https://market.example"_s);
        // Ctrl+Z off the fields, at once, finds no offer to take.
        list()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(editor->item()->id(), id);
        QCOMPARE(address->text(), u"https://market.example"_s);
        QCOMPARE(label->text(), QString());
    }

    // Nothing typed, nothing to take back: choosing another row offers no undo.
    // Typed again into the task whose edit was dropped, the offer to put
    // that edit back ends: taken, it would throw away what was typed since.
    // Typing into another task leaves it standing.
    void typingAgainEndsTheOfferOfADroppedEdit_data()
    {
        QTest::addColumn<bool>("sameTask");
        QTest::newRow("the same task") << true;
        QTest::newRow("another task") << false;
    }
    void typingAgainEndsTheOfferOfADroppedEdit()
    {
        QFETCH(bool, sameTask);
        Store &store = fixture.signedInStore();
        build();
        ItemDetail *editor = editing(store, u"Buy milk"_s);
        QVERIFY(editor);
        const QString id = editor->item()->id();
        auto *note = editor->findChild<PlainTextField *>(u"note"_s);
        QTest::keyClick(note, Qt::Key_Escape);
        QTRY_VERIFY(toastShows());
        if (!sameTask) {
            list()->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(list(), rows()->rowOf(id) + 1 < rows()->rowCount() ? Qt::Key_Down : Qt::Key_Up);
            QTRY_VERIFY(editor->item()->id() != id);
        }
        auto *title = editor->findChild<PlainTextField *>(u"title"_s);
        title->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(title, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(title, u" soon"_s);
        QVERIFY(titleShown(*editor).endsWith(u" soon"_s));
        if (sameTask) {
            // Ctrl+Z off the fields, at once, finds no offer to take.
            list()->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(windowSettled(fixture, *built));
            QCOMPARE(editor->item()->id(), id);
            QCOMPARE(titleShown(*editor), u"Buy milk soon"_s);
            QCOMPARE(noteShown(*editor), QString());
            return;
        }
        // Taken, it brings the dropped edit back on its task, and the one
        // typed since goes on an offer of its own.
        QVERIFY(toastShows());
        const QString other = editor->item()->id();
        QTest::mouseClick(toast()->undoButton(), Qt::LeftButton);
        QTRY_COMPARE(editor->item()->id(), id);
        QCOMPARE(titleShown(*editor), u"Buy milk today"_s);
        QTRY_VERIFY(toastShows());
        QTest::mouseClick(toast()->undoButton(), Qt::LeftButton);
        QTRY_COMPARE(editor->item()->id(), other);
        QVERIFY(titleShown(*editor).endsWith(u" soon"_s));
    }

    void aCleanEditorOffersNothing()
    {
        Store &store = fixture.signedInStore();
        build();
        const QString milk = itemNamed(store, u"Buy milk"_s)->id();
        const QString ana = itemNamed(store, u"Call Ana"_s)->id();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(milk).center());
        QTRY_VERIFY(column().itemDetail() && column().itemDetail()->item()->id() == milk);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(ana).center());
        QTRY_COMPARE(column().itemDetail()->item()->id(), ana);
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(!toastShows());
    }

    // With done tasks hidden, "Mark as done" shows the next task, and the
    // keyboard goes to the list's row. The second click of a double-click,
    // landing once the next task shows, presses nothing there, and leaves
    // the keyboard on the list, not on that task's "Mark as done", where the
    // next Space would tick a task never looked at.
    void aSecondClickOnMarkAsDoneLeavesTheKeyboardOnTheList()
    {
        fixture.service->list().setHideDone(true);
        Store &store = fixture.signedInStore();
        build();
        const QString first = itemNamed(store, u"Buy milk"_s)->id();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(first).center());
        QTRY_VERIFY(column().itemDetail() && column().itemDetail()->isVisible());
        ItemDetail *editor = column().itemDetail();
        auto *toggle = editor->findChild<QPushButton *>(u"toggleDone"_s);
        // However long the machine takes to show the next task, the two
        // clicks stay one double-click.
        const int interval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(600000);
        const auto restore = qScopeGuard([interval] { QApplication::setDoubleClickInterval(interval); });
        QWindow *window = built->windowHandle();
        const QPoint at = toggle->mapTo(built, toggle->rect().center());
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        QTRY_VERIFY(editor->item()->id() != first);
        QTRY_COMPARE(QApplication::focusWidget(), list());
        const QString next = editor->item()->id();
        QCOMPARE(built->childAt(at), toggle);

        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        QVERIFY(requestsSettled(fixture));
        QCOMPARE(QApplication::focusWidget(), list());
        QVERIFY(!toggle->hasFocus());
        QCOMPARE(editor->item()->id(), next);
        QVERIFY(!store.item(next)->isDone());
        int ticks = 0;
        for (const RecordedRequest &request : fixture.service->requestsTo(u"api/store"_s))
            ticks += request.procedure() == u"setItemStatus"_s ? 1 : 0;
        QCOMPARE(ticks, 1);
        // The next key acts on the list's row, the one the user sees chosen.
        QCOMPARE(list()->currentIndex().data(ItemListModel::KeyRole).toString(), next);
    }

    // New Task, or Ctrl+N, with the form open already takes the keyboard to
    // the form's title, wherever it was, rather than leaving it where the
    // next letters would act on something else.
    // "Mark as done" clicked while the window is still waiting to be made
    // active (the window manager's answer comes after the click): once it
    // is, the keyboard is on the list's row, not on the button that would
    // now act on the task shown next.
    void markAsDoneBeforeTheWindowIsActiveLeavesTheKeyboardOnTheList()
    {
        fixture.service->list().setHideDone(true);
        Store &store = fixture.signedInStore();
        build();
        const QString first = itemNamed(store, u"Buy milk"_s)->id();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(first).center());
        QTRY_VERIFY(column().itemDetail() && column().itemDetail()->isVisible());
        ItemDetail *editor = column().itemDetail();
        auto *toggle = editor->findChild<QPushButton *>(u"toggleDone"_s);
        QWidget other;
        other.resize(200, 100);
        other.show();
        QVERIFY(becameActive(&other));
        QVERIFY(!built->isActiveWindow());

        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        QTRY_VERIFY(editor->item()->id() != first);
        QVERIFY(requestsSettled(fixture));
        QVERIFY(store.item(first)->isDone());
        other.hide();
        QVERIFY(becameActive(built));
        QTRY_COMPARE(QApplication::focusWidget(), list());
        QCOMPARE(list()->currentIndex().data(ItemListModel::KeyRole).toString(), editor->item()->id());
    }

    void newTaskWithTheFormOpenTakesTheKeyboardToItsTitle_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("Ctrl+N from the list") << false;
        QTest::newRow("the toolbar's New Task, by keyboard") << true;
    }
    void newTaskWithTheFormOpenTakesTheKeyboardToItsTitle()
    {
        QFETCH(bool, byButton);
        fixture.signedInStore();
        build();
        QTest::keyClick(built, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(column().draftPane() && column().draftPane()->isVisible());
        DraftPane *form = column().draftPane();
        auto *title = form->findChild<QWidget *>(u"title"_s);
        QVERIFY(title);
        QTRY_COMPARE(QApplication::focusWidget(), title);
        QTest::keyClicks(title, u"Water the plants"_s);

        if (byButton) {
            auto *button = built->findChild<QToolButton *>(u"newTask"_s);
            if (!button) {
                for (QToolButton *candidate : built->findChildren<QToolButton *>())
                    if (candidate->defaultAction() && candidate->defaultAction()->objectName() == u"newTask"_s)
                        button = candidate;
            }
            QVERIFY(button);
            built->setAttribute(Qt::WA_KeyboardFocusChange);
            button->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), button);
            QTest::keyClick(button, Qt::Key_Space);
        } else {
            list()->setFocus(Qt::OtherFocusReason);
            QCOMPARE(QApplication::focusWidget(), list());
            QTest::keyClick(list(), Qt::Key_N, Qt::ControlModifier);
        }
        QTRY_COMPARE(QApplication::focusWidget(), title);
        QCOMPARE(column().draftPane(), form);
        // What was typed there stays, and the next letters go on from it.
        QTest::keyClick(title, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(title, u"!"_s);
        QCOMPARE(title->property("plainText").toString(), u"Water the plants!"_s);
    }

    // Quitting (Ctrl+Q) with an unsaved edit asks first: Save sends the edit
    // and quits, Discard quits without it, Cancel (or Escape) stays with
    // the edit as it was. With nothing unsaved it quits at once.
    void quittingWithAnUnsavedEditAsksFirst_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("Save") << Answer::Save;
        QTest::newRow("Discard") << Answer::Discard;
        QTest::newRow("Cancel") << Answer::Cancel;
        QTest::newRow("Escape") << Answer::Escape;
    }
    void quittingWithAnUnsavedEditAsksFirst()
    {
        QFETCH(Answer, answer);
        Store &store = fixture.signedInStore();
        build();
        int quits = 0;
        AppCommands commands;
        commands.quit = [&quits] { ++quits; };
        built->setCommands(std::move(commands));
        ItemDetail *editor = editing(store, u"Buy milk"_s);
        QVERIFY(editor);
        const QString id = editor->item()->id();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(shownQuestion());
        QCOMPARE(quits, 0);
        QWidget *question = shownQuestion();
        QCOMPARE(question->findChild<QLabel *>(u"title"_s)->text(),
                 u"Save your edit of \u201CBuy milk\u201D before quitting?"_s);
        QCOMPARE(question->findChild<QLabel *>(u"message"_s)->text(), u"What you typed has not been saved."_s);
        // A second Ctrl+Q finds the same question.
        QTest::keyClick(question, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(shownQuestion(), question);
        QCOMPARE(quits, 0);
        switch (answer) {
        case Answer::Save:
            QTest::mouseClick(question->findChild<QPushButton *>(u"saveAndLeave"_s), Qt::LeftButton);
            break;
        case Answer::Discard:
            QTest::mouseClick(question->findChild<QPushButton *>(u"discardAndLeave"_s), Qt::LeftButton);
            break;
        case Answer::Cancel:
            QTest::mouseClick(question->findChild<QPushButton *>(u"stay"_s), Qt::LeftButton);
            break;
        case Answer::Escape:
            QTest::keyClick(question, Qt::Key_Escape);
            break;
        }
        QTRY_VERIFY(!shownQuestion());
        const bool leaves = answer == Answer::Save || answer == Answer::Discard;
        QCOMPARE(quits, leaves ? 1 : 0);
        if (answer == Answer::Save)
            QTRY_COMPARE(onTheService(id, u"title"_s), u"Buy milk today"_s);
        QVERIFY(requestsSettled(fixture));
        if (answer == Answer::Discard)
            QCOMPARE(onTheService(id, u"title"_s), u"Buy milk"_s);
        if (leaves)
            return;
        QCOMPARE(titleShown(*editor), u"Buy milk today"_s);
        QCOMPARE(noteShown(*editor), u"Oat, not cow"_s);
        QVERIFY(barShown(*editor));
        // Saved, nothing is left to ask about: Ctrl+Q quits at once.
        QTest::mouseClick(editor->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
        QTRY_VERIFY(!editor->isDirty());
        QVERIFY(becameActive(built));
        QTest::keyClick(built, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(quits, 1);
        QVERIFY(!shownQuestion());
    }

    // Closed (to the tray) with an unsaved edit, the window keeps the
    // editor as it was; opened again, the edit is there to save. Closed
    // with nothing unsaved, it goes as before.
    void closingTheWindowKeepsTheEditor()
    {
        Store &store = fixture.signedInStore();
        build();
        ItemDetail *editor = editing(store, u"Buy milk"_s);
        QVERIFY(editor);
        const QPointer<ItemDetail> kept(editor);
        QVERIFY(built->close() == false || built);
        QTRY_VERIFY(!built->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(built);
        QVERIFY(kept);
        built->show();
        QVERIFY(QTest::qWaitForWindowExposed(built));
        QTRY_VERIFY(column().itemDetail() == editor && editor->isVisible());
        QCOMPARE(titleShown(*editor), u"Buy milk today"_s);
        QCOMPARE(noteShown(*editor), u"Oat, not cow"_s);
        QVERIFY(barShown(*editor));
        QTest::mouseClick(editor->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
        QTRY_VERIFY(!editor->isDirty());
        QVERIFY(requestsSettled(fixture));
        built->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!built);
    }

    // A row ticked (or, under the Flagged filter, unflagged) by a click
    // stays where it was while the pointer is over the list, so a second
    // click there lands on it again; it moves once the pointer has left and
    // the while after the click has passed, and not before both.
    void aClickedRowStaysUnderThePointer_data()
    {
        QTest::addColumn<RowPress>("press");
        QTest::newRow("a tick") << RowPress::Tick;
        QTest::newRow("an unflag under the Flagged filter") << RowPress::Unflag;
    }
    void aClickedRowStaysUnderThePointer()
    {
        QFETCH(RowPress, press);
        Store &store = fixture.signedInStore();
        if (press == RowPress::Unflag) {
            for (const QString &title : {u"Buy milk"_s, u"Call Ana"_s, u"Book flights"_s})
                finish(store.setFlagged(*itemNamed(store, title), true));
            store.listView().setFlaggedFilter(true);
        }
        fixture.service->clearRequests();
        build();
        auto *listColumn = built->findChild<ItemListColumn *>();
        listColumn->setRowHoldAfterClick(std::chrono::hours(1));
        QVERIFY(windowSettled(fixture, *built));
        // The top task, which its new state moves down or out of the list.
        int top = 0;
        while (top < rows()->rowCount() && !rows()->row(top).item)
            ++top;
        QVERIFY(top < rows()->rowCount());
        const QString first = rows()->row(top).key();
        const QString next = rows()->row(top + 1).key();
        const ItemRowDelegate::Area area =
            press == RowPress::Tick ? ItemRowDelegate::Area::Check : ItemRowDelegate::Area::Flag;
        const QPoint at = pointOf(first, area);
        QVERIFY(!at.isNull());
        const auto changed = [&] {
            return press == RowPress::Tick ? store.item(first)->isDone() : !store.item(first)->flagged;
        };

        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(changed());
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(rows()->rowOf(first), top);
        QCOMPARE(rows()->rowOf(next), top + 1);
        QVERIFY(listColumn->holdsRows());

        // The second click, a moment later, finds the same task.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!changed());
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(rows()->rowOf(first), top);
        const QString procedure = press == RowPress::Tick ? u"setItemStatus"_s : u"updateItem"_s;
        int calls = 0;
        for (const RecordedRequest &request : fixture.service->requestsTo(u"api/store"_s)) {
            if (request.procedure() == procedure) {
                ++calls;
                QCOMPARE(request.args().at(0).toString(), first);
            }
        }
        QCOMPARE(calls, 2);
        for (const QString &title : {u"Buy milk"_s, u"Call Ana"_s, u"Book flights"_s})
            QVERIFY(itemNamed(store, title)->id() == first || !(press == RowPress::Tick
                                                                   ? itemNamed(store, title)->isDone()
                                                                   : !itemNamed(store, title)->flagged));

        // Changed once more, then the pointer leaves: the while after the
        // click has not passed, so the row stays; once it has, it moves.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(changed());
        pointerOffTheList();
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(rows()->rowOf(first), top);
        listColumn->setRowHoldAfterClick(std::chrono::milliseconds(0));
        QTRY_VERIFY(!listColumn->holdsRows());
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(rows()->rowOf(first) != top);
        QCOMPARE(rows()->row(top).key(), next);
    }

    // Rows ticked one after another all stay where they were while the
    // pointer is over the list, whichever was ticked first, and the row
    // between them does not move either: a second click on each finds its
    // own task. Once the pointer has left and the while has passed, they
    // move to where their new state puts them.
    void everyClickedRowStaysWhileOthersAreHeld_data()
    {
        QTest::addColumn<bool>("lowerFirst");
        QTest::newRow("the lower row ticked first") << true;
        QTest::newRow("the upper row ticked first") << false;
    }
    void everyClickedRowStaysWhileOthersAreHeld()
    {
        QFETCH(bool, lowerFirst);
        Store &store = fixture.signedInStore();
        fixture.service->clearRequests();
        build();
        auto *listColumn = built->findChild<ItemListColumn *>();
        listColumn->setRowHoldAfterClick(std::chrono::hours(1));
        QVERIFY(windowSettled(fixture, *built));
        int top = 0;
        while (top < rows()->rowCount() && !rows()->row(top).item)
            ++top;
        QVERIFY(top + 2 < rows()->rowCount());
        for (int row = top; row <= top + 2; ++row)
            QVERIFY(rows()->row(row).item && !rows()->row(row).item->isDone());
        const QString upper = rows()->row(top).key();
        const QString lower = rows()->row(top + 1).key();
        const QString between = rows()->row(top + 2).key();
        const QPoint upperAt = pointOf(upper, ItemRowDelegate::Area::Check);
        const QPoint lowerAt = pointOf(lower, ItemRowDelegate::Area::Check);
        QVERIFY(!upperAt.isNull() && !lowerAt.isNull());
        const auto inPlace = [&] {
            return rows()->rowOf(upper) == top && rows()->rowOf(lower) == top + 1 &&
                rows()->rowOf(between) == top + 2;
        };

        QStringList expected = lowerFirst ? QStringList {lower, upper} : QStringList {upper, lower};
        for (const QString &id : std::as_const(expected)) {
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, id == upper ? upperAt : lowerAt);
            QTRY_VERIFY(store.item(id)->isDone());
            QVERIFY(windowSettled(fixture, *built));
            QVERIFY2(inPlace(), qPrintable(id));
        }
        // The second click on each, where it was.
        for (const QString &id : {lower, upper}) {
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, id == upper ? upperAt : lowerAt);
            QTRY_VERIFY(!store.item(id)->isDone());
            QVERIFY(windowSettled(fixture, *built));
            QVERIFY2(inPlace(), qPrintable(id));
            expected << id;
        }
        QStringList ticked;
        for (const RecordedRequest &request : fixture.service->requestsTo(u"api/store"_s))
            if (request.procedure() == u"setItemStatus")
                ticked << request.args().at(0).toString();
        QCOMPARE(ticked, expected);
        QVERIFY(!store.item(between)->isDone());

        // Ticked again, then let go: the done task leaves the top.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, upperAt);
        QTRY_VERIFY(store.item(upper)->isDone());
        pointerOffTheList();
        listColumn->setRowHoldAfterClick(std::chrono::milliseconds(0));
        QTRY_VERIFY(!listColumn->holdsRows());
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(rows()->rowOf(upper) != top);
        QCOMPARE(rows()->row(top).key(), lower);
        QCOMPARE(rows()->row(top + 1).key(), between);
    }

    // Rows changed by clicks one after another while they are held are
    // each repainted where they stand, built alone: every row keeps its
    // place and its shade, and the "Due Now" header counts the late tasks
    // left. Once let go, the rows are those the list would be built with
    // afresh, in their new order.
    void aHeldRowChangesAlone_data()
    {
        QTest::addColumn<RowPress>("press");
        QTest::newRow("ticks in the grouped list") << RowPress::Tick;
        QTest::newRow("unflags under the Flagged filter") << RowPress::Unflag;
    }
    void aHeldRowChangesAlone()
    {
        QFETCH(RowPress, press);
        for (int k = 0; k < 3; ++k)
            fixture.service->list().seedItem(
                {{u"title"_s, u"Late %1"_s.arg(k)}, {u"due"_s, u"2020-01-0%1"_s.arg(k + 1)}});
        for (int k = 0; k < 12; ++k)
            fixture.service->list().seedItem({{u"title"_s, u"Note %1"_s.arg(k)}, {u"section"_s, u"note"_s}});
        Store &store = fixture.signedInStore();
        store.listView().setShowAll(true);
        if (press == RowPress::Unflag) {
            const ItemList all = store.document().items;
            for (const Item &item : all)
                finish(store.setFlagged(item, true));
            store.listView().setFlaggedFilter(true);
        }
        build();
        auto *listColumn = built->findChild<ItemListColumn *>();
        listColumn->setRowHoldAfterClick(std::chrono::hours(1));
        QVERIFY(windowSettled(fixture, *built));
        const auto shown = [&] {
            QStringList keys;
            QList<bool> shades;
            for (const ListRow &row : rows()->rows()) {
                keys << row.key();
                shades << row.shaded;
            }
            return std::pair(keys, shades);
        };
        const auto lateCount = [&] {
            const ListRow &top = rows()->row(0);
            return top.kind == ListRow::Kind::DueHeader ? top.lateCount : -1;
        };
        const auto changed = [&](const QString &id) {
            return press == RowPress::Tick ? store.item(id)->isDone() : !store.item(id)->flagged;
        };
        // Two late tasks with one between them, each changed by a click on its row.
        QStringList pressed;
        for (int row = 0; row < rows()->rowCount() && pressed.size() < 3; ++row) {
            const ListRow &candidate = rows()->row(row);
            if (candidate.item && candidate.item->isOverdue(snapshot->figures().today))
                pressed << candidate.key();
        }
        QCOMPARE(pressed.size(), 3);
        pressed.removeAt(1);
        const auto before = shown();
        const int lateBefore = lateCount();
        QCOMPARE(lateBefore >= 0, press == RowPress::Tick);
        const auto click = [&](const QString &id) {
            const QPoint at = pointOf(id, press == RowPress::Tick ? ItemRowDelegate::Area::Check
                                                                  : ItemRowDelegate::Area::Flag);
            QVERIFY(!at.isNull());
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        };
        const auto rowsBuiltFor = [&](const QString &id, bool change, int late) {
            const qsizetype taken = rows()->rowsTaken();
            click(id);
            QTRY_COMPARE(changed(id), change);
            QVERIFY(windowSettled(fixture, *built));
            QVERIFY(shown() == before);
            QVERIFY(listColumn->holdsRows());
            QCOMPARE(rows()->row(rows()->rowOf(id)).item->isDone(), press == RowPress::Tick && change);
            if (press == RowPress::Tick)
                QCOMPARE(lateCount(), late);
            QCOMPARE(rows()->rowsTaken() - taken, 1);
        };
        rowsBuiltFor(pressed.at(1), true, lateBefore - 1);
        rowsBuiltFor(pressed.at(0), true, lateBefore - 2);
        // The lower one clicked again, where it still stands.
        rowsBuiltFor(pressed.at(1), false, lateBefore - 1);

        pointerOffTheList();
        listColumn->setRowHoldAfterClick(std::chrono::milliseconds(0));
        QTRY_VERIFY(!listColumn->holdsRows());
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(rows()->rows() == buildListRows(snapshot->figures()));
        QVERIFY(rows()->rowOf(pressed.at(1)) >= 0);
        if (press == RowPress::Tick) {
            QVERIFY(rows()->rowOf(pressed.at(0)) > before.first.indexOf(pressed.at(0)));
            QCOMPARE(lateCount(), lateBefore - 1);
        } else {
            QCOMPARE(rows()->rowOf(pressed.at(0)), -1);
        }
    }

    // Done tasks hidden and the list scrolled down: a tick on the chosen
    // task's row hides it from the list's choices, which go to the first task
    // shown, far above; the list stays where it is while the ticked row is
    // held, so the second click finds the ticked task where it was.
    void aTickDoesNotScrollTheListUnderThePointer()
    {
        for (int k = 0; k < 40; ++k)
            fixture.service->list().seedItem({{u"title"_s, u"Note %1"_s.arg(k)}, {u"section"_s, u"note"_s}});
        fixture.service->list().setHideDone(true);
        Store &store = fixture.signedInStore();
        store.listView().setShowAll(true);
        fixture.service->clearRequests();
        build();
        auto *listColumn = built->findChild<ItemListColumn *>();
        listColumn->setRowHoldAfterClick(std::chrono::hours(1));
        QVERIFY(windowSettled(fixture, *built));
        QScrollBar *scroll = list()->verticalScrollBar();
        scroll->setValue(scroll->value() + rowRect(itemNamed(store, u"Note 10"_s)->id()).top());
        QVERIFY(windowSettled(fixture, *built));
        // The chosen task, clicked, well inside the list's view.
        const int below = list()->indexAt(QPoint(1, list()->viewport()->height() / 2)).row();
        QVERIFY(rows()->row(below).item && !rows()->row(below).item->isDone());
        const QString ticked = rows()->row(below).key();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(ticked).center());
        QTRY_COMPARE(store.listView().selection(), std::optional(ticked));
        QVERIFY(windowSettled(fixture, *built));
        const int scrolled = scroll->value();
        QCOMPARE(rows()->rowOf(ticked), below);
        const QPoint at = pointOf(ticked, ItemRowDelegate::Area::Check);
        QVERIFY(!at.isNull() && list()->viewport()->rect().contains(rowRect(ticked)));
        QVERIFY(list()->visualRect(rows()->index(0)).bottom() < 0);

        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(store.item(ticked)->isDone());
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(scroll->value(), scrolled);
        QCOMPARE(list()->indexAt(at).row(), below);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
        QTRY_VERIFY(!store.item(ticked)->isDone());
        QVERIFY(windowSettled(fixture, *built));
        QCOMPARE(scroll->value(), scrolled);
        QStringList named;
        for (const RecordedRequest &request : fixture.service->requestsTo(u"api/store"_s))
            if (request.procedure() == u"setItemStatus")
                named << request.args().at(0).toString();
        QCOMPARE(named, QStringList({ticked, ticked}));

        // Let go, a task chosen from elsewhere is brought into view again.
        pointerOffTheList();
        listColumn->setRowHoldAfterClick(std::chrono::milliseconds(0));
        QTRY_VERIFY(!listColumn->holdsRows());
        const QString far = itemNamed(store, u"Note 39"_s)->id();
        QVERIFY(!list()->viewport()->rect().contains(rowRect(far)));
        store.listView().setSelection(far);
        QVERIFY(windowSettled(fixture, *built));
        QVERIFY(list()->viewport()->rect().contains(rowRect(far)));
    }

    // A task added from the quick-add row into a view that shows it comes
    // into view; into one that hides it, a line says where it went.
    void aTaskAddedOutOfViewIsShownOrSaid_data()
    {
        QTest::addColumn<bool>("today");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("said");
        QTest::newRow("All, scrolled away from its group")
            << false << QString() << QString();
        QTest::newRow("Today, undated")
            << true << QString() << u"Added \u201CWater the plants\u201D to Actions \u2014 it shows under All"_s;
        QTest::newRow("a search it does not match")
            << false << u"milk"_s << u"Added \u201CWater the plants\u201D to Actions \u2014 the filters on hide it"_s;
    }
    void aTaskAddedOutOfViewIsShownOrSaid()
    {
        QFETCH(bool, today);
        QFETCH(QString, search);
        QFETCH(QString, said);
        // The line stays until the test has read it.
        fixture.timings.announcement = std::chrono::hours(1);
        for (int k = 0; k < 40; ++k)
            fixture.service->list().seedItem({{u"title"_s, u"Note %1"_s.arg(k)}, {u"section"_s, u"note"_s}});
        Store &store = fixture.signedInStore();
        store.listView().setShowAll(!today);
        store.listView().setSearch(search);
        build();
        QVERIFY(windowSettled(fixture, *built));
        list()->scrollToBottom();
        QVERIFY(windowSettled(fixture, *built));
        QuickAddRow *row = built->findChild<QuickAddRow *>();
        QLineEdit *field = row->titleField();
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(field, u"Water the plants"_s);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(itemNamed(store, u"Water the plants"_s));
        QVERIFY(windowSettled(fixture, *built));
        const QString id = itemNamed(store, u"Water the plants"_s)->id();
        QCOMPARE(field->text(), QString());
        if (said.isEmpty()) {
            const int at = rows()->rowOf(id);
            QVERIFY(at >= 0);
            QVERIFY(list()->viewport()->rect().intersects(list()->visualRect(rows()->index(at))));
            QVERIFY(!store.flash() || !store.flash()->contains(u"Water the plants"_s));
        } else {
            QCOMPARE(rows()->rowOf(id), -1);
            QTRY_COMPARE(store.flash(), std::optional(said));
        }
    }
};

ORVELLA_TEST_MAIN(TestWindowKeptEdits)
#include "tst_windowkeptedits.moc"
