#include "app/editing/toggleandsay.h"

#include "app/editing/editingtexts.h"
#include "kit/controls/announcer.h"
#include "store/store.h"

#include <QWidget>

namespace orvella {

QCoro::Task<> toggleAndSay(QWidget *near, Store &store, Item item)
{
    const QString id = item.id();
    // The row shows the change as soon as the toggle starts, whatever the
    // service makes of it later; a slow service must not hold the words back.
    // A refusal puts the row back and is told as an error of its own.
    QCoro::Task<> toggled = store.toggle(std::move(item));
    if (const std::optional<Item> now = store.item(id))
        announceText(near, EditingTexts::standingNotice(*now));
    co_await std::move(toggled);
}

} // namespace orvella
