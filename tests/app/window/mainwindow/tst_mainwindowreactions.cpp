// What keeps the signed-in window in step with the store: the selection,
// the side pane, a newly arrived agent update and the service's limit
// message, and the conflict dialog and the two alerts they lead to.

#include "app/context/alertdialog.h"
#include "app/context/windowcontext.h"
#include "app/window/list/itemlistcolumn.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/listrows.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowstate.h"
#include "app/window/windowdialogs.h"
#include "app/window/windowreactions.h"
#include "kit/pills/linkchip.h"
#include "model/wiredate.h"
#include "mainwindowtesting.h"
#include "servicereach.h"
#include "shownmainwindow.h"
#include "testenvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QLabel>
#include <QLayout>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Counts the widgets made anywhere in the program while it is installed.
class WidgetsMade : public QObject
{
public:
    WidgetsMade() { qApp->installEventFilter(this); }
    ~WidgetsMade() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// The labels of the link chips the editor shows.
QStringList chipsShown(const QWidget &window)
{
    QStringList labels;
    for (const LinkChip *chip : window.findChildren<LinkChip *>()) {
        if (chip->isVisibleTo(&window))
            labels << chip->link().label;
    }
    return labels;
}

QJsonArray linksNamed(const QStringList &labels)
{
    QJsonArray links;
    for (const QString &label : labels)
        links.append(QJsonObject {{u"label"_s, label}, {u"url"_s, u"https://example.com/"_s + label}});
    return links;
}

QString visibleFirst(const Store &store)
{
    return store.visibleItems().constFirst().id();
}

QLabel *messageLabel(const AlertDialog &dialog)
{
    return dialog.findChild<QLabel *>(u"message"_s);
}

QString describedRow(const ListRow &row)
{
    return row.key() + (row.shaded ? u" shaded"_s : QString()) + (row.late ? u" late"_s : QString()) +
        (row.isHeader() ? u" (%1 late)"_s.arg(row.lateCount) : QString()) +
        (row.item && row.item->isDone() ? u" done"_s : QString());
}

// Where the rows shown differ from the rows built afresh for the same figures:
// their order, their look, the list they take their items from.
QString rowsUnlikeAFreshBuild(const ItemListModel &model, const ListFigures &figures)
{
    const QList<ListRow> fresh = buildListRows(figures);
    const QList<ListRow> &shown = model.rows();
    for (qsizetype i = 0; i < std::max(shown.size(), fresh.size()); ++i) {
        const QString was = i < shown.size() ? describedRow(shown.at(i)) : u"none"_s;
        const QString built = i < fresh.size() ? describedRow(fresh.at(i)) : u"none"_s;
        if (i >= shown.size() || i >= fresh.size() || !(shown.at(i) == fresh.at(i)))
            return u"row %1 shows %2 where a build gives %3"_s.arg(i).arg(was, built);
        if (shown.at(i).item && !shown.at(i).item.isFrom(figures.items))
            return u"row %1 holds an item of an earlier list"_s.arg(i);
    }
    return {};
}

} // namespace

// A style that asks for one desktop's order of dialog buttons.
class ButtonLayoutStyle : public QProxyStyle
{
public:
    explicit ButtonLayoutStyle(QDialogButtonBox::ButtonLayout layout)
        : QProxyStyle(QStringLiteral("Fusion"))
        , m_layout(layout)
    {
    }
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == SH_DialogButtonLayout)
            return m_layout;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    QDialogButtonBox::ButtonLayout m_layout;
};

class TestMainWindowReactions : public QObject
{
    Q_OBJECT

    MainWindowFixture fixture;
    std::unique_ptr<ListSnapshot> snapshot;

    // The stand-in's pending agent update, taken by the store.
    void offerUpdate(Store &store, std::optional<QString> createdAt,
                     const QString &summary = u"Two follow-ups"_s)
    {
        QJsonObject proposal {
            {u"agent"_s, u"Assistant"_s}, {u"summary"_s, summary}, {u"deltas"_s, QJsonArray {}}};
        if (createdAt)
            proposal.insert(u"created_at"_s, *createdAt);
        fixture.service->list().setProposal(proposal);
        finish(StoreTestAccess::refreshProposal(store));
    }

