#include "kit/controls/roleaccess.h"

#include <QAbstractButton>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace orvella {

namespace {

constexpr char pressProperty[] = "orvellaReaderPress";
constexpr char windowProperty[] = "orvellaReaderWindow";
constexpr char groupProperty[] = "orvellaReaderGroup";
constexpr char paneProperty[] = "orvellaReaderPane";
constexpr char choiceProperty[] = "orvellaReaderChoice";
constexpr char formProperty[] = "orvellaReaderForm";

class PaintedButtonInterface : public QAccessibleWidget
{
public:
    explicit PaintedButtonInterface(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Button)
    {
    }

    QStringList actionNames() const override { return QStringList {pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString &name) override
    {
        if (name != pressAction())
            return QAccessibleWidget::doAction(name);
        if (widget()->isEnabled())
            QMetaObject::invokeMethod(widget(), widget()->property(pressProperty).toByteArray().constData());
    }
};

// One of a few exclusive choices, read as a radio button: Qt reads a
// checkable tool button as a check box, which says nothing of the others.
class ChoiceButtonInterface : public QAccessibleWidget
{
public:
    explicit ChoiceButtonInterface(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {
    }

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return QString(button()->text()).remove(u'&');
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return QStringList {pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString &name) override
    {
        if (name != pressAction())
            return QAccessibleWidget::doAction(name);
        if (button()->isEnabled())
            button()->click();
    }
};

// A popup marked as a window (a popover) that is showing: Qt leaves popups
// out of the application's windows, and a screen reader walking down from
// the application never finds it.
bool isShownPopupWindow(const QWidget *widget)
{
    return widget->isWindow() && widget->windowType() == Qt::Popup && widget->isVisible() &&
        widget->property(windowProperty).isValid();
}

QList<QWidget *> shownPopupWindows()
{
    QList<QWidget *> shown;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (isShownPopupWindow(top))
            shown << top;
    return shown;
}

class MarkedWindowInterface : public QAccessibleWidget
{
public:
    MarkedWindowInterface(QWidget *widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
    }

    // A popover hangs from the application, as the application lists it;
    // its parent widget is only where it was opened from.
    QAccessibleInterface *parent() const override
    {
        if (isShownPopupWindow(widget()))
            return QAccessible::queryAccessibleInterface(qApp);
        return QAccessibleWidget::parent();
    }
};

// The application with its showing popovers after its windows.
class ApplicationInterface : public QAccessibleApplication
{
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(shownPopupWindows().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QWidget *> popups = shownPopupWindows();
        if (index - windows >= popups.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(popups.at(index - windows));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (const int index = QAccessibleApplication::indexOfChild(child); index >= 0)
            return index;
        if (!child)
            return -1;
        const int popup = int(shownPopupWindows().indexOf(qobject_cast<QWidget *>(child->object())));
        return popup < 0 ? -1 : QAccessibleApplication::childCount() + popup;
    }
};

QAccessibleInterface *roleInterface(const QString &, QObject *object)
{
    if (object && object == qApp)
        return new ApplicationInterface;
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (widget->property(pressProperty).isValid())
        return new PaintedButtonInterface(widget);
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->property(choiceProperty).isValid())
        return new ChoiceButtonInterface(button);
    if (widget->property(groupProperty).isValid())
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (widget->property(formProperty).isValid())
        return new QAccessibleWidget(widget, QAccessible::Form);
    if (widget->property(paneProperty).isValid())
        return new QAccessibleWidget(widget, QAccessible::Pane);
    // A bare widget's interface names a window by its title already.
    if (const QVariant role = widget->property(windowProperty); role.isValid())
        return new MarkedWindowInterface(widget, QAccessible::Role(role.toInt()));
    return nullptr;
}

void installRoleFactory()
{
    // One factory for the process; it answers only for widgets marked here
    // and for the application.
    static const bool installed = [] {
        QAccessible::installFactory(roleInterface);
        // The application's reading may be made already (a reader asks for
        // it first): the next question makes ours.
        if (QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
            application && !dynamic_cast<ApplicationInterface *>(application))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(application));
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void remakeReading(QObject *object)
{
    // Only a reading already made is dropped; asking makes one if none was.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void exposeAsButton(QWidget *widget, const char *pressMethod)
{
    installRoleFactory();
    widget->setProperty(pressProperty, QByteArray(pressMethod));
    remakeReading(widget);
}

void exposeAsChoice(QAbstractButton *button)
{
    installRoleFactory();
    button->setProperty(choiceProperty, true);
    remakeReading(button);
}

void exposeAsGroup(QWidget *group)
{
    installRoleFactory();
    group->setProperty(groupProperty, true);
    remakeReading(group);
}

void exposeAsForm(QWidget *pane)
{
    installRoleFactory();
    pane->setProperty(formProperty, true);
    remakeReading(pane);
}

void exposeAsPlainPane(QWidget *holder)
{
    installRoleFactory();
    holder->setProperty(paneProperty, true);
    remakeReading(holder);
}

void exposeAsNamedPane(QWidget *page, const QString &name)
{
    page->setAccessibleName(name);
    exposeAsPlainPane(page);
}

void exposeAsWindow(QWidget *window, QAccessible::Role role)
{
    installRoleFactory();
    window->setProperty(windowProperty, int(role));
    remakeReading(window);
}

} // namespace orvella
