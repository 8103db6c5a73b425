#include "kit/controls/comboaccess.h"

#include "kit/controls/plaintextrun.h"
#include "kit/controls/roleaccess.h"
#include "kit/controls/shownchoicereading.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>

namespace orvella {

namespace {

constexpr char namedProperty[] = "orvellaNamedChoice";
constexpr char toldProperty[] = "orvellaChoiceTold";
constexpr char closingProperty[] = "orvellaChoiceListClosing";

// A reader on this desktop takes a closed drop-down's choice from its
// selected list entry, which Qt does not offer, or else from its text: the
// choice is given as read-only text so the reader says it after the name.
class NamedComboInterface : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit NamedComboInterface(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }
    ~NamedComboInterface() override
    {
        for (const auto &[row, id] : m_shown)
            QAccessible::deleteAccessibleInterface(id);
    }

    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return box()->accessibleName();
        case QAccessible::Value:
            return box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // The drop-down's list first, then the field of an editable one, or the
    // choice a closed one shows.
    int childCount() const override { return shownChoicePlace() + (showsChoice() ? 1 : 0); }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        if (index == shownChoicePlace() && showsChoice())
            return shownChoice(box()->currentIndex());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        if (const auto *shown = dynamic_cast<const ShownChoiceReading *>(child);
            shown && showsChoice() && shown->row() == box()->currentIndex() && shown->parent() == this)
            return shownChoicePlace();
        return -1;
    }

    // The place of the shown choice among the children, the reading of the
    // entry at `row` (kept while the box lives: a reader knows an entry by it).
    int shownChoicePlace() const { return box()->isEditable() && box()->lineEdit() ? 2 : 1; }
    bool showsChoice() const { return !box()->isEditable() && box()->currentIndex() >= 0; }
    QAccessibleInterface *shownChoice(int row) const
    {
        if (const auto known = m_shown.find(row); known != m_shown.end()) {
            if (QAccessibleInterface *reading = QAccessible::accessibleInterface(known->second))
                return reading;
            m_shown.erase(known);
        }
        auto *made = new ShownChoiceReading(box(), row);
        m_shown.emplace(row, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // An editable box's choice is the text of its field, a child of its own.
        if (type == QAccessible::TextInterface && !box()->isEditable())
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(int start, int end) const override
    {
        return box()->currentText().mid(start, std::max(0, end - start));
    }
    int characterCount() const override { return int(box()->currentText().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *start, int *end) const override
    {
        plainTextRun(offset, characterCount(), start, end);
        return {};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.collapsed = !state.expanded;
        state.editable = box()->isEditable();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList {showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == showMenuAction() || name == pressAction()) {
            if (box()->view()->isVisible())
                box()->hidePopup();
            else
                box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    mutable std::map<int, QAccessible::Id> m_shown;
};

// Opened, a drop-down's list is told as focused after the entry the
// keyboard is on, and a reader says a bare list ("list with 24 items") and
// never the choice: the entry is told again once the list has the keyboard.
class ChoiceToldOnOpening : public QObject
{
public:
    explicit ChoiceToldOnOpening(QAbstractItemView *list)
        : QObject(list)
        , m_list(list)
    {
        list->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt tells the list's focus once this event is handled.
        if (watched == m_list && event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(this, &ChoiceToldOnOpening::tellChoice, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void tellChoice()
    {
        const QModelIndex current = m_list->currentIndex();
        if (!QAccessible::isActive() || !m_list->hasFocus() || !current.isValid())
            return;
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_list);
        QAccessibleTableInterface *table = list ? list->tableInterface() : nullptr;
        QAccessibleInterface *entry = table ? table->cellAt(current.row(), current.column()) : nullptr;
        const int child = entry ? list->indexOfChild(entry) : -1;
        if (child < 0)
            return;
        QAccessibleEvent told(m_list, QAccessible::Focus);
        told.setChild(child);
        QAccessible::updateAccessibility(&told);
    }

    QAbstractItemView *m_list;
};

QAccessibleInterface *namedComboInterface(const QString &, QObject *object)
{
    auto *box = qobject_cast<QComboBox *>(object);
    if (box && box->property(namedProperty).toBool())
        return new NamedComboInterface(box);
    return nullptr;
}

// A closed drop-down stepped by the keyboard moves the keyboard's reading to
// the entry it now shows, as a desktop drop-down does: the reader says the new
// choice once. Qt tells only a new value and a new name, which a reader here
// takes for the box's own name repeated and leaves unsaid. A choice made in
// the open list is told by the keyboard coming back to the box as the list
// closes, with the choice as its value; told again, it is taken for the entry
// the reader was just on in the list, and the whole change goes unsaid.
void tellNewChoice(QComboBox *box, int index)
{
    if (!QAccessible::isActive() || index < 0 || !box->hasFocus() || box->view()->isVisible() || box->isEditable() ||
        box->property(closingProperty).toBool())
        return;
    auto *reading = dynamic_cast<NamedComboInterface *>(QAccessible::queryAccessibleInterface(box));
    if (!reading)
        return;
    QAccessibleEvent reached(reading, QAccessible::Focus);
    reached.setChild(reading->shownChoicePlace());
    QAccessible::updateAccessibility(&reached);
}

// Marks a drop-down while its list closes: Qt makes the choice picked in the
// list just after hiding it, in the same turn of the event loop.
class ListClosing : public QObject
{
public:
    ListClosing(QComboBox *box, QWidget *list)
        : QObject(list)
        , m_box(box)
    {
        list->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && m_box) {
            m_box->setProperty(closingProperty, true);
            QTimer::singleShot(0, m_box, [box = m_box] {
                if (box)
                    box->setProperty(closingProperty, false);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QComboBox> m_box;
};

} // namespace

void nameChoiceBox(QComboBox *box, const QString &name)
{
    // One factory for the process; it answers only for boxes named here.
    static const bool installed = [] {
        QAccessible::installFactory(namedComboInterface);
        return true;
    }();
    Q_UNUSED(installed);
    if (!box->property(namedProperty).toBool())
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [box](int index) { tellNewChoice(box, index); });
    box->setProperty(namedProperty, true);
    box->setAccessibleName(name);
    if (!box->view()->property(toldProperty).toBool()) {
        box->view()->setProperty(toldProperty, true);
        new ChoiceToldOnOpening(box->view());
        new ListClosing(box, box->view());
    }
    remakeReading(box);
}

} // namespace orvella
