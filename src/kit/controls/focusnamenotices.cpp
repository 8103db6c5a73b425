#include "kit/controls/focusnamenotices.h"

#include "kit/controls/announcer.h"
#include "kit/controls/caretelsewhere.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

namespace orvella {

namespace {

// What the reader last heard the keyboard's place read as: the row (or -1
// for the widget itself), its name, and the name it was heard by before.
constexpr char heardProperty[] = "orvellaFocusHeard";

void remember(QWidget *widget, int child, const QString &name)
{
    const QVariantList heard = widget->property(heardProperty).toList();
    QString before;
    // Heard again by the same name (the keyboard back on it), the place
    // keeps the name it had before that.
    if (heard.size() == 3 && heard.at(0).toInt() == child)
        before = heard.at(1).toString() == name ? heard.at(2).toString() : heard.at(1).toString();
    widget->setProperty(heardProperty, QVariantList {child, name, before});
}

bool heardAlready(const QWidget *widget, int child, const QString &name)
{
    const QVariantList heard = widget->property(heardProperty).toList();
    return heard.size() == 3 && heard.at(0).toInt() == child && heard.at(1).toString() == name;
}

// Whether `name` is what the reader heard the place as before its last
// rename: the control going back to how it read.
bool heardBefore(const QWidget *widget, int child, const QString &name)
{
    const QVariantList heard = widget->property(heardProperty).toList();
    return heard.size() == 3 && heard.at(0).toInt() == child && !name.isEmpty() &&
        heard.at(2).toString() == name;
}

// The reading the keyboard is on, when `child` of `widget` (or the widget
// itself, -1) is where it is.
QAccessibleInterface *focusedReading(QWidget *widget, int child)
{
    if (widget != QApplication::focusWidget())
        return nullptr;
    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(widget);
    if (!reading)
        return nullptr;
    if (child >= 0) {
        reading = reading->child(child);
        return reading && reading->state().focused ? reading : nullptr;
    }
    // A list's own name is not what a reader on one of its rows hears.
    const QAccessibleInterface *inside = reading->focusChild();
    return !inside || inside == reading ? reading : nullptr;
}

// A list view's reading has its rows for children, not the widgets it is
// built of (its viewport, the frames of its scroll bars): a reader told of
// one of those asks where it sits under the list and gets no answer, which
// Qt's own lists complain of each time. Nothing of them is for a reader, so
// nothing of them is told.
bool outsideItsParentsReading(const QAccessibleEvent *event)
{
    const auto *widget = qobject_cast<const QWidget *>(event->object());
    return widget && event->child() < 0 && !widget->isWindow() &&
        qobject_cast<const QAbstractItemView *>(widget->parentWidget());
}

} // namespace

FocusNameNotices::FocusNameNotices(QObject *parent)
    : QObject(parent)
{
    s_watching = this;
}

FocusNameNotices::~FocusNameNotices()
{
    s_watching = nullptr;
    const QAccessible::UpdateHandler current = QAccessible::installUpdateHandler(nullptr);
    if (current != &FocusNameNotices::handle)
        QAccessible::installUpdateHandler(current);
}

void FocusNameNotices::watch(QObject *application)
{
    if (!application)
        return;
    if (!application->findChild<FocusNameNotices *>(QString(), Qt::FindDirectChildrenOnly))
        application->installEventFilter(new FocusNameNotices(application));
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(&FocusNameNotices::handle);
    if (before && before != &FocusNameNotices::handle)
        QAccessible::installUpdateHandler(before);
}

void FocusNameNotices::handle(QAccessibleEvent *event)
{
    // Qt hands an event to the desktop's bridge only while no handler is
    // set. A table's model change is not handed on: this Qt's bridge sends
    // nothing for it, and Qt moves the table's rows by it each time it is
    // sent. Nor is a caret's move in a field the keyboard is not in.
    if (event->type() != QAccessible::TableModelChanged && !movesACaretAwayFromTheKeyboard(event) &&
        !outsideItsParentsReading(event)) {
        // A widget's move reaches no reader through this Qt's bridge.
        if (event->type() != QAccessible::LocationChanged)
            ++s_told;
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(&FocusNameNotices::handle);
    }
    if (s_watching)
        s_watching->heard(event);
}

bool FocusNameNotices::eventFilter(QObject *watched, QEvent *event)
{
    // Every event of the GUI thread passes here before it is handled, so
    // this holds until the next one: a rename made meanwhile was made by the
    // timer, not by the user.
    m_timed = event->type() == QEvent::Timer;
    return QObject::eventFilter(watched, event);
}

void FocusNameNotices::heard(QAccessibleEvent *event)
{
    const QAccessible::Event type = event->type();
    if ((type != QAccessible::Focus && type != QAccessible::NameChanged) || !QAccessible::isActive())
        return;
    auto *widget = qobject_cast<QWidget *>(event->object());
    if (!widget || widget != QApplication::focusWidget())
        return;
    if (type == QAccessible::NameChanged) {
        // A confirmation running out gives the control its name back by
        // itself; the user did nothing and the reader knows that name.
        if (QAccessibleInterface *reading = m_timed ? focusedReading(widget, event->child()) : nullptr) {
            const QString name = reading->text(QAccessible::Name);
            if (heardBefore(widget, event->child(), name)) {
                remember(widget, event->child(), name);
                return;
            }
        }
        sayLater(widget, event->child());
        return;
    }
    if (QAccessibleInterface *reading = event->accessibleInterface())
        remember(widget, event->child(), reading->text(QAccessible::Name));
}

void FocusNameNotices::sayLater(QWidget *widget, int child)
{
    // Once the change is whole (a press may rename twice, or say the new
    // words itself straight after).
    const NoticesSaid before = noticesSaidNear(widget);
    QMetaObject::invokeMethod(
        this,
        [renamed = QPointer(widget), child, before] {
            QAccessibleInterface *reading = renamed ? focusedReading(renamed, child) : nullptr;
            if (!reading)
                return;
            const QString name = reading->text(QAccessible::Name);
            if (name.trimmed().isEmpty() || heardAlready(renamed, child, name))
                return;
            remember(renamed, child, name);
            const NoticesSaid now = noticesSaidNear(renamed);
            if (now.count != before.count && now.last == name)
                return;
            announceText(renamed, name);
        },
        Qt::QueuedConnection);
}

} // namespace orvella