    // Two edits waiting while the service's copy moved on.
    void raiseConflict(Store &store)
    {
        QVERIFY(goOffline(fixture));
        finish(store.toggle(*itemNamed(store, u"Buy milk"_s)));
        finish(store.setFlagged(*itemNamed(store, u"Call Ana"_s), true));
        fixture.service->setDown(false);
        fixture.service->list().seedItem({{u"title"_s, u"From the phone"_s}});
        fixture.service->list().bump();
        fixture.clock.advance(60);
        finish(store.sync());
        QVERIFY(store.pendingConflict());
    }

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { fixture.finishWindow(); }

    // Going from item to item changes what the editor's fields show, not
    // its widgets: a link's row is kept for the next item's link.
    void openingAnotherItemMakesNoWidgets()
    {
        const QString twoLinks =
            fixture.service->list().seedItem({{u"title"_s, u"Two links"_s}, {u"links"_s, linksNamed({u"a"_s, u"b"_s})}})
                .value(u"id"_s)
                .toString();
        const QString oneLink =
            fixture.service->list().seedItem({{u"title"_s, u"One link"_s}, {u"links"_s, linksNamed({u"c"_s})}})
                .value(u"id"_s)
                .toString();
        Store &store = fixture.signedInStore();
        QPointer<MainWindow> built;
        MainWindow &window = showMainWindow(fixture, snapshot, built);
        fixture.window = built;
        const QString plain = itemNamed(store, u"Buy milk"_s)->id();
        store.listView().setSelection(twoLinks);
        QTRY_COMPARE(chipsShown(window), (QStringList {u"a"_s, u"b"_s}));
        WidgetsMade made;
        for (const auto &[id, chips] : {std::pair(oneLink, QStringList {u"c"_s}), std::pair(plain, QStringList {}),
                                        std::pair(twoLinks, QStringList {u"a"_s, u"b"_s})}) {
            store.listView().setSelection(id);
            QCoreApplication::processEvents();
            QCOMPARE(chipsShown(window), chips);
        }
        QCOMPARE(made.count, 0);
    }

    void theSelectionFollowsTheVisibleList()
    {
        Store &store = fixture.signedInStore();
        QCOMPARE(store.listView().selection(), std::nullopt);
        fixture.openWindow();
        // First shown with nothing selected: the first visible item.
        QCOMPARE(store.listView().selection(), std::optional(visibleFirst(store)));

        // Still visible, though elsewhere in the list: it stays.
        const QString ana = itemNamed(store, u"Call Ana"_s)->id();
        store.listView().setSelection(ana);
        store.listView().setSortField(SortField::Title);
        store.listView().setSortAscending(false);
        QTest::qWait(20);
        QCOMPARE(store.listView().selection(), std::optional(ana));

        // Filtered out: the first visible item takes over.
        store.listView().setSearch(u"milk"_s);
        QTRY_COMPARE(store.listView().selection(), std::optional(itemNamed(store, u"Buy milk"_s)->id()));

        // Nothing visible: nothing selected.
        store.listView().setSearch(u"nothing like this"_s);
        QTRY_COMPARE(store.listView().selection(), std::nullopt);

        // Deleted: the first of what is left.
        store.listView().setSearch(QString());
        QTRY_VERIFY(store.listView().selection());
        const QString first = *store.listView().selection();
        finish(store.deleteItem(*store.item(first)));
        QTRY_COMPARE(store.listView().selection(), std::optional(visibleFirst(store)));
        QVERIFY(*store.listView().selection() != first);
    }

