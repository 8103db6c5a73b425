#include "app/editing/toggleandsay.h"

#include "app/editing/editingtexts.h"
#include "kit/controls/announcer.h"
#include "store/store.h"

#include <QPointer>
#include <QWidget>

namespace orvella {

QCoro::Task<> toggleAndSay(QWidget *near, Store &store, Item item)
{
    const QPointer<QWidget> said(near);
    const QString id = item.id();
    co_await store.toggle(std::move(item));
    if (!said)
        co_return;
    if (const std::optional<Item> now = store.item(id))
        announceText(said, EditingTexts::standingNotice(*now));
}

} // namespace orvella
