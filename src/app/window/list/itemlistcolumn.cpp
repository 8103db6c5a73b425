#include "app/window/list/itemlistcolumn.h"

#include "app/context/alertdialog.h"
#include "app/context/windowcontext.h"
#include "app/editing/taskdeleteconfirmation.h"
#include "app/editing/toggleandsay.h"
#include "app/window/list/emptystateview.h"
#include "app/window/list/filterbar.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/itemrowdelegate.h"
#include "app/window/list/searchrow.h"
#include "app/window/listsnapshot.h"
#include "app/window/windowtexts.h"
#include "kit/pills/labels.h"
#include "kit/controls/announcer.h"
#include "kit/controls/defaultkey.h"
#include "kit/controls/keyboardmenu.h"
#include "kit/text/pasteboard.h"
#include "kit/theme/controledgestyle.h"
#include "kit/theme/theme.h"
#include "model/servicetext.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Midlight);
    line->setFixedHeight(1);
    return line;
}

} // namespace

ItemListColumn::ItemListColumn(const WindowContext &ctx, ListSnapshot &snapshot, QWidget *parent)
    : QWidget(parent)
    , m_store(ctx.store)
    , m_listView(ctx.listView)
    , m_snapshot(snapshot)
    , m_filterBar(new FilterBar(ctx.listView, snapshot, this))
    , m_searchRow(new SearchRow(ctx.store, ctx.listView, ctx.motion, this))
    , m_quickAdd(new QuickAddRow(ctx.store, ctx.clock, this))
    , m_list(new ItemListView(this))
    , m_model(new ItemListModel(this))
    , m_delegate(new ItemRowDelegate(
          ctx.links, ctx.motion, [this] { return m_snapshot.figures().today; }, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_filterBar);
    column->addWidget(m_searchRow);
    column->addWidget(m_quickAdd);
    column->addWidget(divider(this));
    column->addWidget(m_list, 1);

    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // The columns follow the titles the list holds.
    connect(m_model, &QAbstractItemModel::modelReset, m_delegate, &ItemRowDelegate::forgetColumns);
    connect(m_model, &QAbstractItemModel::layoutChanged, m_delegate, &ItemRowDelegate::forgetColumns);
    connect(m_model, &QAbstractItemModel::rowsInserted, m_delegate, &ItemRowDelegate::forgetColumns);
    connect(m_model, &QAbstractItemModel::rowsRemoved, m_delegate, &ItemRowDelegate::forgetColumns);
    connect(m_model, &QAbstractItemModel::dataChanged, m_delegate, &ItemRowDelegate::forgetColumns);

    connect(m_quickAdd, &QuickAddRow::fullFormRequested, this, &ItemListColumn::fullFormRequested);
    // A task added from the row comes into view where the list shows it;
    // where the view hides it, a line says where it went, rather than the
    // row emptying with nothing to show for it.
    connect(m_quickAdd, &QuickAddRow::adding, this, [this](const QString &localID) {
        m_reveal = localID;
        m_addedOutOfView.reset();
    });
    connect(m_quickAdd, &QuickAddRow::added, this,
            [this](const QString &localID, const QString &title, Section section) {
                if (m_addedOutOfView != localID)
                    return;
                m_addedOutOfView.reset();
                m_store.announce(
                    WindowTexts::addedOutOfView(title, sectionPlural(section), m_snapshot.figures().filtered));
            });
    // A click's tick or flag leaves the row under the pointer, as mail
    // clients leave a message just read: a second click there must not land
    // on the row that moved up into its place.
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(rowHoldAfterClick);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        m_holdTimeUp = true;
        releaseRowsWhenFree();
    });
    connect(m_delegate, &ItemRowDelegate::toggleRequested, this, [this](const Item &item) {
        holdRow(item.id());
        spawn(this, m_store.toggle(item));
    });
    connect(m_delegate, &ItemRowDelegate::flagRequested, this, [this](const Item &item) {
        holdRow(item.id());
        spawn(this, m_store.setFlagged(item, !item.flagged));
    });
    connect(m_list->emptyState(), &EmptyStateView::clearFiltersRequested, this,
            [this] { m_listView.clearFilters(); });
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { showRowMenu(position, false); });
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ItemListColumn::takeSelection);
    connect(&snapshot, &ListSnapshot::changed, this, &ItemListColumn::refresh);
    connect(&ctx.listView, &ListViewState::selectionChanged, this, &ItemListColumn::showSelection);
    refresh();
}