    // The selected item is found among the visible ones by its id, not by
    // reading the visible items one after another: at ten thousand items that
    // walk was a large part of a tick.
    void aTickFindsTheSelectionWithoutReadingTheList()
    {
        for (int i = 0; i < 300; ++i)
            fixture.service->list().seedItem({{u"title"_s, u"Task %1"_s.arg(i, 3, 10, QChar(u'0'))}});
        Store &store = fixture.signedInStore();
        finish(store.setHideDone(true));
        QPointer<MainWindow> built;
        showMainWindow(fixture, snapshot, built);
        fixture.window = built;
        auto *reactions = built->findChild<WindowReactions *>();
        QVERIFY(reactions);
        const QList<Item> visible = store.visibleItems();
        QVERIFY(visible.size() > 300);
        const Item first = visible.constFirst();
        const Item last = visible.constLast();
        store.listView().setSelection(last.id());
        const qsizetype searchedBefore = reactions->itemsSearched();

        // Another item leaves the list: the selection stays.
        finish(store.toggle(first));
        QVERIFY(store.item(first.id())->isDone());
        // The selected one leaves: the row drawn in its place takes over
        // (the one below it, or at the foot the one above).
        const ItemListModel *rows = built->findChild<ItemListColumn *>()->model();
        QStringList drawn;
        for (int row = 0; row < rows->rowCount(); ++row)
            if (!rows->row(row).isHeader())
                drawn << rows->row(row).key();
        const qsizetype at = drawn.indexOf(last.id());
        QVERIFY(at >= 0);
        const QString beside = at + 1 < drawn.size() ? drawn.at(at + 1) : drawn.at(at - 1);
        finish(store.toggle(last));
        QTRY_COMPARE(store.listView().selection(), std::optional(beside));

        QCOMPARE(reactions->itemsSearched() - searchedBefore, 0);
    }

    // The selection's rule reads the visible list as places in the store's
    // shared items, from the store's answer before the list's figures exist
    // and from the figures after: it holds no id of its own. A kept copy of
    // every visible id was a quarter of a megabyte at ten thousand items.
    void theSelectionRuleHoldsNoCopyOfTheIds()
    {
        for (int i = 0; i < 40; ++i)
            fixture.service->list().seedItem({{u"title"_s, u"Task %1"_s.arg(i, 2, 10, QChar(u'0'))}});
        Store &store = fixture.signedInStore();
        QPointer<MainWindow> built;
        MainWindow &window = showMainWindow(fixture, snapshot, built);
        fixture.window = built;
        const QList<qsizetype> places = store.visiblePlaces();
        QVERIFY(places.size() >= 40);
        // Every holder of an id's text counts one: the item, the store's index, the rows.
        const auto holders = [&store, &places] {
            QList<int> counts;
            for (const qsizetype place : places) {
                QString id = store.document().items.at(place).id();
                counts << id.data_ptr().d_ptr()->ref_.loadRelaxed() - 1;
            }
            return counts;
        };
        const QList<int> before = holders();
        const AppContext context = fixture.appContext();
        {
            // Made as the window makes its own, before it reads the list's figures.
            WindowReactions another(store, context.listView, context.router, window.state());
            QCOMPARE(holders(), before);
            QVERIFY(another.seenItems().isSharedWith(store.document().items));
            QVERIFY(another.seenPlaces().isSharedWith(store.visiblePlaces()));
            QCOMPARE(another.seenPlaces(), places);
            ListSnapshot &figures = *snapshot;
            another.readFrom(figures);
            finish(store.toggle(store.document().items.at(places.constLast())));
            QTRY_VERIFY(another.seenPlaces().isSharedWith(figures.figures().visible));
            QVERIFY(another.seenItems().isSharedWith(figures.figures().items));
            QVERIFY(another.seenItems().isSharedWith(store.document().items));
        }
        auto *reactions = built->findChild<WindowReactions *>();
        QVERIFY(reactions);
        QVERIFY(reactions->seenPlaces().isSharedWith(snapshot->figures().visible));
    }

