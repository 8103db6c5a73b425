#pragma once

// The shared inbox: tasks other people sent to the user, and tasks the user
// sent that the recipient reports as done.

#include "api/replytimestamps.h"
#include "model/cappedtext.h"
#include "model/wirejson.h"
#include "model/wirenewitem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace orvella {

// A task another person sent; it waits to be accepted or declined.
struct IncomingShare
{
    QString id; // its identity; what accepting and declining take
    QString from; // the sender's name
    WireNewItem item; // the task as it would enter the list
    std::optional<QString> message {}; // the sender's one-line note
    QDateTime createdAt;

    static constexpr std::string_view wireName = "Incoming";
    static constexpr auto fields = std::tuple {
        field("id", &IncomingShare::id),
        field<NameText>("from", &IncomingShare::from),
        field("item", &IncomingShare::item),
        field<SentenceText>("message", &IncomingShare::message),
        field<PeopleTimestamp>("created_at", &IncomingShare::createdAt),
    };
};

// A task the user sent that the recipient completed; it waits for the user
// to agree or not.
struct ReturnedShare
{
    QString id; // its identity; what answering takes
    QString from; // the recipient's name
    QString title;
    QString itemID; // the item that was sent
    QDateTime completedAt;

    static constexpr std::string_view wireName = "Returned";
    static constexpr auto fields = std::tuple {
        field("id", &ReturnedShare::id),
        field<NameText>("from", &ReturnedShare::from),
        field("title", &ReturnedShare::title),
        field("item_id", &ReturnedShare::itemID),
        field<PeopleTimestamp>("completed_at", &ReturnedShare::completedAt),
    };
};

struct ShareInbox
{
    QList<IncomingShare> incoming;
    QList<ReturnedShare> returned;

    bool isEmpty() const { return incoming.isEmpty() && returned.isEmpty(); }
    qsizetype count() const { return incoming.size() + returned.size(); }

    static constexpr std::string_view wireName = "ShareInbox";
    static constexpr auto fields = std::tuple {
        field("incoming", &ShareInbox::incoming),
        field("returned", &ShareInbox::returned),
    };
};

// The service refused a sharing action; `message` is its sentence for the user.
class ShareRefusal : public std::exception
{
public:
    explicit ShareRefusal(QString message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    friend bool operator==(const ShareRefusal &a, const ShareRefusal &b)
    {
        return a.m_message == b.m_message;
    }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace orvella
