#include "kit/controls/announcer.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace orvella {

namespace {

constexpr char announcerProperty[] = "orvellaAnnouncer";

QAccessibleInterface *announcerInterface(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->property(announcerProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace

void markAsAnnouncer(QWidget *widget)
{
    // One factory for the process; it answers only for widgets marked here.
    static const bool installed = [] {
        QAccessible::installFactory(announcerInterface);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(announcerProperty, true);
    // A reading made before the mark (naming the widget makes one) is read afresh.
    if (QAccessible::isActive())
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
            made && made->role() != QAccessible::Notification)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void announce(QWidget *announcer)
{
    if (!QAccessible::isActive())
        return;
    // The desktop's bus drops Qt's alert; readers speak a notification as it
    // comes to be showing, so it is told both.
    QAccessibleEvent alert(announcer, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace orvella