void ItemListColumn::refresh()
{
    const ListFigures &figures = m_snapshot.figures();
    const auto items = figures.documentRevision == m_shownDocument && figures.today == m_shownToday
        ? ItemListModel::Items::Unchanged
        : ItemListModel::Items::MayHaveChanged;
    // Rows are drawn for a day: when it turns, every due label may read differently.
    if (m_shownToday.isValid() && figures.today != m_shownToday)
        m_list->viewport()->update();
    m_shownDocument = figures.documentRevision;
    m_shownToday = figures.today;
    // The filter bar may have just shown or hidden its summary line: the list
    // takes its new height now, so that it is laid out and painted once.
    layout()->activate();
    rememberSelectedRow();
    m_list->keepingTopRow([&] {
        m_showingSelection = true;
        // A tick or an edit of one item moves or repaints that item's row
        // alone, and one of a held row's item repaints it where it stands;
        // anything else builds the rows again and merges them in.
        const std::optional<ItemRowChange> change = m_shownFigures && m_holds.isEmpty()
            ? planItemRowChange(m_model->rows(), *m_shownFigures, figures)
            : std::nullopt;
        const std::optional<HeldRowChange> heldChange = m_shownFigures && !m_holds.isEmpty()
            ? planHeldRowChange(m_model->rows(), heldRows(), *m_shownFigures, figures)
            : std::nullopt;
        if (change) {
            m_model->changeItemRow(*change, figures.items);
        } else if (heldChange) {
            m_model->changeHeldRow(*heldChange, m_shownFigures->items, figures.items);
        } else {
            QList<ListRow> rows = buildListRows(figures);
            holdRowsInPlace(rows);
            m_model->setRows(std::move(rows), items);
        }
        m_showingSelection = false;
    });
    // While rows are held they stand where the figures do not put them: only
    // a held row's own change is followed from these figures, and letting
    // them go builds every row afresh.
    m_shownFigures = figures;
    m_list->emptyState()->setState(emptyListState(figures.filtered, figures.showAll));
    m_list->setEmptyShown(m_model->rowCount() == 0);
    showSelection();
    if (const std::optional<QString> added = std::exchange(m_reveal, std::nullopt)) {
        if (const int row = m_model->rowOf(*added); row >= 0)
            m_list->scrollTo(m_model->index(row));
        else
            m_addedOutOfView = added;
    }
}

void ItemListColumn::showSelection()
{
    const std::optional<QString> &selection = m_listView.selection();
    QItemSelectionModel *selected = m_list->selectionModel();
    // The row the keyboard or a click just chose is, most often, the one the
    // list's choices now hold: no need to look through ten thousand keys for it.
    const QModelIndex current = selected->currentIndex();
    const bool atCurrent = selection && current.isValid() && current.row() < m_model->rowCount() &&
        m_model->row(current.row()).key() == *selection;
    const int row = atCurrent ? current.row() : selection ? m_model->rowOf(*selection) : -1;
    const QModelIndex index = row >= 0 ? m_model->index(row) : QModelIndex();
    if (index.isValid() && selected->isSelected(index) && selected->selectedIndexes().size() == 1)
        return;
    // The list's choice moved by itself (the ticked row's task hidden, the
    // choice gone to the first task shown) while a clicked row is held:
    // the list stays where it is, or the rows would slide under the pointer.
    const std::optional<int> heldScroll =
        m_holds.isEmpty() ? std::nullopt : std::optional(m_list->verticalScrollBar()->value());
    m_showingSelection = true;
    if (index.isValid())
        selected->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selected->clearSelection();
    m_showingSelection = false;
    if (heldScroll) {
        m_list->verticalScrollBar()->setValue(*heldScroll);
        return;
    }
    // A row chosen from elsewhere (an item brought back by Undo, one that took
    // a deleted row's place) is brought into view, wherever the list was scrolled.
    if (index.isValid())
        m_list->scrollTo(index);
}

void ItemListColumn::takeSelection()
{
    if (m_showingSelection)
        return;
    // The user cleared the highlight (a Ctrl+click on the selected row, a
    // click below the rows): the list's choices let go of the item too.
    const QModelIndexList chosen = m_list->selectionModel()->selectedIndexes();
    if (chosen.isEmpty()) {
        m_listView.setSelection(std::nullopt);
        return;
    }
    m_listView.setSelection(m_model->row(chosen.first().row()).key());
}

