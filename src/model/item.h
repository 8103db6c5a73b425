#pragma once

// One task of the list as the client holds and shows it.

#include "model/valuehash.h"
#include "model/wireenums.h"
#include "model/wireitem.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <optional>

namespace orvella {

class ShortDateFormat;

// A labelled web link; only http and https addresses become one. The
// address is kept as its encoded text: a list holds thousands of links and
// opens few, and a parsed URL weighs several times its text.
struct ItemLink
{
    ItemLink() = default;
    ItemLink(QString label, const QUrl &url);
    // `address` must already be a URL's fully encoded text (webAddress gives one).
    static ItemLink withAddress(QString label, QString address);

    QString label;
    // The URL, fully encoded.
    QString address;

    QUrl url() const { return QUrl(address); }
    // Two links to the same address are the same link, whatever their labels.
    QString identity() const { return url().toString(); }

    friend bool operator==(const ItemLink &, const ItemLink &) = default;
};

size_t qHash(const ItemLink &link, size_t seed);

class Item
{
public:
    Item(QString id, QString title, Priority priority, QList<ItemLink> links, Section section,
         Channel channel, ItemStatus status, Origin origin, QDateTime createdAt);

    // The item for a wire item; nothing when it is deleted on the service or
    // its creation time does not read.
    static std::optional<Item> fromWire(const WireItem &wire);

    // The service's id, or a local one for an item not yet confirmed.
    const QString &id() const { return m_id; }
    const QDateTime &createdAt() const { return m_createdAt; }

    // The small fields lie together after the large ones: spread between
    // them, each took a word of padding, and an item with its share count
    // outgrew the C library's 256-byte block (16 bytes more per item).
    QString title;
    std::optional<QString> note;
    QList<ItemLink> links;
    std::optional<QString> source;
    // A calendar day, so it never moves when the time zone changes.
    std::optional<QDate> due;
    std::optional<WireSharedMark> shared;
    std::optional<QDateTime> completedAt;
    Priority priority;
    Section section;
    Channel channel;
    ItemStatus status;
    Origin origin;
    bool flagged = false;

    bool isDone() const { return status == ItemStatus::Done; }
    // For sorting: 0 for high, 1 for medium, 2 for low.
    int priorityRank() const;

    // `today` is the current day in the device's time zone (WireDate::dayOf of the clock's now).
    // Open and due before today.
    bool isOverdue(QDate today) const;
    // Due today or earlier, whatever the status.
    bool isToday(QDate today) const;
    // The words for the due day seen from today; nothing without a due day.
    std::optional<QString> dueLabel(QDate today, const ShortDateFormat &shortDate) const;
    std::optional<QString> dueLabel(QDate today, const QLocale &locale = QLocale()) const;

    friend bool operator==(const Item &, const Item &) = default;

private:
    QString m_id;
    QDateTime m_createdAt;
};

size_t qHash(const Item &item, size_t seed);

} // namespace orvella