    // A tick moves, hides or brings back the ticked item's row alone: the
    // rows shown, their order and look, and the selection are those a build
    // of every row gives, in the grouped view and flat ones, with done items
    // shown and hidden, by the keyboard on the selected row and on another
    // row, a header going and coming with the one item of its group.
    void aTickMovesOnlyItsRow_data()
    {
        QTest::addColumn<SortField>("sort");
        QTest::addColumn<bool>("hideDone");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("sectionChosen");
        QTest::addColumn<bool>("tickSelected");
        QTest::newRow("grouped, done shown, another") << SortField::Due << false << QString() << false << false;
        QTest::newRow("grouped, done shown, the selected") << SortField::Due << false << QString() << false << true;
        QTest::newRow("grouped, done hidden, another") << SortField::Due << true << QString() << false << false;
        QTest::newRow("grouped, done hidden, the selected") << SortField::Due << true << QString() << false << true;
        QTest::newRow("by date, done hidden, the selected") << SortField::Due << true << QString() << true << true;
        QTest::newRow("by title, done shown, another") << SortField::Title << false << QString() << false << false;
        QTest::newRow("by title, done hidden, the selected") << SortField::Title << true << QString() << false << true;
        QTest::newRow("searched, done shown, the selected") << SortField::Due << false << u"task 1"_s << false << true;
        QTest::newRow("searched, done hidden, another") << SortField::Due << true << u"task 1"_s << false << false;
    }
    void aTickMovesOnlyItsRow()
    {
        QFETCH(SortField, sort);
        QFETCH(bool, hideDone);
        QFETCH(QString, search);
        QFETCH(bool, sectionChosen);
        QFETCH(bool, tickSelected);
        const QDate today = WireDate::dayOf(fixture.clock.now());
        constexpr int count = 300;
        const QStringList sections {u"action"_s, u"waiting"_s};
        for (int i = 0; i < count; ++i) {
            QJsonObject fields {{u"title"_s, u"Task %1"_s.arg(i * 37 % count, 3, 10, QChar(u'0'))},
                                {u"section"_s, sections.at(i % 2)}};
            if (i % 3 == 0)
                fields.insert(u"due"_s, today.addDays(i % 9 - 4).toString(Qt::ISODate));
            if (i % 5 == 0)
                fields.insert(u"status"_s, u"done"_s);
            fixture.service->list().seedItem(fields);
        }
        // Alone in its section: its header goes and comes with it.
        fixture.service->list().seedItem({{u"title"_s, u"Task lone"_s}, {u"section"_s, u"note"_s}});
        // Late: the late count of "Due Now" goes and comes with it.
        fixture.service->list().seedItem({{u"title"_s, u"Task 1 late"_s}, {u"due"_s, today.addDays(-2).toString(Qt::ISODate)}});
        Store &store = fixture.signedInStore();
        finish(store.setHideDone(hideDone));
        store.listView().setSortField(sort);
        store.listView().setSearch(search);
        if (sectionChosen)
            store.listView().setSectionFilter(Section::Waiting);
        QPointer<MainWindow> built;
        showMainWindow(fixture, snapshot, built);
        fixture.window = built;
        ItemListColumn *column = built->findChild<ItemListColumn *>();
        ItemListModel &model = *column->model();
        ItemListView *view = column->listView();
        const auto caughtUp = [&] {
            return QTest::qWaitFor(
                [&] {
                    const ItemList &items = store.document().items;
                    return std::all_of(model.rows().cbegin(), model.rows().cend(),
                                       [&](const ListRow &row) { return !row.item || row.item.isFrom(items); });
                },
                patienceMs);
        };
        QVERIFY(caughtUp());
        QVERIFY(model.rowCount() > 20);
        QCOMPARE(rowsUnlikeAFreshBuild(model, snapshot->figures()), QString());

        // The open items shown: one in the middle selected, another further down.
        QStringList open;
        for (const ListRow &row : model.rows()) {
            if (row.item && !row.item->isDone() && !row.item->isToday(today) && row.item->title != u"Task lone"_s)
                open << row.key();
        }
        QVERIFY(open.size() > 8);
        const QString selected = open.at(open.size() / 2);
        const QString other = open.at(open.size() * 3 / 4);
        store.listView().setSelection(selected);
        QTRY_COMPARE(view->currentIndex().row(), model.rowOf(selected));
        view->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(view->hasFocus());

        const auto tick = [&](const QString &id) {
            const qsizetype taken = model.rowsTaken();
            const bool wasDone = store.item(id)->isDone();
            if (id == *store.listView().selection() && view->currentIndex().row() == model.rowOf(id)) {
                QTest::keyClick(view, Qt::Key_Space);
                QTRY_COMPARE(store.item(id)->isDone(), !wasDone);
                QVERIFY(requestsSettled(fixture));
            } else {
                finish(store.toggle(*store.item(id)));
            }
            QVERIFY(caughtUp());
            QCOMPARE(rowsUnlikeAFreshBuild(model, snapshot->figures()), QString());
            // The ticked row, and a header that comes with it.
            QVERIFY2(model.rowsTaken() - taken <= 2, qPrintable(QString::number(model.rowsTaken() - taken)));
            // The selection is the list's choice, on one row, the current one.
            const std::optional<QString> chosen = store.listView().selection();
            QVERIFY(chosen);
            QTRY_COMPARE(view->currentIndex().row(), model.rowOf(*chosen));
            QCOMPARE(view->selectionModel()->selectedIndexes(), QModelIndexList {model.index(model.rowOf(*chosen))});
        };
        const QString ticked = tickSelected ? selected : other;
        // The row drawn in the selected row's place should it go: the entry
        // below it, or at the foot the one above.
        QString beside;
        {
            const int at = model.rowOf(selected);
            for (int row = at + 1; row < model.rowCount() && beside.isEmpty(); ++row)
                if (!model.row(row).isHeader())
                    beside = model.row(row).key();
            for (int row = at - 1; row >= 0 && beside.isEmpty(); --row)
                if (!model.row(row).isHeader())
                    beside = model.row(row).key();
        }
        tick(ticked);
        if (QTest::currentTestFailed())
            return;
        const bool left = hideDone && ticked == selected;
        QCOMPARE(*store.listView().selection(), left ? beside : selected);
        QCOMPARE(model.rowOf(ticked) < 0, hideDone);
        tick(ticked);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(model.rowOf(ticked) >= 0);
        for (const QString &title : {u"Task lone"_s, u"Task 1 late"_s}) {
            const QString id = itemNamed(store, title)->id();
            const int shown = model.rowCount();
            tick(id);
            if (QTest::currentTestFailed())
                return;
            tick(id);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(model.rowCount(), shown);
        }
    }