void ItemListColumn::holdRow(const QString &key)
{
    const int row = m_model->rowOf(key);
    if (row < 0)
        return;
    const auto held = std::find_if(m_holds.cbegin(), m_holds.cend(),
                                   [&](const RowHold &hold) { return hold.key == key; });
    if (held == m_holds.cend())
        m_holds.append(RowHold {key, row});
    m_pointerOverList = true;
    m_holdTimeUp = false;
    m_holdTimer.start();
}

QList<int> ItemListColumn::heldRows() const
{
    QList<int> rows;
    rows.reserve(m_holds.size());
    for (const RowHold &hold : m_holds)
        rows.append(int(hold.place));
    return rows;
}

void ItemListColumn::holdRowsInPlace(QList<ListRow> &rows)
{
    const auto placeOf = [&rows](const QString &key) -> qsizetype {
        for (qsizetype at = 0; at < rows.size(); ++at) {
            if (rows.at(at).key() == key)
                return at;
        }
        return -1;
    };
    // Every held row goes back to the place it is shown at now, and the
    // other rows fill the places between in their own order: placed one
    // by one beside a neighbour instead, a held row would follow that
    // neighbour when it moves, and the row the pointer is on with it.
    QList<std::pair<qsizetype, ListRow>> held;
    for (RowHold &hold : m_holds) {
        if (const int shown = m_model->rowOf(hold.key); shown >= 0)
            hold.place = shown;
        ListRow row;
        if (const qsizetype at = placeOf(hold.key); at >= 0) {
            row = rows.takeAt(at);
        } else if (const std::optional<Item> item = m_store.item(hold.key)) {
            // Hidden now (a done task while done ones are hidden): it shows
            // in its new state until it is let go.
            row.item = SharedItem(*item);
        } else {
            continue;
        }
        held.append({hold.place, std::move(row)});
    }
    std::sort(held.begin(), held.end(), [](const auto &one, const auto &other) { return one.first < other.first; });
    for (auto &[place, row] : held)
        rows.insert(std::min(place, rows.size()), std::move(row));
}

void ItemListColumn::releaseRowsWhenFree()
{
    if (m_holds.isEmpty() || !m_holdTimeUp || m_pointerOverList)
        return;
    m_holds.clear();
    // The rows as the figures give them, every one compared afresh.
    m_shownFigures.reset();
    m_shownDocument = 0;
    refresh();
}

void ItemListColumn::rememberSelectedRow()
{
    // The selected row is the current one, found without reading every key.
    m_selectedBefore.reset();
    const std::optional<QString> &selection = m_listView.selection();
    const QModelIndex current = m_list->currentIndex();
    if (!selection || !current.isValid() || current.row() >= m_model->rowCount())
        return;
    const ListRow &row = m_model->row(current.row());
    if (!row.item || row.key() != *selection)
        return;
    m_selectedBefore = LeftRow {*selection, itemBeside(*selection), row.item->isDone()};
}

std::optional<QString> ItemListColumn::rowAfterTick(const QString &key) const
{
    // A deleted item has its own way on (the delete picks the row beside it).
    const std::optional<Item> now = m_store.item(key);
    if (!now)
        return std::nullopt;
    // Asked before the rows have followed the tick: the row is still there.
    if (const int row = m_model->rowOf(key); row >= 0) {
        const ListRow &shown = m_model->row(row);
        if (shown.item && shown.item->isDone() != now->isDone())
            return itemBeside(key);
    }
    // The rows have followed it (a row held under the pointer shows the tick).
    if (m_selectedBefore && m_selectedBefore->key == key && m_selectedBefore->wasDone != now->isDone())
        return m_selectedBefore->beside;
    return std::nullopt;
}

std::optional<QString> ItemListColumn::itemBeside(const QString &key) const
{
    const int row = m_model->rowOf(key);
    if (row < 0)
        return std::nullopt;
    const auto entryAt = [this](int position) -> std::optional<QString> {
        const ListRow &candidate = m_model->row(position);
        if (candidate.kind == ListRow::Kind::Entry && candidate.item)
            return candidate.key();
        return std::nullopt;
    };
    for (int below = row + 1; below < m_model->rowCount(); ++below)
        if (std::optional<QString> found = entryAt(below))
            return found;
    for (int above = row - 1; above >= 0; --above)
        if (std::optional<QString> found = entryAt(above))
            return found;
    return std::nullopt;
}

