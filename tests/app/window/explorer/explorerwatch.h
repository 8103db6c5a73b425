#pragma once

// What the explorer holds a step to: what the user was looking at when the
// press began and what the control pressed or holding the keyboard offers,
// against every request the stand-in received during the step; the text
// typed into the fields that keep it; and what a screen reader is told of
// the widget and row that have the keyboard.

#include "app/account/peoplerowlist.h"
#include "app/account/sendtaskpopover.h"
#include "app/editing/draftpane.h"
#include "app/editing/itemdetail.h"
#include "app/editing/plaintextfield.h"
#include "app/editing/reviewpane.h"
#include "app/editing/suggestionrowdelegate.h"
#include "app/editing/suggestionrowmodel.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/itemlistview.h"
#include "app/window/list/quickaddrow.h"
#include "standinrequest.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>

namespace orvella::testsupport {

template<typename T>
T *enclosing(const QWidget *widget)
{
    for (QWidget *up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto *found = qobject_cast<T *>(up))
            return found;
    return nullptr;
}

template<typename T>
T *selfOrEnclosing(QWidget *widget)
{
    if (auto *self = qobject_cast<T *>(widget))
        return self;
    return enclosing<T>(widget);
}

// A widget as a failing seed's steps name it: its class, its name and its words.
inline QString named(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString words = widget->accessibleName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && words.isEmpty())
        words = button->text();
    if (words.isEmpty())
        words = widget->toolTip();
    const QWidget *owner = widget->parentWidget();
    while (owner && owner->objectName().isEmpty() && owner->parentWidget())
        owner = owner->parentWidget();
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" '") + widget->objectName() + QStringLiteral("' \"") +
        words.left(40) + u'"' + (owner ? QStringLiteral(" in ") + owner->objectName() : QString());
}

// The item, card, review and person the user has in view as a press begins.
struct Looking
{
    QSet<QString> items;
    QSet<QString> cards;
    QSet<QString> reviews;
    QSet<QString> people;

    void add(const Looking &other)
    {
        items.unite(other.items);
        cards.unite(other.cards);
        reviews.unite(other.reviews);
        people.unite(other.people);
    }
};

// What a press could ask of the service: the words of its control, or
// that the control is a field of the form the request saves.
struct Offer
{
    QStringList words;
    bool editor = false; // a control of the item editor: its fields save the item
    bool adder = false; // a control of the quick-add row or the new-task form
    bool applies = false; // the review's primary button
    QString saves; // the task whose edit the question asked before leaving saves
};

inline QStringList wordsOf(const QWidget *widget)
{
    QStringList words;
    if (!widget)
        return words;
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        words << button->text().remove(u'&');
    words << widget->accessibleName() << widget->toolTip();
    return words;
}

// The row actions a painted list offers at `row`, by their accessible names.
inline QStringList rowActionNames(QAbstractItemView *view, int row)
{
    QStringList names;
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *table = list ? list->tableInterface() : nullptr;
    // A list read as a list (its rows' actions ours) has its rows as children.
    QAccessibleInterface *cell = table ? table->cellAt(row, 0) : list ? list->child(row) : nullptr;
    if (QAccessibleActionInterface *actions = cell ? cell->actionInterface() : nullptr)
        names = actions->actionNames();
    // A card's buttons are painted: what it offers is its row's actions.
    if (auto *cards = qobject_cast<PeopleRowList *>(view); cards && row < cards->rows().size())
        for (const PeopleRow::Action &action : cards->rows().at(row).actions)
            names << action.title;
    if (qobject_cast<ItemListView *>(view))
        names << QStringLiteral("Mark as done") << QStringLiteral("Mark as not done")
              << QStringLiteral("Flag as urgent") << QStringLiteral("Unflag");
    return names;
}

inline Offer offerOf(QWidget *control, bool clicked, int row = -1)
{
    Offer offer;
    if (!control)
        return offer;
    offer.editor = enclosing<ItemDetail>(control) != nullptr;
    offer.adder = selfOrEnclosing<QuickAddRow>(control) || selfOrEnclosing<DraftPane>(control);
    if (auto *menu = qobject_cast<QMenu *>(control)) {
        if (QAction *active = menu->activeAction())
            offer.words << active->text().remove(u'&');
        return offer;
    }
    auto *push = qobject_cast<QPushButton *>(control);
    offer.applies = push && push->isDefault() && enclosing<ReviewPane>(control);
    if (qobject_cast<QAbstractButton *>(control)) {
        offer.words = wordsOf(control);
        // Asked before a sign-out or a quit, Save saves the edit the question
        // names: the one the editor behind it holds.
        if (push && push->objectName() == QStringLiteral("saveAndLeave") &&
            control->window()->objectName() == QStringLiteral("unsavedEditQuestion"))
            if (QWidget *behind = control->window()->parentWidget())
                for (ItemDetail *editor : behind->window()->findChildren<ItemDetail *>())
                    if (editor->isDirty() && editor->item())
                        offer.saves = editor->item()->id();
        return offer;
    }
    // A painted list offers its row's buttons to a click; to a key it
    // offers only what asks first (Delete opens a question).
    QAbstractItemView *view = selfOrEnclosing<QAbstractItemView>(control);
    if (view && clicked && row >= 0)
        offer.words = rowActionNames(view, row);
    return offer;
}

