/*
 * Lets assistive technology read an item view as a list whose rows are list items with actions to
 * press. exposeRowActions hangs a RowActionSource from the view and registers a factory that
 * answers for views holding one. The view's reading then makes a reading per row as it is asked
 * for, keeps its id, and gives it again while the row lives. Actions are fetched from the source
 * at each question, while the source passes the model's data changes on as events. The source has
 * to be on the view before its reading is asked for, since the factory looks for it.
 */
#include "kit/controls/rowaccess.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWindow>

#include <vector>

namespace orvella {

namespace {

// A list view may show a column other than the first. Rows are indexed in that same column,
// because the checks for the current and the selected row compare whole indexes, column included.
int rowColumn(const QAbstractItemView &view)
{
    const auto *list = qobject_cast<const QListView *>(&view);
    return list ? list->modelColumn() : 0;
}

// Tells the reader a row's words and, where it has one, its checked state
// afresh: a row struck or restored is said as it changes.
void tellRowChanged(QAbstractItemView &view, int row)
{
    // The child number of an event is the row itself, as RowListInterface::child() counts.
    QAccessibleEvent named(&view, QAccessible::NameChanged);
    named.setChild(row);
    QAccessible::updateAccessibility(&named);
    const QAbstractItemModel *model = view.model();
    if (!model || !model->index(row, rowColumn(view), view.rootIndex()).data(Qt::CheckStateRole).isValid())
        return;
    // The state in this event marks which flag changed, not its new value: `checked` is set here
    // for a row just unchecked too.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent state(&view, changed);
    state.setChild(row);
    QAccessible::updateAccessibility(&state);
}

// Holds a view's actions as a child of the view, so they go with it, and
// tells the reader of each row its model changes, by key, click or press.
class RowActionSource : public QObject
{
public:
    RowActionSource(RowActionsOf actions, QAbstractItemView *view)
        : QObject(view)
        , actionsOf(std::move(actions))
        , m_view(view)
    {
        follow();
    }

    // Keeps to the view's model, which may be set after the actions.
    void follow()
    {
        // Called again whenever the view's reading is made or its rows are counted, so a replaced
        // model is picked up then; with the same model it does nothing.
        QAbstractItemModel *model = m_view->model();
        if (model == m_model)
            return;
        // The old model may live on, and its changes would be told as rows of this view. If it was
        // destroyed, the guarded pointer is null and its connections are gone already.
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (model)
            connect(model, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex &from, const QModelIndex &to) {
                        // Row 2 under some other item is not row 2 of this list, so changes
                        // outside the view's root are passed over.
                        if (!QAccessible::isActive() || from.parent() != m_view->rootIndex())
                            return;
                        // Both ends count: a change from row 4 to row 6 tells 4, 5 and 6.
                        for (int row = from.row(); row <= to.row(); ++row)
                            tellRowChanged(*m_view, row);
                    });
    }

    const RowActionsOf actionsOf;

private:
    QAbstractItemView *m_view;
    QPointer<QAbstractItemModel> m_model;
};

RowActionSource *rowActionSource(const QObject *view)
{
    // A dynamic_cast, since the class has no Q_OBJECT for qobject_cast to go by.
    for (QObject *child : view->children())
        if (auto *source = dynamic_cast<RowActionSource *>(child))
            return source;
    return nullptr;
}

QList<RowAction> rowActions(const QAbstractItemView &view, const QModelIndex &index)
{
    const RowActionSource *source = rowActionSource(&view);
    return source && source->actionsOf ? source->actionsOf(index) : QList<RowAction>();
}

// One row's reading. The persistent index moves with its item as rows come and go, and the reading
// turns invalid once the item is gone.
class RowInterface : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    RowInterface(QAbstractItemView *view, const QModelIndex &index)
        : m_view(view)
        , m_index(index)
    {
    }

    const QPersistentModelIndex &index() const { return m_index; }

