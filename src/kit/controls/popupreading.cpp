/*
 * Places popups in the accessible tree under the widget they belong to. One factory decides, when
 * Qt first asks about a widget, between a menu opened from a control, a popup marked by property
 * and neither. A menu's reading makes readings of its entries on demand and registers them with Qt
 * under their actions; an entry finds its way back by asking Qt for its menu's reading. Both
 * public functions install the factory, and the one for single popups also sets the mark and has
 * the reading made again.
 */
#include "kit/controls/popupreading.h"

#include "kit/controls/roleaccess.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Set by readPopupWithinItsParent and looked up by the factory. A dynamic property lets any widget
// carry the mark without a class of its own.
constexpr char withinParentProperty[] = "orvellaReadWithinParent";

// A menu of its own, opened from a control, where Qt reads a menu opened
// from a menu bar or another menu as that menu's entry.
bool opensFromAControl(const QMenu &menu)
{
    const QWidget *opener = menu.parentWidget();
    if (!opener || qobject_cast<const QMenu *>(opener) || qobject_cast<const QMenuBar *>(opener))
        return false;
    const QAction *asEntry = menu.menuAction();
    // The parent alone does not settle it: a menu built with a window as its parent and then added
    // to the menu bar passes the test above, but its action is held by the bar, so it is an entry
    // there.
    for (const QObject *holder : asEntry->associatedObjects())
        if (qobject_cast<const QMenu *>(holder) || qobject_cast<const QMenuBar *>(holder))
            return false;
    return true;
}

// An entry's words as the menu shows them: without the mnemonic's marker
// and without a shortcut written after a tab, which a reader gets apart.
QString entryName(const QAction &action)
{
    // "&Open\tCtrl+O" becomes "Open". After a removal the search goes on one character further, so
    // the second of a doubled marker survives: "Save && close" becomes "Save & close".
    QString name = action.text().section(u'\t', 0, 0);
    for (qsizetype at = name.indexOf(u'&'); at >= 0 && at < name.size(); at = name.indexOf(u'&', at + 1))
        name.remove(at, 1);
    return name;
}