    void choosingASidePaneOpensTheColumn()
    {
        fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        window.state().setPaneOpen(false);
        fixture.router->setScreen(PaneScreen::Rules);
        QVERIFY(window.state().paneOpen());

        // Leaving the side pane leaves the column as it is.
        window.state().setPaneOpen(false);
        fixture.router->setScreen(std::nullopt);
        QVERIFY(!window.state().paneOpen());
    }

    void anAgentUpdateOpensTheAIPaneOncePerCreationTime()
    {
        Store &store = fixture.signedInStore();
        offerUpdate(store, u"2026-03-14T10:00:00Z"_s);
        MainWindow &window = fixture.openWindow();
        MainWindowState &state = window.state();
        // Already there when the window first shows: it opens at once.
        QCOMPARE(state.aiTab(), AIPaneTab::Updates);
        QCOMPARE(fixture.router->screen(), std::optional(PaneScreen::AI));
        QVERIFY(state.paneOpen());

        const auto reset = [&] {
            state.setAiTab(AIPaneTab::Briefing);
            fixture.router->setScreen(std::nullopt);
            state.setPaneOpen(false);
        };
        const auto untouched = [&] {
            return state.aiTab() == AIPaneTab::Briefing && !fixture.router->screen() && !state.paneOpen();
        };

        reset();
        offerUpdate(store, u"2026-03-14T10:00:00Z"_s, u"Reworded"_s);
        QVERIFY(store.proposal()->summary == u"Reworded"_s);
        QVERIFY(untouched());

        // The update the user put off stays put off.
        state.setDeferredStamp(QDateTime(QDate(2026, 3, 14), QTime(11, 0), QTimeZone::utc()));
        offerUpdate(store, u"2026-03-14T11:00:00Z"_s);
        QVERIFY(untouched());

        offerUpdate(store, std::nullopt);
        QVERIFY(store.proposal());
        QVERIFY(untouched());

        offerUpdate(store, u"2026-03-14T12:00:00Z"_s);
        QCOMPARE(state.aiTab(), AIPaneTab::Updates);
        QCOMPARE(fixture.router->screen(), std::optional(PaneScreen::AI));
        QVERIFY(state.paneOpen());
    }