// The fault a request recorded during a step shows, or nothing.
inline QString judge(const RecordedRequest &request, const Looking &looking, const Offer &offer,
                     const QSet<QString> &deleted)
{
    const auto offers = [&offer](QStringView word) {
        for (const QString &said : offer.words)
            if (said.contains(word, Qt::CaseInsensitive))
                return true;
        return false;
    };
    const QString where = QStringLiteral(" (offered: ") + offer.words.join(QStringLiteral(" | ")) + u')';
    if (request.path == QStringLiteral("api/store") && request.method == QStringLiteral("POST")) {
        const QString procedure = request.procedure();
        const QJsonArray args = request.args();
        if (procedure == QStringLiteral("setItemStatus") || procedure == QStringLiteral("updateItem") || procedure == QStringLiteral("softDelete")) {
            const QString id = args.at(procedure == QStringLiteral("softDelete") ? 1 : 0).toString();
            if (!looking.items.contains(id))
                return procedure + QStringLiteral(" names ") + id + QStringLiteral(", which the user was not looking at");
            // A briefing card's Drop deletes its task, and its Chase gives the task a due date.
            const bool allowed = procedure == QStringLiteral("setItemStatus")
                ? offers(QStringLiteral("done"))
                : procedure == QStringLiteral("softDelete")
                ? offers(QStringLiteral("delete")) || offers(QStringLiteral("drop"))
                : offer.editor || offer.saves == id || offers(QStringLiteral("flag")) || offers(QStringLiteral("chase"));
            if (!allowed)
                return procedure + QStringLiteral(" on ") + id + QStringLiteral(" from a control that does not offer it") + where;
        } else if (procedure == QStringLiteral("restore")) {
            if (!deleted.contains(args.at(1).toString()) || !offers(QStringLiteral("undo")))
                return QStringLiteral("restore of ") + args.at(1).toString() + QStringLiteral(" without its Undo") + where;
        } else if (procedure == QStringLiteral("addItem")) {
            // A chase card's Escalate adds the follow-up task.
            if (!offer.adder && !offers(QStringLiteral("add")) && !offers(QStringLiteral("escalate")))
                return QStringLiteral("addItem from a control that does not add") + where;
        } else if (procedure == QStringLiteral("resolveProposal")) {
            const QString reviewed = args.at(0).toObject().value(QStringLiteral("created_at")).toString();
            if (!looking.reviews.contains(reviewed))
                return QStringLiteral("resolveProposal of an update the user was not reviewing");
            if (!offer.applies)
                return QStringLiteral("resolveProposal from a control other than the review's primary button") + where;
        }
        return {};
    }
    if (request.path == QStringLiteral("api/share") && request.method == QStringLiteral("POST")) {
        const QString action = request.text(QStringLiteral("action")).value_or(QString());
        if (action == QStringLiteral("send")) {
            const QString item = request.text(QStringLiteral("item_id")).value_or(QString());
            const QString to = request.text(QStringLiteral("to")).value_or(QString());
            if (!looking.items.contains(item))
                return QStringLiteral("a send of ") + item + QStringLiteral(", which the user was not looking at");
            if (!looking.people.contains(to))
                return QStringLiteral("a send to ") + to + QStringLiteral(", whom the user had not chosen");
            if (!offers(QStringLiteral("send")))
                return QStringLiteral("a send from a control other than Send") + where;
            return {};
        }
        const QString id = request.text(QStringLiteral("id")).value_or(QString());
        if (!looking.cards.contains(id))
            return QStringLiteral("an answer to shared task ") + id + QStringLiteral(", which the user was not looking at");
        const QString word = action == QStringLiteral("accept") ? QStringLiteral("accept")
            : action == QStringLiteral("decline")               ? QStringLiteral("decline")
            : action == QStringLiteral("completion")
            ? (request.object().value(QStringLiteral("agree")).toBool() ? QStringLiteral("mark it done") : QStringLiteral("not yet"))
            : action;
        if (!offers(word))
            return QStringLiteral("a shared task answered \"") + word + QStringLiteral("\" from a control that does not offer it") + where;
    }
    return {};
}

// The item shown in `view`'s row `row`, when the row is an item's.
inline std::optional<QString> itemAtRow(QAbstractItemView *view, int row)
{
    const auto *model = view ? qobject_cast<const ItemListModel *>(view->model()) : nullptr;
    if (!model || row < 0 || row >= model->rowCount())
        return std::nullopt;
    const ListRow &shown = model->row(row);
    return shown.item ? std::optional(shown.item->id()) : std::nullopt;
}

// What the reader is told of the row with the keyboard, when that row's
// cell names another row; empty when it names the right one.
inline QString readerMismatch()
{
    auto *view = qobject_cast<QAbstractItemView *>(QApplication::focusWidget());
    if (!view || !view->currentIndex().isValid() || !view->isVisible())
        return {};
    const QModelIndex current = view->currentIndex();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface *table = list ? list->tableInterface() : nullptr;
    if (!table)
        return {};
    QAccessibleInterface *cell = table->cellAt(current.row(), current.column());
    if (!cell)
        return QStringLiteral("the reader finds no cell for row ") + QString::number(current.row()) + QStringLiteral(" of ") + named(view);
    QString expected = current.data(Qt::AccessibleTextRole).toString();
    if (expected.isEmpty())
        expected = current.data(Qt::DisplayRole).toString();
    const QString said = cell->text(QAccessible::Name);
    QAccessibleTableCellInterface *place = cell->tableCellInterface();
    if (said != expected || (place && place->rowIndex() != current.row()))
        return QStringLiteral("the reader names \"") + said.left(60) + QStringLiteral("\" (row ") +
            QString::number(place ? place->rowIndex() : -1) + QStringLiteral(") where the keyboard is on \"") +
            expected.left(60) + QStringLiteral("\" (row ") + QString::number(current.row()) + QStringLiteral(") of ") +
            named(view);
    return {};
}

} // namespace orvella::testsupport
