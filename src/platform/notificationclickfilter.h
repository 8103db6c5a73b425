#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace orvella {

// Which notifications on the message bus are ours, and which clicks on them
// to believe. The bus carries every program's notification signals and
// anyone may emit one: a click counts only for a notification id this
// process was given, and only when it comes from the connection that owns
// the notification service now, the one that gave out the id.
class NotificationClickFilter
{
public:
    // The action every notification of ours offers: a click on its body.
    static inline const QString defaultAction = QStringLiteral("default");

    // The service changed hands (or went, with an empty owner): the ids the
    // former owner gave out mean nothing to the next one.
    void setOwner(const QString &owner);
    const QString &owner() const { return m_owner; }

    // The service answered our request to show `tag` with `id`. The answer
    // of a connection other than the owner is not kept.
    void shown(const QString &tag, uint id, const QString &sender);
    // The service closed `id`; from anyone but the owner, nothing happens.
    void closed(uint id, const QString &sender);
    // The tag of a click that counts, or nothing.
    std::optional<QString> clicked(uint id, const QString &key, const QString &sender) const;

    // The id the notification under `tag` is shown with, if it is.
    std::optional<uint> idOf(const QString &tag) const;
    // Forgets the notification under `tag`, returning its id.
    std::optional<uint> take(const QString &tag);

private:
    QString m_owner;
    QHash<uint, QString> m_tags;
};

} // namespace orvella