    void eachLimitMessageAlertsAgain()
    {
        Store &store = fixture.signedInStore();
        // One already waiting when the window opens is not taken up.
        store.setLimitMessage(u"earlier"_s);
        MainWindow &window = fixture.openWindow();
        QCOMPARE(window.state().limitReason(), std::nullopt);
        store.setLimitMessage(std::nullopt);

        const QString markup = u"<b>Free plan</b><img src=\"file:///etc/hostname\">"_s;
        for (int round = 0; round < 2; ++round) {
            store.setLimitMessage(markup);
            QCOMPARE(store.limitMessage(), std::nullopt);
            QCOMPARE(window.state().limitReason(), std::optional(markup));
            QTRY_VERIFY(window.dialogs()->current());
            AlertDialog &alert = *window.dialogs()->current();
            QCOMPARE(window.dialogs()->currentKind(), std::optional(WindowDialogs::Kind::Limit));
            QCOMPARE(alert.title(), u"That didn't save"_s);
            QCOMPARE(messageLabel(alert)->textFormat(), Qt::PlainText);
            QCOMPARE(messageLabel(alert)->text(), markup);
            QVERIFY(alert.isVisible());
            QCOMPARE(alert.windowModality(), Qt::WindowModal);

            if (round == 0) {
                alert.buttons()->buttons().constFirst()->click();
            } else {
                // A new text while the alert shows replaces its message; Escape closes it too.
                store.setLimitMessage(u"Another limit"_s);
                QCOMPARE(messageLabel(alert)->text(), u"Another limit"_s);
                QTest::keyClick(&alert, Qt::Key_Escape);
            }
            QCOMPARE(window.state().limitReason(), std::nullopt);
            QTRY_VERIFY(!window.dialogs()->current());
        }
    }

    void theErrorAlertClearsTheErrorHoweverItCloses()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        const QString huge = u"<h1>Bad gateway</h1>"_s + QString(5000, u'x');
        store.setLastError(huge);
        QTRY_VERIFY(window.dialogs()->current());
        AlertDialog &alert = *window.dialogs()->current();
        QCOMPARE(alert.title(), u"Couldn't reach the server"_s);
        QCOMPARE(messageLabel(alert)->textFormat(), Qt::PlainText);
        QCOMPARE(messageLabel(alert)->text().size(), 2048);
        QVERIFY(messageLabel(alert)->text().startsWith(u"<h1>Bad gateway</h1>"_s));
        QCOMPARE(alert.buttons()->buttons().constFirst()->text(), u"OK"_s);
        // A long text neither makes a tall narrow column nor pushes OK away:
        // the alert keeps a sensible size and the text scrolls inside it.
        QVERIFY(QTest::qWaitForWindowExposed(&alert));
        QVERIFY2(alert.width() <= AlertDialog::wideMessageWidth + 80 &&
                     alert.height() <= AlertDialog::tallestMessage + 200,
                 qPrintable(u"%1x%2"_s.arg(alert.width()).arg(alert.height())));
        QVERIFY(alert.messageArea()->verticalScrollBar()->isVisible());
        QVERIFY(alert.messageArea()->verticalScrollBar()->maximum() > 0);
        QVERIFY(messageLabel(alert)->width() <= alert.messageArea()->viewport()->width());
        QAbstractButton *ok = alert.buttons()->buttons().constFirst();
        QVERIFY(alert.rect().contains(QRect(ok->mapTo(&alert, QPoint(0, 0)), ok->size())));

        alert.close();
        QCOMPARE(store.lastError(), std::nullopt);
        QTRY_VERIFY(!window.dialogs()->current());

