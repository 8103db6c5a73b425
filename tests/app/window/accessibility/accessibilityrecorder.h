#pragma once

// What the program tells assistive technology, caught where Qt hands it to
// the desktop's accessibility bus: every event with the role, name and state
// of what sent it, and for a focus event whether that widget had the keyboard.
// Qt sends events only while its bridge to that bus is up; while a recorder
// lives they come here instead of to the bus.

#include <QAccessible>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace orvella::testsupport {

struct HeardEvent
{
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QAccessible::State state;
    QPointer<QObject> object;
    int child = -1;
    // For a focus event: whether the widget sending it held the keyboard.
    bool keyboardThere = true;
    QString sender;
};

class AccessibilityRecorder
{
public:
    AccessibilityRecorder()
    {
        s_current = this;
        m_previous = QAccessible::installUpdateHandler(&AccessibilityRecorder::handle);
    }
    ~AccessibilityRecorder()
    {
        QAccessible::installUpdateHandler(m_previous);
        s_current = nullptr;
    }
    AccessibilityRecorder(const AccessibilityRecorder &) = delete;
    AccessibilityRecorder &operator=(const AccessibilityRecorder &) = delete;

    const QList<HeardEvent> &events() const { return m_events; }
    void clear() { m_events.clear(); }

    QList<HeardEvent> ofType(QAccessible::Event type) const
    {
        QList<HeardEvent> found;
        for (const HeardEvent &event : m_events)
            if (event.type == type)
                found << event;
        return found;
    }

    // Focus events from a widget the keyboard was not in, described.
    QStringList strayFocus() const
    {
        QStringList stray;
        for (const HeardEvent &event : m_events)
            if (event.type == QAccessible::Focus && !event.keyboardThere)
                stray << event.sender;
        return stray;
    }

    // Whether `text` was said as an announcement: a notification showing or
    // alerting with that name.
    bool announced(const QString &text) const
    {
        for (const HeardEvent &event : m_events)
            if ((event.type == QAccessible::ObjectShow || event.type == QAccessible::Alert) &&
                (event.role == QAccessible::Notification || event.role == QAccessible::AlertMessage) &&
                event.name.contains(text))
                return true;
        return false;
    }

    // Every event heard, one a line, for a failure's message.
    QString told() const
    {
        QStringList lines;
        for (const HeardEvent &event : m_events)
            lines << QString::number(int(event.type), 16) + u' ' + QString::number(int(event.role), 16) + u' ' +
                    event.name + QStringLiteral(" <- ") + event.sender;
        return lines.join(u'\n');
    }

private:
    static bool holdsKeyboard(const QWidget *widget)
    {
        const QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == widget || focus->focusProxy() == widget || widget->focusProxy() == focus))
            return true;
        // A popup (a menu, a drop-down's list) takes the keys while it is up.
        const QWidget *popup = QApplication::activePopupWidget();
        return popup && (popup == widget || popup->isAncestorOf(widget));
    }

    static QString describe(const QObject *object)
    {
        QStringList chain;
        for (const QObject *up = object; up && chain.size() < 4; up = up->parent())
            chain << QString::fromLatin1(up->metaObject()->className()) + u':' + up->objectName();
        return chain.join(QStringLiteral(" < "));
    }

    static void handle(QAccessibleEvent *event)
    {
        if (s_current)
            s_current->record(event);
    }

    void record(QAccessibleEvent *event)
    {
        HeardEvent heard;
        heard.type = event->type();
        heard.role = QAccessible::NoRole;
        heard.object = event->object();
        heard.child = event->child();
        if (QAccessibleInterface *accessible = event->accessibleInterface()) {
            heard.role = accessible->role();
            heard.name = accessible->text(QAccessible::Name);
            heard.state = accessible->state();
        }
        heard.sender = describe(event->object());
        if (event->type() == QAccessible::Focus)
            if (const auto *widget = qobject_cast<const QWidget *>(event->object()))
                heard.keyboardThere = holdsKeyboard(widget);
        m_events << heard;
    }

    static inline AccessibilityRecorder *s_current = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
    QList<HeardEvent> m_events;
};

} // namespace orvella::testsupport