    bool isValid() const override
    {
        // An index into a replaced model stays valid while that model lives, hence the comparison
        // with the view's present one.
        return m_view && m_index.isValid() && m_index.model() == m_view->model();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        switch (type) {
        case QAccessible::Name: {
            const QString spoken = m_index.data(Qt::AccessibleTextRole).toString();
            return spoken.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : spoken;
        }
        case QAccessible::Description:
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect shown = m_view->visualRect(m_index);
        // visualRect() counts from the viewport, so the viewport maps it; the view's own corner
        // may differ by its frame.
        return QRect(m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // A row partly in sight counts as shown: in a viewport 200 high, one starting at 190 does,
        // one starting at 200 does not.
        if (!m_view->viewport()->rect().intersects(m_view->visualRect(m_index)))
            state.invisible = state.offscreen = true;
        const Qt::ItemFlags flags = m_index.flags();
        state.disabled = !(flags & Qt::ItemIsEnabled);
        state.selectable = flags.testFlag(Qt::ItemIsSelectable);
        state.focusable = m_view->focusPolicy() != Qt::NoFocus;
        state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(m_index);
        if (const QVariant check = m_index.data(Qt::CheckStateRole); check.isValid()) {
            state.checkable = true;
            // A partly checked row reads as checkable but not checked.
            state.checked = check.toInt() == Qt::Checked;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two bases, the action part lies at another address than `this`,
        // and a void pointer cannot correct for it later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (isValid())
            for (const RowAction &action : rowActions(*m_view, m_index))
                names << action.name;
        return names;
    }
    QString localizedActionDescription(const QString &name) const override { return name; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        for (const RowAction &action : rowActions(*m_view, m_index)) {
            // Names are the only key: of two actions named alike, the first that has a press is
            // run.
            if (action.name != name || !action.press)
                continue;
            // What the press changes in the row is told as the model changes.
            action.press();
            return;
        }
    }

private:
    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
};

// The view as a list of its rows. The rows' readings are kept with the
// accessibility cache, as Qt's own list keeps its cells, and let go with
// the view's reading.
class RowListInterface : public QAccessibleWidget
{
public:
    explicit RowListInterface(QAbstractItemView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {
        if (RowActionSource *source = rowActionSource(view))
            source->follow();
    }
    ~RowListInterface() override
    {
        // The rows belong to no QObject whose end would release them, so their ids are let go
        // here.
        for (const QAccessible::Id id : m_rows)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        if (RowActionSource *source = rowActionSource(view()))
            source->follow();
        const QAbstractItemModel *model = view()->model();
        return model ? model->rowCount(view()->rootIndex()) : 0;
    }

    // With rows 0, 1 and 2 read and row 1 removed, the next call drops the reading of the removed
    // row, and child(1) gives the one made for row 2, its id unchanged.
    QAccessibleInterface *child(int row) const override
    {
        const QAbstractItemModel *model = view()->model();
        if (!model || row < 0 || row >= childCount())
            return nullptr;
        const QModelIndex index = model->index(row, rowColumn(*view()), view()->rootIndex());
        // Rows whose item has gone are let go as they are met.
        RowInterface *found = nullptr;
        for (auto id = m_rows.begin(); id != m_rows.end();) {
            // The cast holds because m_rows takes only ids of the RowInterface objects registered
            // below.
            auto *known = static_cast<RowInterface *>(QAccessible::accessibleInterface(*id));
            if (!known || !known->isValid()) {
                if (known)
                    QAccessible::deleteAccessibleInterface(*id);
                id = m_rows.erase(id);
                continue;
            }
            if (known->index() == index)
                found = known;
            ++id;
        }
        if (found)
            return found;
        auto *made = new RowInterface(view(), index);
        // Registering hands the reading to the accessibility cache; only its id is kept here.
        m_rows.push_back(QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Role and parent stand in for a type check and must come before the cast below.
        if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
            return -1;
        const auto *row = static_cast<const RowInterface *>(child);
        return row->isValid() ? row->index().row() : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point is in screen coordinates; below the last row it meets no index, and so no
        // child.
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

private:
    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(widget()); }

    mutable std::vector<QAccessible::Id> m_rows;
};

QAccessibleInterface *rowListInterface(const QString &, QObject *object)
{
    auto *view = qobject_cast<QAbstractItemView *>(object);
    // Null leaves a view without actions to other factories and Qt's own reading.
    return view && rowActionSource(view) ? new RowListInterface(view) : nullptr;
}

} // namespace

void exposeRowActions(QAbstractItemView *view, RowActionsOf actionsOf)
{
    static const bool installed = [] {
        QAccessible::installFactory(rowListInterface);
        return true;
    }();
    Q_UNUSED(installed);
    // The view owns the source. It is attached before the query below, which may itself make the
    // reading through our factory.
    new RowActionSource(std::move(actionsOf), view);
    // A reading made before (Qt's own, without the actions) gives way to ours.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(view);
        made && !dynamic_cast<RowListInterface *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace orvella