        // Cleared elsewhere, the alert goes by itself.
        store.setLastError(u"boom"_s);
        QTRY_VERIFY(window.dialogs()->current());
        QPointer<AlertDialog> second = window.dialogs()->current();
        QVERIFY(!second->messageArea()->verticalScrollBar()->isVisibleTo(second));
        QCOMPARE(messageLabel(*second)->width(), AlertDialog::messageWidth);
        store.clearError();
        QTRY_VERIFY(!second || !second->isVisible());
        QVERIFY(!window.dialogs()->current());
    }

    // The error alert's title is true to where things went wrong: the
    // service out of reach or refusing keeps "Couldn't reach the server"; a
    // reply that arrived but could not be read, and this computer's own copy
    // of the list, say so instead.
    void theErrorAlertSaysWhereItWentWrong_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("title");
        const QString service = u"Couldn't reach the server"_s;
        const QString reply = u"The service's reply couldn't be read"_s;
        QTest::newRow("the service refuses") << u"refused"_s << service;
        QTest::newRow("a reply too large") << u"too large"_s << reply;
        QTest::newRow("a reply that is no JSON") << u"not json"_s << reply;
        QTest::newRow("a reply nested too deeply") << u"nested"_s << reply;
        QTest::newRow("the saved copy is a link") << u"link"_s << u"A problem on this computer"_s;
    }

    void theErrorAlertSaysWhereItWentWrong()
    {
        QFETCH(QString, fault);
        QFETCH(QString, title);
        QTemporaryDir elsewhere;
        if (fault == u"link") {
            const QString target = elsewhere.filePath(u"copy"_s);
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("{}") == 2);
            file.close();
            QVERIFY(QFile::link(target, fixture.disk().filePath()));
            fixture.makeStore();
        } else {
            Store &store = fixture.signedInStore();
            // Something changed elsewhere, so the refresh loads the list.
            fixture.service->list().seedItem({{u"title"_s, u"From the phone"_s}});
            fixture.service->list().bump();
            const QByteArray deep = QByteArray(3000, '[') + QByteArray(3000, ']');
            const StandInScript script = fault == u"refused" ? StandInScript::respond(StandInReply::text(500, "boom"))
                : fault == u"too large" ? StandInScript::announcing(APIClient::loadReplyLimit + 1)
                : fault == u"not json"  ? StandInScript::respond(StandInReply::text(200, "<html>gateway</html>"))
                                        : StandInScript::respond(StandInReply::text(200, deep));
            fixture.service->scriptProcedure(u"load"_s, script);
            finish(store.refresh());
            QVERIFY(store.lastError());
        }
        MainWindow &window = fixture.openWindow();
        QTRY_VERIFY(window.dialogs()->current());
        QCOMPARE(window.dialogs()->currentKind(), std::optional(WindowDialogs::Kind::Error));
        QCOMPARE(window.dialogs()->current()->title(), title);
        window.dialogs()->current()->close();
        QTRY_VERIFY(!window.dialogs()->current());
    }

    void theConflictDialogIsAnsweredNotDismissed()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openWindow();
        raiseConflict(store);
        // An error arriving meanwhile waits for its turn.
        store.setLastError(u"Something else"_s);
        QTRY_VERIFY(window.dialogs()->current());
        QCOMPARE(window.dialogs()->currentKind(), std::optional(WindowDialogs::Kind::Conflict));
        QPointer<AlertDialog> dialog = window.dialogs()->current();
        QCOMPARE(dialog->title(), u"The online copy changed while you were offline"_s);
        // The title bar names the program only, short enough for any window
        // manager to show whole; the question stays the alert's spoken name.
        QCOMPARE(dialog->windowTitle(), QCoreApplication::applicationName());
        QCOMPARE(dialog->accessibleName(), dialog->title());
        QCOMPARE(dialog->message(),
                 u"Keeping your edits replays them on top of the online copy — unrelated online changes "
                 u"survive. Keeping the online version discards your offline edits."_s);
        auto *mine = dialog->findChild<QPushButton *>(u"keepMine"_s);
        auto *online = dialog->findChild<QPushButton *>(u"keepOnline"_s);
        QCOMPARE(mine->text(), u"Keep my 2 offline edits"_s);
        QCOMPARE(online->text(), u"Keep the online version"_s);
        // "Keep my …" comes first under every desktop's button layout.
        for (const QDialogButtonBox::ButtonLayout layout :
             {QDialogButtonBox::WinLayout, QDialogButtonBox::MacLayout, QDialogButtonBox::KdeLayout,
              QDialogButtonBox::GnomeLayout, QDialogButtonBox::AndroidLayout}) {
            ButtonLayoutStyle style(layout);
            dialog->buttons()->setStyle(&style);
            dialog->buttons()->layout()->activate();
            QVERIFY2(mine->geometry().right() < online->geometry().left(),
                     qPrintable(QString::number(int(layout))));
            dialog->buttons()->setStyle(nullptr);
        }

        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        dialog->reject();
        QVERIFY(dialog->isVisible());

        fixture.service->clearRequests();
        online->click();
        QTRY_COMPARE(store.pendingConflict(), std::nullopt);
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QTRY_COMPARE(store.queuedEdits(), 0);
        for (const RecordedRequest &request : fixture.service->requests())
            QVERIFY(request.procedure() != u"setDone"_s && request.procedure() != u"setFlagged"_s);

        // Then the error's turn.
        QTRY_COMPARE(window.dialogs()->currentKind(), std::optional(WindowDialogs::Kind::Error));
        QCOMPARE(messageLabel(*window.dialogs()->current())->text(), u"Something else"_s);
    }
};

ORVELLA_TEST_MAIN(TestMainWindowReactions)
#include "tst_mainwindowreactions.moc"