// An action is no widget, so this builds on the bare interface and takes place and visibility from
// the menu. Menu and action may each be destroyed while Qt still holds the reading; both pointers
// then turn null, and the methods test for that before using them.
class MenuEntryReading : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuEntryReading(QMenu *menu, QAction *action)
        : m_menu(menu)
        , m_action(action)
    {
    }

    QMenu *menu() const { return m_menu; }

    bool isValid() const override { return m_menu && m_action; }
    QObject *object() const override { return m_action; }
    QWindow *window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_menu.data()); }
    // A submenu is the single child of the entry that opens it; an entry without one has no
    // children.
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && isValid() && m_action->menu() ? QAccessible::queryAccessibleInterface(m_action->menu())
                                                           : nullptr;
    }
    int childCount() const override { return isValid() && m_action->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compared by the object behind the reading, which identifies the submenu whichever
        // reading of it is passed in.
        return child && isValid() && m_action->menu() && child->object() == m_action->menu() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override
    {
        if (!isValid())
            return {};
        switch (type) {
        case QAccessible::Name:
            return entryName(*m_action);
        case QAccessible::Accelerator:
            // Comes from the action's shortcut, not from what its text says after the tab, which
            // entryName drops.
            return m_action->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // actionGeometry counts from the menu's corner. Moving the top left corner is enough, as
        // the size is the same on the screen.
        const QRect shown = m_menu->actionGeometry(m_action);
        return QRect(m_menu->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override
    {
        return isValid() && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    // An entry whose menu or action is gone reports itself invalid and nothing else. A separator
    // stops after visibility and enablement, as it can be neither chosen nor checked.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // A closed menu makes its entries invisible even where the actions themselves are visible.
        state.invisible = !m_action->isVisible() || !m_menu->isVisible();
        state.disabled = !m_action->isEnabled();
        if (m_action->isSeparator())
            return state;
        state.focusable = true;
        state.focused = state.selected = m_menu->activeAction() == m_action;
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        state.hasPopup = m_action->menu() != nullptr;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    // An entry offers one action: showing its submenu if it has one, else being pressed. doAction
    // keeps to the same split, so the two must change together.
    QStringList actionNames() const override
    {
        if (!isValid() || m_action->isSeparator() || !m_action->isEnabled())
            return {};
        return m_action->menu() ? QStringList {showMenuAction()} : QStringList {pressAction()};
    }
    // A name that does not fit the entry, such as press on one with a submenu, does nothing.
    // Enablement is tested again here because it may have changed since the names were given.
    void doAction(const QString &name) override
    {
        if (!isValid() || !m_action->isEnabled())
            return;
        if (name == showMenuAction() && m_action->menu())
            m_menu->setActiveAction(m_action);
        else if (name == pressAction() && !m_action->menu())
            m_action->trigger();
    }
    QStringList keyBindingsForAction(const QString &) const override
    {
        // The shortcut is given whatever action name is asked about.
        return isValid() && !m_action->shortcut().isEmpty()
            ? QStringList {m_action->shortcut().toString(QKeySequence::NativeText)}
            : QStringList();
    }

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

// A menu opened from a control, read as part of it; its entries are its
// actions, numbered as Qt numbers them when it tells which entry is current.
class OpenedMenuReading : public QAccessibleWidget
{
public:
    explicit OpenedMenuReading(QMenu *menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu)
    {
    }

    QMenu *menu() const { return static_cast<QMenu *>(widget()); }

    // Asks for the parent widget's reading, which is what puts the menu under its control. The
    // factory makes this reading just for menus that have a parent widget.
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(menu()->parentWidget());
    }
    QString text(QAccessible::Text type) const override
    {
        const QString text = QAccessibleWidget::text(type);
        // The title stands in for a missing name alone; other empty texts stay empty.
        return text.isEmpty() && type == QAccessible::Name ? menu()->windowTitle() : text;
    }
    // Separators and hidden actions count too. With Open, a separator and Quit, Quit is child 2,
    // its place in actions(); leaving the separator out would shift it to 1.
    int childCount() const override { return int(menu()->actions().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QAction *> actions = menu()->actions();
        return index >= 0 && index < actions.size() ? entryFor(actions.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // The cast gives null for a null child or another kind of reading. The menu is compared as
        // well, because one action can sit in several menus.
        const auto *entry = dynamic_cast<const MenuEntryReading *>(child);
        if (!entry || entry->menu() != menu())
            return -1;
        return int(menu()->actions().indexOf(qobject_cast<QAction *>(entry->object())));
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAction *action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        // A separator under the point counts as no entry here, though child() still gives it by
        // its number.
        return action && !action->isSeparator() ? entryFor(action) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return menu()->activeAction() ? entryFor(menu()->activeAction()) : nullptr;
    }

private:
    // An entry's reading is kept by Qt with its action, and goes with it.
    QAccessibleInterface *entryFor(QAction *action) const
    {
        // Qt looks up a reading by its object, while an action may be shown in two menus. A
        // reading made for this menu is reused; one made for another menu, or of another kind, is
        // deleted before the new one is registered, since it would name the wrong parent and
        // place.
        QAccessibleInterface *kept = QAccessible::queryAccessibleInterface(action);
        if (const auto *entry = dynamic_cast<MenuEntryReading *>(kept); entry && entry->menu() == menu())
            return kept;
        if (kept)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(kept));
        auto *made = new MenuEntryReading(menu(), action);
        // Registering hands the reading to Qt, which finds it by the action at the next query; it
        // must not be deleted directly.
        QAccessible::registerAccessibleInterface(made);
        return made;
    }
};

// Any other popup window, read as part of the widget it belongs to.
class PopupWithinReading : public QAccessibleWidget
{
public:
    explicit PopupWithinReading(QWidget *popup)
        : QAccessibleWidget(popup, QAccessible::Client)
    {
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(widget()->parentWidget());
    }
};

QAccessibleInterface *popupWithinReading(const QString &, QObject *object)
{
    // Menus are settled here and never reach the property test: one that is an entry of a bar or
    // another menu is declined even if marked.
    if (auto *menu = qobject_cast<QMenu *>(object))
        return opensFromAControl(*menu) ? new OpenedMenuReading(menu) : nullptr;
    auto *popup = qobject_cast<QWidget *>(object);
    if (popup && popup->parentWidget() && popup->property(withinParentProperty).toBool())
        return new PopupWithinReading(popup);
    return nullptr;
}

void installPopupReading()
{
    static const bool installed = [] {
        QAccessible::installFactory(popupWithinReading);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// Menus need no mark, as the factory tells them by their parent and holders.
void readPopupsWithinTheirControls()
{
    installPopupReading();
}

void readPopupWithinItsParent(QWidget *popup)
{
    installPopupReading();
    // The mark must be set before the reading is remade: the factory looks at it when it makes a
    // reading, and without it would decline the popup.
    popup->setProperty(withinParentProperty, true);
    remakeReading(popup);
}

} // namespace orvella
