#pragma once

// What a screen reader hears: the events the program sends on the desktop's
// accessibility bus, caught on that bus by a connection of our own that asks
// the bus's registry for them as a reader does. Each is named by what the
// object that sent it reads as when the event comes.

#include "patience.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <utility>

namespace orvella::testsupport {

struct BusEvent
{
    QString member;   // StateChanged, PropertyChange, TextSelectionChanged, ChildrenChanged, Activate, ...
    QString kind;     // "showing", "checked", "accessible-name", "add", ...
    int detail = 0;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QAccessible::Id sender = 0; // Qt's id for the reading that sent it
    QString path;     // the sender's object on the bus, as a reader asks after it
};

class BusHeard : public QObject
{
    Q_OBJECT

public:
    BusHeard()
    {
        const QDBusReply<QString> address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
            QStringLiteral("GetAddress")));
        if (!address.isValid())
            return;
        m_bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("busheard"));
        if (!m_bus.isConnected())
            return;
        for (const char *member : {"StateChanged", "PropertyChange", "TextSelectionChanged", "ChildrenChanged"})
            m_bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                          QString::fromLatin1(member), this, SLOT(heard(QDBusMessage)));
        // A window's activation, on which a reader says the window's title.
        for (const char *member : {"Activate", "Deactivate"})
            m_bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Window"),
                          QString::fromLatin1(member), this, SLOT(heard(QDBusMessage)));
        // A reader asks the registry for the events it wants; the program
        // sends only what some reader asked for.
        m_listening = true;
        for (const char *events : {"object:", "window:"}) {
            QDBusMessage ask = QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
            ask << QString::fromLatin1(events);
            m_listening = m_bus.call(ask).type() == QDBusMessage::ReplyMessage && m_listening;
        }
    }
    ~BusHeard() override { QDBusConnection::disconnectFromBus(QStringLiteral("busheard")); }

    bool isListening() const { return m_listening; }
    // Hears the moves of text carets too (member "TextCaretMoved").
    void hearCaretMoves()
    {
        m_bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                      QStringLiteral("TextCaretMoved"), this, SLOT(heard(QDBusMessage)));
    }
    // The program's name on the bus, once it has told anything.
    const QString &program() const { return m_program; }

    // Asks the program about `object` over the bus, as a reader does: the
    // reply, or an error when none came within the suite's patience. The
    // program answers on this thread's loop, which turns while it waits.
    QDBusMessage ask(QAccessibleInterface *object, const QString &interface, const QString &method,
                     const QList<QVariant> &arguments)
    {
        QDBusMessage question = QDBusMessage::createMethodCall(
            m_program, QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(object)), interface,
            method);
        question.setArguments(arguments);
        QDBusPendingCall answer = m_bus.asyncCall(question);
        if (!QTest::qWaitFor([&answer] { return answer.isFinished(); }, patienceMs))
            return question.createErrorReply(QDBusError::Timeout, QStringLiteral("no answer"));
        return answer.reply();
    }
    // What a reader reads of `object` over the bus: its name, the name of
    // its role ("panel", "radio button"), and the object above it (null at
    // the top or when no answer came).
    QString nameOf(QAccessibleInterface *object) { return property(object, QStringLiteral("Name")).toString(); }
    QString descriptionOf(QAccessibleInterface *object)
    {
        return property(object, QStringLiteral("Description")).toString();
    }
    QString roleNameOf(QAccessibleInterface *object)
    {
        const QDBusMessage reply = ask(object, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName"), {});
        return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
    }
    QAccessibleInterface *parentOf(QAccessibleInterface *object)
    {
        const QVariant reference = property(object, QStringLiteral("Parent"));
        if (!reference.canConvert<QDBusArgument>())
            return nullptr;
        const QDBusArgument argument = reference.value<QDBusArgument>();
        QString program;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> program >> path;
        argument.endStructure();
        bool ok = false;
        const auto id = QAccessible::Id(path.path().section(u'/', -1).toUInt(&ok));
        return ok ? QAccessible::accessibleInterface(id) : nullptr;
    }
    // Asks what a reader asks of each object that told something, as it
    // places it among its neighbours: its place under its parent. The
    // program answers each, if only that the object has gone.
    bool askedWhereEachIs()
    {
        QStringList asked;
        for (const BusEvent &event : std::as_const(m_events)) {
            if (event.path.isEmpty() || asked.contains(event.path))
                continue;
            asked << event.path;
            QDBusPendingCall answer = m_bus.asyncCall(QDBusMessage::createMethodCall(
                m_program, event.path, QStringLiteral("org.a11y.atspi.Accessible"),
                QStringLiteral("GetIndexInParent")));
            if (!QTest::qWaitFor([&answer] { return answer.isFinished(); }, patienceMs))
                return false;
        }
        return true;
    }
    // Whether the program answered a question about `object`; once it has,
    // everything it told before has come in too (the bus keeps a sender's
    // order, and the events it queued here are handed over).
    bool caughtUp(QAccessibleInterface *object)
    {
        const bool answered = !nameOf(object).isNull();
        QCoreApplication::sendPostedEvents();
        return answered;
    }
    // The keyboard's moves told: the objects that came to be focused, in order.
    QList<BusEvent> focusesTold() const
    {
        QList<BusEvent> told;
        for (const BusEvent &event : m_events)
            if (event.member == u"StateChanged" && event.kind == u"focused" && event.detail == 1)
                told << event;
        return told;
    }
    void clear() { m_events.clear(); }
    const QList<BusEvent> &events() const { return m_events; }

    // Whether a reader was given `text` to speak as a notice: a
    // notification (or alert) that came to be showing while it read so.
    bool announced(const QString &text) const { return timesAnnounced(text) > 0; }
    int timesAnnounced(const QString &text) const
    {
        int times = 0;
        for (const BusEvent &event : m_events)
            if (event.member == u"StateChanged" && event.kind == u"showing" && event.detail == 1 &&
                (event.role == QAccessible::Notification || event.role == QAccessible::AlertMessage) &&
                event.name == text)
                ++times;
        return times;
    }

    // How often a reader was told the keyboard is on something reading as
    // `name`; and whether it was, within the suite's patience.
    int timesFocusedOn(const QString &name) const
    {
        return int(std::count_if(m_events.cbegin(), m_events.cend(), [&name](const BusEvent &event) {
            return event.member == u"StateChanged" && event.kind == u"focused" && event.detail == 1 &&
                event.name == name;
        }));
    }
    bool toldFocusOn(const QString &name)
    {
        return QTest::qWaitFor([&] { return timesFocusedOn(name) > 0; }, patienceMs);
    }

    QString told() const
    {
        QStringList lines;
        for (const BusEvent &event : m_events)
            lines << event.member + u' ' + event.kind + u' ' + QString::number(event.detail) +
                    QStringLiteral(" role ") + QString::number(int(event.role), 16) + QStringLiteral(" \"") +
                    event.name + u'"';
        return lines.join(u'\n');
    }

private Q_SLOTS:
    void heard(const QDBusMessage &message)
    {
        BusEvent event;
        event.member = message.member();
        m_program = message.service();
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() >= 2) {
            event.kind = arguments.at(0).toString();
            event.detail = arguments.at(1).toInt();
        }
        // The sender's path names it by Qt's id for its accessible reading.
        const QString path = message.path();
        event.path = path;
        bool ok = false;
        const auto id = QAccessible::Id(path.section(u'/', -1).toUInt(&ok));
        if (ok)
            if (QAccessibleInterface *sender = QAccessible::accessibleInterface(id)) {
                event.sender = id;
                event.role = sender->role();
                event.name = sender->text(QAccessible::Name);
            }
        m_events << event;
    }

private:
    QVariant property(QAccessibleInterface *object, const QString &name)
    {
        const QDBusMessage reply = ask(object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                       {QStringLiteral("org.a11y.atspi.Accessible"), name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    QDBusConnection m_bus {QString()};
    bool m_listening = false;
    QString m_program;
    QList<BusEvent> m_events;
};

} // namespace orvella::testsupport
