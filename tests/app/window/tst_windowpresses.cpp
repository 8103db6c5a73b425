// A press acts only on what the user is looking at, and nothing half-done is
// dropped: the sequences of clicks and keys that acted on another task, a
// whole update or another person, through the window the program builds.

#include "toolbartesting.h"
#include "windowactivation.h"
#include "userdoubleclick.h"
#include "app/account/peoplerowlist.h"
#include "app/account/sendtaskpopover.h"
#include "app/account/sharedinboxpane.h"
#include "app/ai/aipane.h"
#include "app/ai/aipanetab.h"
#include "app/ai/focussection.h"
#include "app/ai/tunelistview.h"
#include "app/ai/tunepanel.h"
#include "app/editing/draftpane.h"
#include "app/editing/itemdetail.h"
#include "app/editing/plaintextfield.h"
#include "app/editing/reviewheader.h"
#include "app/editing/reviewpane.h"
#include "app/editing/rulesview.h"
#include "app/editing/suggestionrowdelegate.h"
#include "app/editing/suggestionrowmodel.h"
#include "kit/controls/symbolbutton.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/listsnapshot.h"
#include "shownmainwindow.h"
#include "storefixture.h"
#include "testenvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

QJsonObject sentItem(const QString &title)
{
    return {{u"title"_s, title},         {u"section"_s, u"action"_s}, {u"channel"_s, u"email"_s},
            {u"priority"_s, u"medium"_s}, {u"links"_s, QJsonArray {}}};
}

// The painted lists whose rows a click gives the keyboard.
enum class PaintedRow { SharedCard, Rule, FocusTerm };

} // namespace

