#include "kit/controls/fieldleavesquietly.h"

#include "kit/controls/applicationfilter.h"

#include <QAccessible>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace orvella {

FieldLeavesQuietly::FieldLeavesQuietly(QObject *parent)
    : QObject(parent)
{
}

void FieldLeavesQuietly::watch(QObject *application)
{
    installApplicationFilterOnce<FieldLeavesQuietly>(application,
                                                     [](QObject *parent) { return new FieldLeavesQuietly(parent); });
}

bool FieldLeavesQuietly::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut || !QAccessible::isActive())
        return QObject::eventFilter(watched, event);
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || !field->hasSelectedText())
        return QObject::eventFilter(watched, event);
    // The field keeps its selection when only a popup or another window
    // takes the keyboard.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return QObject::eventFilter(watched, event);
    // The field tells readers of each change of its selection from its
    // editing part's signal; with that part quiet the selection goes here,
    // and the field finds none left to drop. Where a later Qt builds the
    // field otherwise, the drop is told as before.
    QObject *editing = nullptr;
    for (QObject *child : field->children())
        if (child->inherits("QWidgetLineControl"))
            editing = child;
    if (!editing)
        return QObject::eventFilter(watched, event);
    const QSignalBlocker quiet(editing);
    field->deselect();
    return QObject::eventFilter(watched, event);
}

} // namespace orvella
