#include "kit/controls/roleaccess.h"

#include <QAccessibleWidget>
#include <QMetaObject>
#include <QWidget>

namespace orvella {

namespace {

constexpr char pressProperty[] = "orvellaReaderPress";
constexpr char windowProperty[] = "orvellaReaderWindow";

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

QAccessibleInterface *roleInterface(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (widget->property(pressProperty).isValid())
        return new PaintedButtonInterface(widget);
    // A bare widget's interface names a window by its title already.
    if (const QVariant role = widget->property(windowProperty); role.isValid())
        return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
    return nullptr;
}

void installRoleFactory()
{
    // One factory for the process; it answers only for widgets marked here.
    static const bool installed = [] {
        QAccessible::installFactory(roleInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void exposeAsButton(QWidget *widget, const char *pressMethod)
{
    installRoleFactory();
    widget->setProperty(pressProperty, QByteArray(pressMethod));
}

void exposeAsWindow(QWidget *window, QAccessible::Role role)
{
    installRoleFactory();
    window->setProperty(windowProperty, int(role));
}

} // namespace orvella