class TestWindowPresses : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

    MainWindow &build()
    {
        showMainWindow(fixture, snapshot, built, QSize(1440, 900));
        if (!becameActive(built))
            qFatal("the main window did not become active");
        return *built;
    }
    QAbstractItemView *list() { return built->findChild<ItemListColumn *>()->listView(); }
    DetailColumn &column() { return *built->findChild<DetailColumn *>(); }
    static void tabInto(QWidget *widget)
    {
        widget->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        widget->setFocus(Qt::TabFocusReason);
    }
    QList<RecordedRequest> storeCalls(const QString &procedure) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : fixture.service->requestsTo(u"api/store"_s))
            if (request.procedure() == procedure)
                found << request;
        return found;
    }
    qsizetype shareAnswers() const
    {
        qsizetype answers = 0;
        for (const RecordedRequest &request : fixture.service->requestsTo(u"api/share"_s))
            answers += request.method == u"POST" ? 1 : 0;
        return answers;
    }
    // The Updates tab's review of the pending update, shown and laid out.
    ReviewPane *openReview()
    {
        built->state().setAiTab(AIPaneTab::Updates);
        fixture.router->setScreen(PaneScreen::AI);
        ReviewPane *review = nullptr;
        if (!QTest::qWaitFor([&] {
                review = built->findChild<ReviewPane *>();
                return review && review->isVisible() && review->list()->model()->rowCount() > 0;
            }))
            return nullptr;
        return review;
    }
    // The window built, and its editor once it shows the task named `title`, chosen on the list.
    ItemDetail *editorShowing(Store &store, const QString &title)
    {
        build();
        const QString id = itemNamed(store, title)->id();
        store.listView().setSelection(id);
        ItemDetail *editor = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            editor = column().itemDetail();
            return editor && editor->isVisible() && editor->item() && editor->item()->id() == id;
        });
        return shown ? editor : nullptr;
    }
    // The review of an update of `lines` lines from the helper, in the window built for it.
    ReviewPane *reviewOfAnUpdate(int lines)
    {
        fixture.signedInStore();
        fixture.offerUpdate(lines, u"Helper"_s);
        build();
        return openReview();
    }
    // The title field of the review's first add line, which only the
    // current line has open.
    static SuggestionTitleEdit *firstTitleField(ReviewPane *review)
    {
        review->list()->setCurrentIndex(review->list()->model()->index(0, 0));
        SuggestionTitleEdit *field = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            field = review->list()->findChild<SuggestionTitleEdit *>();
            return field && field->isVisible();
        });
        return shown ? field : nullptr;
    }

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != built && top->isVisible() && !top->inherits("QDialog"))
                top->close();
        QVERIFY(requestsSettled(fixture));
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    // With done items hidden, "Mark as done" shows the next task: the
    // keyboard goes to the list's row, not to that task's "Mark as done",
    // and a double-click's second click ticks nothing more.
    void markAsDoneTicksOnlyTheTaskShown_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Space, then Return") << false;
        QTest::newRow("a double-click") << true;
    }
    void markAsDoneTicksOnlyTheTaskShown()
    {
        QFETCH(bool, doubleClick);
        fixture.service->list().setHideDone(true);
        Store &store = fixture.signedInStore();
        ItemDetail *editor = editorShowing(store, u"Buy milk"_s);
        QVERIFY(editor);
        const QString first = editor->item()->id();
        auto *toggle = editor->findChild<QPushButton *>(u"toggleDone"_s);
        tabInto(toggle);
        if (doubleClick) {
            doubleClickAsAUser(toggle, toggle->rect().center());
            // The second click, swallowed, leaves the keyboard on the list's
            // row, not on the "Mark as done" of the task shown next.
            QTRY_VERIFY(editor->item()->id() != first);
            QTRY_COMPARE(QApplication::focusWidget(), list());
            QVERIFY(!toggle->hasFocus());
            QCOMPARE(list()->currentIndex().data(ItemListModel::KeyRole).toString(), editor->item()->id());
        } else {
            QTest::keyClick(toggle, Qt::Key_Space);
            QTRY_VERIFY(editor->item()->id() != first);
            QTRY_COMPARE(QApplication::focusWidget(), list());
            QCOMPARE(list()->currentIndex().data(ItemListModel::KeyRole).toString(), editor->item()->id());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QVERIFY(requestsSettled(fixture));
        const QList<RecordedRequest> ticks = storeCalls(u"setItemStatus"_s);
        QCOMPARE(ticks.size(), 1);
        QCOMPARE(ticks.first().args().at(0).toString(), first);
        QCOMPARE(store.document().items.size() - 1,
                 std::count_if(store.document().items.cbegin(), store.document().items.cend(),
                               [](const Item &item) { return !item.isDone(); }));
    }

    // The question before a delete names the task shown when it was asked:
    // a double-click on its "Delete" removes that task once, and the second
    // click does nothing to the task the editor shows next.
    void aDoubleClickOnDeleteRemovesOnlyTheTaskAsked()
    {
        Store &store = fixture.signedInStore();
        ItemDetail *editor = editorShowing(store, u"Buy milk"_s);
        QVERIFY(editor);
        const QString asked = editor->item()->id();
        auto *remove = editor->findChild<QPushButton *>(u"delete"_s);
        QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
        QPushButton *confirm = nullptr;
        QTRY_VERIFY((confirm = built->findChild<QPushButton *>(u"confirmDelete"_s)) && confirm->isVisible());
        doubleClickAsAUser(confirm, confirm->rect().center());
        QVERIFY(requestsSettled(fixture));
        const QList<RecordedRequest> deletes = storeCalls(u"softDelete"_s);
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes.first().args().at(1).toString(), asked);
        QCOMPARE(store.document().items.size(), 2);
    }

    // A double-click on the new-task form's Cancel closes the form once: its
    // second click, landing on the editor shown again (on its Revert),
    // presses nothing there, and the title typed there stays.
    void aDoubleClickThatUncoversTheEditorPressesNothingInIt()
    {
        Store &store = fixture.signedInStore();
        ItemDetail *editor = editorShowing(store, u"Buy milk"_s);
        QVERIFY(editor);
        auto *title = editor->findChild<PlainTextField *>(u"title"_s);
        tabInto(title);
        QTest::keyClick(title, Qt::Key_End);
        QTest::keyClicks(title, u" and bread"_s);
        QTest::keyClick(title, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(column().draftPane() && column().draftPane()->isVisible());
        QAbstractButton *cancel = column().draftPane()->findChild<QPushButton *>(u"cancel"_s);
        QVERIFY(cancel && cancel->isVisible());
        // What the second click lands on once the editor is back.
        const QPoint at = cancel->mapTo(built, cancel->rect().center());
        doubleClickAsAUser(cancel, cancel->rect().center());
        QTRY_VERIFY(column().itemDetail() == editor && editor->isVisible());
        QVERIFY(requestsSettled(fixture));
        QCOMPARE(title->text(), u"Buy milk and bread"_s);
        QCOMPARE(built->childAt(at), editor->findChild<QPushButton *>(u"revert"_s));
        QCOMPARE(store.item(editor->item()->id())->title, u"Buy milk"_s);
        for (const QString &procedure : {u"updateItem"_s, u"setItemStatus"_s, u"softDelete"_s})
            QCOMPARE(storeCalls(procedure).size(), 0);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Letters typed on the list find a row; a space among them is part of
    // what is typed, and ticks neither the row they came to nor another.
    void aSpaceTypedAmongLettersTicksNothing()
    {
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        list()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(list()->hasFocus() && list()->currentIndex().isValid());
        QTest::keyClicks(list(), u"Call Ana"_s);
        QCOMPARE(list()->currentIndex().data(ItemListModel::KeyRole).toString(), itemNamed(store, u"Call Ana"_s)->id());
        QVERIFY(requestsSettled(fixture));
        QCOMPARE(storeCalls(u"setItemStatus"_s).size(), 0);
        QVERIFY(std::none_of(store.document().items.cbegin(), store.document().items.cend(),
                             [](const Item &item) { return item.isDone(); }));
    }

    // A click on a review line takes the keyboard, so Space strikes that
    // line; the strike and a retyped title outlast the new-task form opened
    // over the review.
    void aReviewKeepsItsChoicesUnderAnotherPane()
    {
        ReviewPane *review = reviewOfAnUpdate(3);
        QVERIFY(review);
        QListView *lines = review->list();
        const QModelIndex third = lines->model()->index(2, 0);
        const QRect place = lines->visualRect(third);
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, QPoint(place.left() + 4, place.center().y()));
        QTRY_COMPARE(QApplication::focusWidget(), lines);
        QTest::keyClick(lines, Qt::Key_Space);
        const QString struck = review->rows()->rowAt(lines->currentIndex())->id;
        QVERIFY(review->review().isStruck(struck));
        SuggestionTitleEdit *title = firstTitleField(review);
        QVERIFY(title);
        tabInto(title);
        title->selectAll();
        QTest::keyClicks(title, u"Retyped"_s);
        QTest::keyClick(title, Qt::Key_Tab);

        // Ctrl+N covers the review with the form; Cancel takes it away.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(column().draftPane());
        built->state().setDraftOpen(false);
        review = openReview();
        QVERIFY(review);
        QVERIFY(review->review().isStruck(struck));
        QCOMPARE(review->review().edit(review->rows()->rows().at(0).id), std::optional(u"Retyped"_s));
        QTRY_VERIFY((title = firstTitleField(review)) && title->toPlainText() == u"Retyped");
        QCOMPARE(storeCalls(u"resolveProposal"_s).size(), 0);
    }

    // Return in a line's title field finishes the title and gives the
    // keyboard back to its line; the update goes only from its button.
    void returnInATitleFieldAppliesNothing()
    {
        ReviewPane *review = reviewOfAnUpdate(2);
        QVERIFY(review);
        SuggestionTitleEdit *title = firstTitleField(review);
        QVERIFY(title);
        tabInto(title);
        QTRY_COMPARE(QApplication::focusWidget(), title);
        QTest::keyClicks(title, u" now"_s);
        QTest::keyClick(title, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), review->list());
        QCOMPARE(review->list()->currentIndex().row(), 0);
        QCOMPARE(review->review().edit(review->rows()->rows().at(0).id), std::optional(u"Line 0 now"_s));
        QVERIFY(requestsSettled(fixture));
        QCOMPARE(storeCalls(u"resolveProposal"_s).size(), 0);

        tabInto(review->primaryButton());
        QTest::keyClick(review->primaryButton(), Qt::Key_Return);
        QTRY_COMPARE(storeCalls(u"resolveProposal"_s).size(), 1);
        QVERIFY(requestsSettled(fixture));
    }

    // Typing a note in "Send to…" types into the note whatever has the
    // keyboard, never choosing a person; Return sends nothing anywhere.
    void aNoteTypedInSendToNeitherChoosesNorSends()
    {
        const QString now = fixture.service->list().now();
        fixture.service->people().seedPerson(u"Dana Ives"_s, true, now);
        fixture.service->people().seedPerson(u"Robin Vale"_s, true, now);
        Store &store = fixture.signedInStore();
        build();
        store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
        ItemDetail *editor = nullptr;
        QTRY_VERIFY((editor = column().itemDetail()) && editor->isVisible());
        auto *sendTo = editor->findChild<QPushButton *>(u"sendTo"_s);
        QTRY_VERIFY(sendTo->isEnabled());
        QTest::mouseClick(sendTo, Qt::LeftButton, {}, sendTo->rect().center());
        SendTaskPopover *popover = nullptr;
        QTRY_VERIFY((popover = built->findChild<SendTaskPopover *>()) && popover->isVisible() && popover->isLoaded());
        auto *picker = popover->findChild<QComboBox *>(u"picker"_s);
        auto *note = popover->findChild<QLineEdit *>(u"note"_s);
        QTRY_COMPARE(QApplication::focusWidget(), picker);
        const QString chosen = popover->chosen();
        QCOMPARE(picker->currentText(), u"Dana Ives"_s);

        // Each key where the keyboard is as it comes: the first moves it.
        for (const QChar typed : u"Robin, please"_s)
            QTest::keyClicks(QApplication::focusWidget(), QString(typed));
        QCOMPARE(note->text(), u"Robin, please"_s);
        QCOMPARE(picker->currentText(), u"Dana Ives"_s);
        QCOMPARE(popover->chosen(), chosen);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        tabInto(picker);
        QTest::keyClick(picker, Qt::Key_Return);
        auto *send = popover->findChild<QPushButton *>(u"send"_s);
        tabInto(send);
        QTest::keyClick(send, Qt::Key_Return);
        QVERIFY(requestsSettled(fixture));
        QCOMPARE(shareAnswers(), 0);

        QTest::keyClick(send, Qt::Key_Space);
        QTRY_COMPARE(fixture.service->people().sent.size(), 1);
        QCOMPARE(fixture.service->people().sent.first().value(u"message"_s).toString(), u"Robin, please"_s);
        QVERIFY(requestsSettled(fixture));
    }

    // Space and Return on a shared task's card answer nothing; its menu does.
    void keysOnASharedCardAnswerNothing()
    {
        const QString now = fixture.service->list().now();
        fixture.service->people().seedIncoming(u"Sam"_s, sentItem(u"Book the room"_s), now);
        fixture.service->people().seedReturned(u"Ada"_s, u"Call Ana"_s, u"i-2"_s, now);
        fixture.signedInStore();
        build();
        built->state().setAiTab(AIPaneTab::Updates);
        fixture.router->setScreen(PaneScreen::AI);
        PeopleRowList *cards = nullptr;
        QTRY_VERIFY((cards = built->findChild<PeopleRowList *>()) && cards->isVisible() &&
                    cards->rows().size() == 2);
        auto *inbox = built->findChild<SharedInboxPane *>();
        tabInto(cards);
        cards->setCurrentIndex(cards->model()->index(0, 0));
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(cards, key);
            QTest::keyClick(cards, Qt::Key_Down);
            QTest::keyClick(cards, key);
            QTest::keyClick(cards, Qt::Key_Up);
            // An answer is under way from its press on.
            QVERIFY(inbox->answering().isEmpty());
        }
        QVERIFY(requestsSettled(fixture));
        QCOMPARE(shareAnswers(), 0);
        QCOMPARE(fixture.service->people().incoming.size(), 1);
    }

    // A click on a painted row takes the keyboard there, as a click on a
    // review line does: the Space after it acts on nothing else, neither
    // on the update's "Accept all" nor on the task list's row that had the
    // keyboard before (on a shared task's card and a focus term Space does
    // nothing; on a rule it pauses the rule).
    void aClickOnAPaintedRowTakesTheKeyboard_data()
    {
        QTest::addColumn<PaintedRow>("clicked");
        QTest::newRow("a shared task's card, after Accept all") << PaintedRow::SharedCard;
        QTest::newRow("a rule, after the task list") << PaintedRow::Rule;
        QTest::newRow("a focus term, after the task list") << PaintedRow::FocusTerm;
    }
    void aClickOnAPaintedRowTakesTheKeyboard()
    {
        QFETCH(PaintedRow, clicked);
        QAbstractItemView *rows = nullptr;
        QWidget *before = nullptr;
        if (clicked == PaintedRow::SharedCard) {
            fixture.service->people().seedIncoming(u"Sam"_s, sentItem(u"Book the room"_s),
                                                   fixture.service->list().now());
            ReviewPane *review = reviewOfAnUpdate(2);
            QVERIFY(review);
            PeopleRowList *cards = nullptr;
            QTRY_VERIFY((cards = built->findChild<PeopleRowList *>()) && cards->isVisible() &&
                        cards->rows().size() == 1);
            rows = cards;
            before = review->primaryButton();
        } else {
            fixture.service->list().seedRule({{u"reason"_s, u"Board things are urgent"_s}});
            fixture.service->list().setFocus({u"Board"_s});
            Store &store = fixture.signedInStore();
            build();
            store.listView().setSelection(itemNamed(store, u"Buy milk"_s)->id());
            if (clicked == PaintedRow::Rule) {
                fixture.router->setScreen(PaneScreen::Rules);
                RulesView *rules = nullptr;
                QTRY_VERIFY((rules = built->findChild<RulesView *>()) && rules->isVisible());
                rows = rules->list();
            } else {
                built->state().setAiTab(AIPaneTab::Tune);
                fixture.router->setScreen(PaneScreen::AI);
                TunePanel *tune = nullptr;
                QTRY_VERIFY((tune = built->findChild<TunePanel *>()) && tune->isVisible());
                rows = tune->focus().termList();
            }
            QTRY_VERIFY(rows->isVisible() && rows->model()->rowCount() == 1);
            before = list();
        }
        tabInto(before);
        QTRY_COMPARE(QApplication::focusWidget(), before);
        // On the row's first line of text, away from its buttons.
        const QRect first = rows->visualRect(rows->model()->index(0, 0));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 40, first.center().y()));
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        QTest::keyClick(rows, Qt::Key_Space);
        QVERIFY(requestsSettled(fixture));
        QCOMPARE(storeCalls(u"resolveProposal"_s).size(), 0);
        QCOMPARE(storeCalls(u"setItemStatus"_s).size(), 0);
        QCOMPARE(shareAnswers(), 0);
    }

    // Escape leaves a help page however it was opened: the review's and the
    // briefing's, each opened by a click.
    void escapeLeavesAHelpPageOpenedByClick_data()
    {
        QTest::addColumn<bool>("updates");
        QTest::newRow("the review's help") << true;
        QTest::newRow("the briefing's help") << false;
    }
    void escapeLeavesAHelpPageOpenedByClick()
    {
        QFETCH(bool, updates);
        fixture.signedInStore();
        if (updates)
            fixture.offerUpdate(1, u"Helper"_s);
        build();
        QAbstractButton *help = nullptr;
        std::function<bool()> helping;
        if (updates) {
            ReviewPane *review = openReview();
            QVERIFY(review);
            help = review->header()->helpButton();
            helping = [review] { return review->isHelping(); };
        } else {
            built->state().setAiTab(AIPaneTab::Briefing);
            fixture.router->setScreen(PaneScreen::AI);
            AIPane *pane = nullptr;
            QTRY_VERIFY((pane = qobject_cast<AIPane *>(column().pane())) && pane->isVisible());
            help = pane->helpButton();
            helping = [pane] {
                QWidget *page = pane->findChild<QWidget *>(u"briefingHelp"_s);
                return page && page->isVisible();
            };
        }
        list()->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(help->isVisible());
        QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
        QTRY_VERIFY(helping());
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != list());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!helping());
    }

    // Return on a row puts the caret after the title: a letter typed then
    // extends it.
    void returnOnARowPutsTheCaretAfterTheTitle()
    {
        Store &store = fixture.signedInStore();
        build();
        const QString id = itemNamed(store, u"Call Ana"_s)->id();
        store.listView().setSelection(id);
        QTRY_VERIFY(column().itemDetail() && column().itemDetail()->isVisible());
        tabInto(list());
        QTRY_COMPARE(QApplication::focusWidget(), list());
        QTest::keyClick(list(), Qt::Key_Return);
        auto *title = column().itemDetail()->findChild<PlainTextField *>(u"title"_s);
        QTRY_COMPARE(QApplication::focusWidget(), title);
        QTest::keyClicks(title, u"Q"_s);
        QCOMPARE(title->text(), u"Call AnaQ"_s);
    }
};

ORVELLA_TEST_MAIN(TestWindowPresses)
#include "tst_windowpresses.moc"