QMenu *ItemListColumn::rowMenu(const Item &item)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *toggle = menu->addAction(item.isDone() ? u"Mark as not done"_s : u"Mark as done"_s);
    connect(toggle, &QAction::triggered, this, [this, item] { spawn(this, toggleAndSay(this, m_store, item)); });
    QAction *flag = menu->addAction(item.flagged ? u"Unflag"_s : u"Flag as urgent"_s);
    connect(flag, &QAction::triggered, this,
            [this, item] { spawn(this, flagAndSay(item, !item.flagged)); });
    QAction *copy = menu->addAction(u"Copy title"_s);
    connect(copy, &QAction::triggered, this,
            [item] { Pasteboard::copy(QGuiApplication::clipboard(), item.title); });
    menu->addSeparator();
    // Asks first, as the Delete key on the row and the editor's Delete do.
    QAction *remove = menu->addAction(u"Delete"_s);
    remove->setProperty(ControlEdgeStyle::destructiveProperty, true);
    connect(remove, &QAction::triggered, this, [this, item] { confirmDelete(item); });
    return menu;
}

bool ItemListColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport()) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
        case QEvent::HoverMove:
            m_pointerOverList = true;
            break;
        case QEvent::Leave:
            m_pointerOverList = false;
            releaseRowsWhenFree();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    // The desktop sends the menu key as a menu asked for at the pointer,
    // ahead of the key itself: the menu is the current row's, by key.
    if (watched == m_list && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        if (const QModelIndex current = m_list->currentIndex(); current.isValid())
            showRowMenu(m_list->visualRect(current).center(), true);
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = m_list->currentIndex();
        const bool menuKey = key->key() == Qt::Key_Menu ||
            (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (menuKey && current.isValid()) {
            showRowMenu(m_list->visualRect(current).center(), true);
            return true;
        }
        const ListRow *row = current.isValid() ? &m_model->row(current.row()) : nullptr;
        // A key held down since before the list had the keyboard (on the
        // editor's "Mark as done", whose row then left) acts on no row here.
        const bool rowKey = isDefaultKey(*key) || key->key() == Qt::Key_Delete;
        if (rowKey && key->isAutoRepeat())
            return true;
        if (row && row->item && isDefaultKey(*key)) {
            Q_EMIT editRequested();
            return true;
        }
        // A space typed among the letters that find a row ("Book fl") is
        // part of what the user types: the type-ahead takes it, and it
        // ticks nothing, least of all the row the letters just came to.
        const bool typingAhead = m_typingAhead.isValid() &&
            m_typingAhead.elapsed() < QApplication::keyboardInputInterval();
        const bool letter = !key->text().isEmpty() && key->text().at(0).isPrint() &&
            !key->text().at(0).isSpace() && (key->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
        if (letter || (typingAhead && key->key() == Qt::Key_Space)) {
            m_typingAhead.start();
            return QWidget::eventFilter(watched, event);
        }
        m_typingAhead.invalidate();
        // Space ticks the row, as a click on its box does.
        if (row && row->item && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            spawn(this, toggleAndSay(this, m_store, *row->item));
            return true;
        }
        if (row && row->item && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            confirmDelete(*row->item);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ItemListColumn::confirmDelete(const Item &item)
{
    if (m_confirmation)
        return;
    AlertDialog *box = taskDeleteConfirmation(this);
    m_confirmation = box;
    const QString id = item.id();
    connect(box->findChild<QPushButton *>(u"confirmDelete"_s), &QPushButton::clicked, this, [this, id] {
        // The store's copy as it stands now: the row may have changed under the question.
        if (const std::optional<Item> current = m_store.item(id))
            Q_EMIT deleteRequested(*current);
    });
    box->open();
}

QCoro::Task<> ItemListColumn::flagAndSay(Item item, bool flagged)
{
    const QPointer self(this);
    const QString id = item.id();
    Store &store = m_store;
    co_await store.setFlagged(std::move(item), flagged);
    if (!self)
        co_return;
    // The keyboard back on the row from its menu reads the row anew, flag and
    // all: told again, a reader would say it twice.
    const QModelIndex current = self->m_list->currentIndex();
    if (self->m_list->hasFocus() && current.isValid() && self->m_model->row(current.row()).item &&
        self->m_model->row(current.row()).item->id() == id)
        co_return;
    if (const std::optional<Item> now = store.item(id))
        announceText(self, ServiceText::shownLine(now->title) + (now->flagged ? u", flagged"_s : u", not flagged"_s));
}

void ItemListColumn::showRowMenu(const QPoint &position, bool byKeyboard)
{
    const QModelIndex index = m_list->indexAt(position);
    if (!index.isValid())
        return;
    const ListRow &row = m_model->row(index.row());
    if (!row.item)
        return;
    popUpMenu(rowMenu(*row.item), m_list->viewport()->mapToGlobal(position), byKeyboard);
}

} // namespace orvella
