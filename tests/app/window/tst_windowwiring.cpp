// The main window as the program builds it, over the stand-in: the list's
// selection and row menu against the editor, the review kept while the same
// update is delivered again, and the menu commands while the bar is hidden.

#include "toolbartesting.h"
#include "windowactivation.h"
#include "app/account/tokensetupview.h"
#include "app/ai/aipane.h"
#include "app/editing/draftpane.h"
#include "app/editing/itemdetail.h"
#include "app/editing/plaintextfield.h"
#include "app/editing/reviewpane.h"
#include "app/editing/suggestionrowmodel.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/quickaddrow.h"
#include "app/window/listsnapshot.h"
#include "app/window/maintoolbar.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/overlayholder.h"
#include "app/window/windowoverlays.h"
#include "kit/pills/sectionchip.h"
#include "app/window/list/filterbar.h"
#include "app/window/seam.h"
#include "app/window/splitview.h"
#include "testenvironment.h"
#include "shownmainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>

#include <algorithm>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestWindowWiring : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;
    QPointer<MainWindow> built;

    MainWindow &build()
    {
        showMainWindow(fixture, snapshot, built);
        return *built;
    }
    DetailColumn &column() { return *built->findChild<DetailColumn *>(); }
    ItemListView &list() { return *built->findChild<ItemListColumn *>()->listView(); }
    QRect rowRect(const QString &id)
    {
        auto *model = qobject_cast<ItemListModel *>(list().model());
        return list().visualRect(model->index(model->rowOf(id)));
    }
    static QMenu *openMenu()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible())
                return menu;
        }
        return nullptr;
    }
    static QAction *entry(QMenu &menu, const QString &text)
    {
        const QList<QAction *> actions = menu.actions();
        for (QAction *action : actions) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup()
    {
        if (QMenu *menu = openMenu())
            menu->close();
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    // A right-click on another row makes that row current and opens its
    // menu: the highlight, the editor and the menu agree on the row the menu
    // acts on. The edit of the row left is offered back, and comes back.
    void rowMenuActsOnTheRowItMakesCurrent()
    {
        Store &store = fixture.signedInStore();
        build();
        // A real click gives the window the keyboard; a synthesised one does
        // only where the platform activates every window shown.
        QVERIFY(becameActive(built));
        const QString milk = itemNamed(store, u"Buy milk"_s)->id();
        const QString ana = itemNamed(store, u"Call Ana"_s)->id();
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, rowRect(milk).center());
        QCOMPARE(store.listView().selection(), std::optional(milk));
        QTRY_VERIFY(column().itemDetail());
        ItemDetail *detail = column().itemDetail();
        auto *title = detail->findChild<PlainTextField *>(u"title"_s);
        title->setFocus();
        title->moveCursor(QTextCursor::End);
        QTest::keyClicks(title, u" and eggs"_s);
        QVERIFY(detail->isDirty());

        const QPoint at = rowRect(ana).center();
        QTest::mousePress(list().viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent asked(QContextMenuEvent::Mouse, at, list().viewport()->mapToGlobal(at));
        QApplication::sendEvent(list().viewport(), &asked);
        QTest::mouseRelease(list().viewport(), Qt::RightButton, {}, at);
        QTRY_VERIFY(openMenu());

        QCOMPARE(store.listView().selection(), std::optional(ana));
        QCOMPARE(column().itemDetail(), detail);
        QCOMPARE(detail->item()->id(), ana);
        QVERIFY(!detail->isDirty());
        QCOMPARE(list().currentIndex(), list().indexAt(at));
        QVERIFY(list().hasFocus());
        const QModelIndexList highlighted = list().selectionModel()->selectedIndexes();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted.first(), list().indexAt(at));

        QAction *flag = entry(*openMenu(), u"Flag as urgent"_s);
        QVERIFY(flag);
        flag->trigger();
        QTRY_VERIFY(store.item(ana)->flagged);
        QVERIFY(!store.item(milk)->flagged);
        // The flag's call must be answered before the window goes, or its task outlives the test.
        QTRY_VERIFY(std::any_of(fixture.service->list().items().cbegin(), fixture.service->list().items().cend(),
                                [](const QJsonObject &item) {
                                    return item.value(u"title"_s).toString() == u"Call Ana"_s
                                        && item.value(u"flagged"_s).toBool();
                                }));

        // The edit of "Buy milk" was offered back: Ctrl+Z brings it, on its task.
        openMenu()->close();
        QTRY_VERIFY(!openMenu());
        // The keyboard is back on the list once the menu's surface has given
        // it back, which a Wayland compositor does on its own time.
        QTRY_VERIFY(list().hasFocus());
        QTest::keyClick(&list(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(store.listView().selection(), std::optional(milk));
        QCOMPARE(detail->item()->id(), milk);
        QVERIFY(detail->isDirty());
        QCOMPARE(title->toPlainText(), u"Buy milk and eggs"_s);
    }

    // Whatever clears the list's highlight lets go of the chosen item
    // and closes the editor; the two never disagree.
    void theListAndTheStoreAgreeOnTheSelection_data()
    {
        QTest::addColumn<bool>("belowTheRows");
        QTest::addRow("Ctrl+click on the selected row") << false;
        QTest::addRow("click below the rows") << true;
    }

    void theListAndTheStoreAgreeOnTheSelection()
    {
        QFETCH(bool, belowTheRows);
        Store &store = fixture.signedInStore();
        build();
        const QString ana = itemNamed(store, u"Call Ana"_s)->id();
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, rowRect(ana).center());
        QCOMPARE(store.listView().selection(), std::optional(ana));
        QTRY_VERIFY(column().itemDetail() && column().itemDetail()->isVisible());

        if (belowTheRows) {
            const QPoint below(list().viewport()->width() / 2, list().viewport()->height() - 4);
            QVERIFY(!list().indexAt(below).isValid());
            QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, below);
        } else {
            QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::ControlModifier,
                              rowRect(ana).center());
        }
        QVERIFY(list().selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(store.listView().selection(), std::nullopt);
        QTRY_VERIFY(!column().itemDetail() || !column().itemDetail()->isVisible());

        // A later click selects again.
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, rowRect(ana).center());
        QCOMPARE(store.listView().selection(), std::optional(ana));
        QCOMPARE(list().selectionModel()->selectedIndexes().size(), 1);
    }

    // A passing announcement ("Synced — your changes kept") shows in the
    // toolbar's free stretch: it lies over none of the window's controls (the
    // filter chips under the toolbar included), so every click reaches its control.
    void aPassingAnnouncementCoversNoControl()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = build();
        StoreTestAccess::announce(store, u"Synced \u2014 your changes kept"_s);
        OverlayHolder &flash = *window.overlays()->flashHolder();
        QTRY_VERIFY(flash.isVisible() && !flash.isMoving());
        const QRect badge(flash.content()->mapTo(&window, QPoint()), flash.content()->size());
        QVERIFY(!badge.isEmpty());
        for (QWidget *control : window.findChildren<QWidget *>()) {
            const bool acts = control->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(control);
            if (!control->isVisible() || !acts || flash.isAncestorOf(control) || control->isAncestorOf(&flash))
                continue;
            const QRect shown(control->mapTo(&window, QPoint()), control->size());
            QVERIFY2(!shown.intersects(badge), control->metaObject()->className());
        }
        SectionChip *chip = nullptr;
        for (SectionChip *candidate : window.findChildren<SectionChip *>())
            if (candidate->isVisible() && !candidate->isSelected())
                chip = candidate;
        QVERIFY(chip);
        QTest::mouseClick(chip, Qt::LeftButton);
        QTRY_VERIFY(chip->isSelected());
        QVERIFY(flash.isWanted());
    }

    // With the list at its narrowest (the pane dragged to its widest, the
    // window at its smallest) the filter chips keep their titles whole: each
    // gets the width it asks for, none overlaps the next, and the counts move
    // to the tool tips; also with fonts that measure wider than this
    // machine's, as other desktops' do.
    void theChipsFitTheNarrowestList_data()
    {
        QTest::addColumn<qreal>("fontScale");
        QTest::newRow("this machine's fonts") << qreal(1);
        QTest::newRow("fonts a tenth wider") << qreal(1.1);
    }
    void theChipsFitTheNarrowestList()
    {
        QFETCH(qreal, fontScale);
        const QFont machineFont = QApplication::font();
        const auto restoreFont = qScopeGuard([machineFont] { QApplication::setFont(machineFont); });
        QFont font = machineFont;
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * fontScale);
        else
            font.setPixelSize(qRound(font.pixelSize() * fontScale));
        QApplication::setFont(font);
        fixture.service->list().seedDemo();
        for (int i = 0; i < 30; ++i)
            fixture.service->list().seedItem({{u"title"_s, u"Follow up, part %1"_s.arg(i)}});
        fixture.signedInStore();
        MainWindow &window = build();
        window.resize(window.minimumSize());
        QTRY_COMPARE(window.size(), window.minimumSize());
        // The seam dragged by the pointer as far as it goes towards the list.
        Seam *seam = window.split()->seam();
        const QPoint grip(seam->width() / 2, seam->height() / 2);
        QTest::mousePress(seam, Qt::LeftButton, {}, grip);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(seam, grip - QPoint(step * 60, 0));
        QTest::mouseRelease(seam, Qt::LeftButton, {}, grip - QPoint(600, 0));
        QTRY_VERIFY(window.split()->listColumn()->width() <= window.split()->listColumnFloor());
        auto *bar = window.findChild<FilterBar *>();
        QVERIFY(bar);
        QTRY_VERIFY(bar->chips().at(1)->count().value_or(0) >= 30);
        QVERIFY(windowSettled(fixture, window));
        const QList<SectionChip *> chips = bar->chips();
        for (qsizetype i = 0; i < chips.size(); ++i) {
            SectionChip *chip = chips.at(i);
            const int wanted = chip->sizeHint().width();
            QVERIFY2(chip->width() >= wanted,
                     qPrintable(u"%1: %2 of %3 px"_s.arg(chip->title()).arg(chip->width()).arg(wanted)));
            // Whole inside the list column, which ends at the seam.
            QWidget *listColumn = bar->parentWidget();
            const QRect shown(chip->mapTo(listColumn, QPoint()), chip->size());
            QVERIFY2(listColumn->rect().contains(shown),
                     qPrintable(u"%1 ends at %2 of %3 px"_s.arg(chip->title())
                                    .arg(shown.right() + 1)
                                    .arg(listColumn->width())));
            if (i > 0)
                QVERIFY2(!chip->geometry().intersects(chips.at(i - 1)->geometry()),
                         qPrintable(chip->title()));
        }
        QVERIFY(chips.at(1)->toolTip().contains(QString::number(*chips.at(1)->count())));

        // With room again, the counts come back.
        fixture.preferences->setPaneFraction(0.3);
        QTRY_VERIFY(chips.at(1)->drawsCount());
    }

    // The same update delivered again, with the same creation stamp, keeps the
    // review and the lines the user struck; a new stamp starts afresh.
    void aResentUpdateKeepsTheMarks()
    {
        fixture.signedInStore();
        build();
        fixture.offerUpdate(2, u"Helper"_s);
        QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
        auto *pane = qobject_cast<AIPane *>(column().pane());
        QTRY_VERIFY(pane->findChild<ReviewPane *>());
        QPointer<ReviewPane> review = pane->findChild<ReviewPane *>();
        const QString first = review->proposal().deltas.first().id;
        review->toggleStruck(first);
        QVERIFY(review->review().isStruck(first));

        // Sent again by the service, now without the agent's name.
        fixture.offerUpdate(2, std::nullopt);
        QVERIFY(!fixture.store->proposal()->agent);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(review);
        QCOMPARE(pane->findChild<ReviewPane *>(), review.data());
        QVERIFY(review->review().isStruck(first));

        QJsonObject later {{u"created_at"_s, u"2026-12-14T10:00:00Z"_s},
                           {u"deltas"_s, QJsonArray {QJsonObject {
                                             {u"kind"_s, u"add"_s},
                                             {u"item"_s, QJsonObject {{u"title"_s, u"Line 0"_s},
                                                                       {u"section"_s, u"action"_s},
                                                                       {u"channel"_s, u"email"_s},
                                                                       {u"priority"_s, u"medium"_s},
                                                                       {u"links"_s, QJsonArray {}}}}}}}};
        fixture.service->list().setProposal(later);
        finish(StoreTestAccess::refreshProposal(*fixture.store));
        QTRY_VERIFY(pane->findChild<ReviewPane *>() && pane->findChild<ReviewPane *>() != review.data());
        // A newer stamp is a newer update: the line it holds again stays struck, and the pane says so.
        ReviewPane *fresh = pane->findChild<ReviewPane *>();
        QVERIFY(fresh->review().isStruck(fresh->proposal().deltas.first().id));
        QCOMPARE(fresh->rows()->rowAt(fresh->rows()->index(0))->shown().text,
                 u"A newer update replaced the one you were reviewing. Your choices were carried over to it."_s);
    }

    // The agent sends a newer update while People covers the review: back
    // in the review, the task the user struck is still struck where the
    // newer update holds it again, a title the user typed is there too, and
    // Accept leaves the struck task alone.
    void aNewerUpdateKeepsTheStrikesAndTitles()
    {
        Store &store = fixture.signedInStore();
        build();
        const Item milk = *itemNamed(store, u"Buy milk"_s);
        const auto addLine = [](const QString &title) {
            return QJsonObject {{u"kind"_s, u"add"_s},
                                {u"item"_s, QJsonObject {{u"title"_s, title},
                                                          {u"section"_s, u"action"_s},
                                                          {u"channel"_s, u"email"_s},
                                                          {u"priority"_s, u"medium"_s},
                                                          {u"links"_s, QJsonArray {}}}}};
        };
        const QJsonObject removeMilk {{u"kind"_s, u"remove"_s}, {u"item_id"_s, milk.id()}};
        fixture.service->list().setProposal(
            QJsonObject {{u"created_at"_s, u"2026-12-14T09:00:00Z"_s},
                         {u"deltas"_s, QJsonArray {removeMilk, addLine(u"Call Sam"_s)}}});
        finish(StoreTestAccess::refreshProposal(*fixture.store));
        QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
        QTRY_VERIFY(column().pane()->findChild<ReviewPane *>());
        ReviewPane *review = column().pane()->findChild<ReviewPane *>();
        review->toggleStruck(u"remove:0"_s);
        review->setEdit(u"add:1"_s, u"Call Sam at five"_s);

        fixture.router->askFor(PaneScreen::People);
        QTRY_VERIFY(!column().pane()->findChild<ReviewPane *>());
        fixture.service->list().setProposal(
            QJsonObject {{u"created_at"_s, u"2026-12-14T10:00:00Z"_s},
                         {u"deltas"_s, QJsonArray {addLine(u"Pay rent"_s), addLine(u"Call Sam"_s), removeMilk}}});
        finish(StoreTestAccess::refreshProposal(*fixture.store));
        fixture.router->askFor(PaneScreen::AI);
        QTRY_VERIFY(column().pane() && column().pane()->findChild<ReviewPane *>());
        review = column().pane()->findChild<ReviewPane *>();
        QVERIFY(review->review().isStruck(u"remove:2"_s));
        QCOMPARE(review->review().edit(u"add:1"_s), std::optional(u"Call Sam at five"_s));
        QCOMPARE(review->rows()->rowAt(review->rows()->index(0))->shown().text,
                 u"A newer update replaced the one you were reviewing. Your choices were carried over to it."_s);
        QVERIFY(review->rows()->rowAt(review->list()->currentIndex())->kind == SuggestionRow::Kind::Line);
        QCOMPARE(review->primaryButton()->text(), u"Accept (2)"_s);

        review->primaryButton()->click();
        QTRY_VERIFY(!fixture.store->proposal());
        QTRY_VERIFY(itemNamed(store, u"Call Sam at five"_s));
        QVERIFY(itemNamed(store, u"Pay rent"_s));
        QVERIFY(store.item(milk.id()));
    }

    // Accepting the update closes the AI pane, as Later does, though the
    // store drops the update (and the pane its review) before it reloads.
    void applyingAnUpdateClosesThePane()
    {
        fixture.signedInStore();
        build();
        fixture.offerUpdate(1, u"Helper"_s);
        QTRY_VERIFY(qobject_cast<AIPane *>(column().pane()));
        QCOMPARE(fixture.router->screen(), std::optional(PaneScreen::AI));
        auto *pane = qobject_cast<AIPane *>(column().pane());
        QTRY_VERIFY(pane->findChild<ReviewPane *>());
        pane->findChild<ReviewPane *>()->primaryButton()->click();
        QTRY_VERIFY(!fixture.store->proposal());
        QTRY_COMPARE(fixture.router->screen(), std::nullopt);
        QVERIFY(itemNamed(*fixture.store, u"Line 0"_s));
    }

    // The form's add puts the quick-add row's priority back to medium also
    // when the row had no title, so the next quick add does not inherit it.
    void theFormsAddResetsAnUntitledRowsPriority()
    {
        fixture.signedInStore();
        build();
        built->state().setPaneOpen(false);
        QuickAddRow &row = *built->findChild<ItemListColumn *>()->quickAddRow();
        QVERIFY(row.titleField()->text().isEmpty());
        row.setPriority(Priority::High);
        Q_EMIT row.fullFormRequested(QuickAddSeed {row.titleField()->text(), row.priority()});
        QTRY_VERIFY(column().draftPane());
        DraftPane *form = column().draftPane();
        QCOMPARE(form->values().priority, Priority::High);
        auto *title = form->findChild<PlainTextField *>(u"title"_s);
        title->setFocus();
        QTest::keyClicks(title, u"Renew passport"_s);
        form->add();
        QTRY_VERIFY(!built->state().draftOpen());
        QTRY_VERIFY(itemNamed(*fixture.store, u"Renew passport"_s));
        QCOMPARE(itemNamed(*fixture.store, u"Renew passport"_s)->priority, Priority::High);
        QCOMPARE(row.priority(), Priority::Medium);
        QCOMPARE(built->state().newPriority(), Priority::Medium);

        row.titleField()->setText(u"Post the letter"_s);
        QTest::keyClick(row.titleField(), Qt::Key_Return);
        QTRY_VERIFY(itemNamed(*fixture.store, u"Post the letter"_s));
        QCOMPARE(itemNamed(*fixture.store, u"Post the letter"_s)->priority, Priority::Medium);
        QTRY_VERIFY(std::any_of(fixture.service->list().items().cbegin(), fixture.service->list().items().cend(),
                                [](const QJsonObject &item) {
                                    return item.value(u"title"_s).toString() == u"Post the letter"_s;
                                }));
        QTRY_COMPARE(fixture.store->queuedEdits(), 0);
    }

    // A second Smart Add that drafts the same title keeps the open form and
    // what was typed in it, and shows the second result's notice.
    void aLaterSmartAddRenewsTheNotice()
    {
        fixture.signedInStore();
        build();
        fixture.service->script(
            u"POST"_s, u"api/ai/smart-insert"_s,
            StandInScript::respond(StandInReply::json(QJsonObject {
                                       {u"ok"_s, false}, {u"reason"_s, u"no_allowance"_s}, {u"cap"_s, 30}}))
                .once());
        QGuiApplication::clipboard()->setText(u"Call Ana\nabout the flights"_s);
        built->toolbar()->smartAddButton()->click();
        QTRY_VERIFY(!built->state().smartBusy());
        QTRY_VERIFY(column().draftPane());
        QPointer<DraftPane> form = column().draftPane();
        auto *notice = form->findChild<QLabel *>(u"notice"_s);
        QVERIFY(notice && notice->isVisible());
        const QString first = notice->text();
        QVERIFY(first.startsWith(u"All 30 Smart Adds used"_s));
        auto *note = form->findChild<PlainTextField *>(u"note"_s);
        note->setFocus();
        note->moveCursor(QTextCursor::End);
        QTest::keyClicks(note, u" on Friday"_s);

        fixture.service->script(u"POST"_s, u"api/ai/smart-insert"_s,
                                StandInScript::respond(StandInReply::error(500, u"boom"_s)).once());
        built->toolbar()->smartAddButton()->click();
        QTRY_VERIFY(!built->state().smartBusy());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form);
        QCOMPARE(column().draftPane(), form.data());
        QVERIFY(form->values().note.endsWith(u" on Friday"_s));
        QVERIFY(notice->isVisible());
        QCOMPARE(std::optional(notice->text()), built->state().smartNotice());
        QVERIFY(notice->text() != first);
    }

    // Every sign-out shows a sign-in page of its own, not the one the last
    // sign-out left behind.
    void eachSignOutBuildsTheSignInPageAfresh()
    {
        const QString token = u"0123456789abcdef-0123456789abcdef-01"_s;
        fixture.service->setToken(token);
        Store &store = fixture.signedOutStore();
        build();
        QPointer<TokenSetupView> first = qobject_cast<TokenSetupView *>(built->signedOutPage());
        QVERIFY(first && first->isVisible());

        QVERIFY(*finish(store.connectWithToken(token)).value);
        QVERIFY(built->connectedPage()->isVisible());
        QTRY_VERIFY(store.needsWelcome().has_value());
        finish(store.disconnectAccount());
        auto *second = qobject_cast<TokenSetupView *>(built->signedOutPage());
        QVERIFY(second && second->isVisible());
        QVERIFY(second != first.data());
        QTRY_VERIFY(!first);
        QCOMPARE(built->findChildren<TokenSetupView *>().size(), 1);
    }

    // The menus' shortcuts work while the menu bar is hidden (no taskbar
    // entry, with the tray), as while it shows.
    void menuShortcutsWithoutTheMenuBar_data()
    {
        QTest::addColumn<bool>("barShown");
        QTest::addRow("bar shown") << true;
        QTest::addRow("bar hidden") << false;
    }

    void menuShortcutsWithoutTheMenuBar()
    {
        QFETCH(bool, barShown);
        Store &store = fixture.signedInStore();
        build();
        built->menuBar()->setVisible(barShown);
        built->state().setPaneOpen(false);
        QApplication::setActiveWindow(built);
        QVERIFY(becameActive(built));

        QTest::keyClick(built, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(fixture.router->screen(), std::optional(PaneScreen::Rules));
        QTest::keyClick(built, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(fixture.router->screen(), std::optional(PaneScreen::Connections));

        store.listView().setSearch(u"milk"_s);
        QVERIFY(store.listView().isFiltered());
        QTest::keyClick(built, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!store.listView().isFiltered());
    }
};

ORVELLA_TEST_MAIN(TestWindowWiring)
#include "tst_windowwiring.moc"
