#pragma once

// Shared steps of the store's network tests: a service with a small list, a
// store that has taken its copy, and the calls that reached the service.

#include "storefixture.h"
#include "taskrunner.h"

#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace orvella::testsupport {

inline const QString versionPath = QStringLiteral("api/store/version");

// What the user is told when the service refuses the stored token.
inline const QString tokenRejected =
    QStringLiteral("That token was rejected. Generate a new connection on the website.");

// A reply of the given status carrying a plain body.
inline StandInScript reply(int status, QByteArray body)
{
    return StandInScript::respond(StandInReply::text(status, std::move(body)));
}

// "Buy milk" (i-1), "Call Ana" (i-2) and "Book flights" (i-3), all open.
inline void seedThreeItems(StandInList &list)
{
    for (const char16_t *title : {u"Buy milk", u"Call Ana", u"Book flights"})
        list.seedItem({{QStringLiteral("title"), QString::fromUtf16(title)}});
}

// The calls in the order they reached the service: a store-endpoint method
// by its name, any other request by its path. The shared-inbox count that a
// refresh reads on the side lands at no fixed point, so it is left out.
inline QStringList calls(const StandInService &service)
{
    QStringList names;
    for (const RecordedRequest &request : service.requests()) {
        if (request.path == u"api/share")
            continue;
        names << (request.path == u"api/store" ? request.procedure() : request.path);
    }
    return names;
}

// Scripts one call named as calls() names it.
inline void scriptCall(StandInService &service, const QString &call, StandInScript script)
{
    if (call.startsWith(u"api/"))
        service.script(QStringLiteral("GET"), call, std::move(script));
    else
        service.scriptProcedure(call, std::move(script));
}

// A store that has taken the service's copy; what it sent so far is forgotten.
inline Store &syncedStore(StoreFixture &fixture,
                          std::chrono::milliseconds timeout = HttpTransport::defaultTimeout)
{
    Store &store = fixture.makeStore(QString(), timeout);
    finish(store.refresh());
    if (!store.lastSyncedAt() || store.document().items.isEmpty())
        qFatal("the store did not take the service's list");
    fixture.service->clearRequests();
    return store;
}

// How many items of this title the service holds, not counting deleted ones.
inline int liveItemsTitled(StandInService &service, const QString &title)
{
    const QList<QJsonObject> &items = service.list().items();
    return int(std::count_if(items.cbegin(), items.cend(), [&](const QJsonObject &item) {
        return item.value(QStringLiteral("title")).toString() == title &&
            !item.contains(QStringLiteral("deleted_at"));
    }));
}

inline std::optional<Item> shownItem(const Store &store, const QString &id)
{
    const ItemList &items = store.document().items;
    const auto found =
        std::find_if(items.cbegin(), items.cend(), [&](const Item &item) { return item.id() == id; });
    return found == items.cend() ? std::nullopt : std::optional(*found);
}

inline std::optional<Item> shownItemTitled(const Store &store, const QString &title)
{
    const ItemList &items = store.document().items;
    const auto found =
        std::find_if(items.cbegin(), items.cend(), [&](const Item &item) { return item.title == title; });
    return found == items.cend() ? std::nullopt : std::optional(*found);
}

// Edits made from here on are queued, as when the network is gone.
inline void goOffline(Store &store)
{
    StoreTestAccess::setOffline(store, true);
}

// The queue as the snapshot file holds it now.
inline QList<PendingOp> savedQueue(const StoreFixture &fixture)
{
    const auto snapshot = fixture.disk().load();
    return snapshot ? snapshot->queue : QList<PendingOp> {};
}

} // namespace orvella::testsupport
