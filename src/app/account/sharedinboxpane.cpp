/*
 * Shows shared entries as cards and carries the user's answers to the service. What is on screen
 * is redrawn by showState() from three pieces of state: the last inbox taken, the ids being
 * answered and the last refusal. Loads and answers are coroutines that may finish after the pane
 * is gone, so they hold a guarded pointer to it and test it after each wait. Both number their
 * fetches from one counter, which lets take() drop an inbox that a later fetch has already
 * replaced. A press goes through pressed() to one of four answers, which share act() and answer().
 */
#include "app/account/sharedinboxpane.h"

#include "api/apiclient.h"
#include "app/account/peoplerowlist.h"
#include "app/account/peopletexts.h"
#include "app/context/applog.h"
#include "app/editing/editingtexts.h"
#include "app/context/clientfactory.h"
#include "app/context/windowcontext.h"
#include "kit/controls/announcer.h"
#include "kit/theme/formstyle.h"
#include "app/context/clientfactory.h"
#include "app/context/windowcontext.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/helpstyle.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The order in which showState() lists a card's two buttons, as pressed() tells them apart by
// number. It takes anything but Primary as the second button, so a third would need a case of its
// own.
enum InboxCardButton { Primary = 0, Secondary = 1 };

} // namespace

SharedInboxPane::SharedInboxPane(Store &store, ClientFactory &clients, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_clients(clients)
{
    m_heading = new ToneLabel(PeopleTexts::inboxHeading.toString(), systemFont(11, QFont::DemiBold),
                              &Palette::faint, this);
    // The heading names what follows: read, not merely seen.
    m_heading->setReadable(true);
    m_refusalLine = new ToneLabel(QString(), systemFont(12), &Palette::overdue, this);
    m_refusalLine->setObjectName(u"refusal"_s);
    m_refusalLine->setWordWrap(true);
    m_cards = new PeopleRowList(PeopleRowStyle::Card, 10, this);
    m_cards->setObjectName(u"cards"_s);
    // Named by the heading over it, as a reader coming into it by Tab never hears the heading.
    m_cards->setAccessibleName(PeopleTexts::inboxListName.toString());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_heading);
    layout->addWidget(m_refusalLine);
    layout->addWidget(m_cards);
    // Spare height goes below the cards, which keeps them up under the heading.
    layout->addStretch();

    connect(m_cards, &PeopleRowList::triggered, this, &SharedInboxPane::pressed);
    // No inbox has been taken yet, so this hides the heading, the refusal line and the cards until
    // the first load lands.
    showState();
}

SharedInboxPane::SharedInboxPane(const WindowContext &context, QWidget *parent)
    : SharedInboxPane(context.store, context.clients, parent)
{
}

SharedInboxPane::~SharedInboxPane() = default;

void SharedInboxPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing asks again.
    spawn(this, load());
}

// Static, with the factory passed in, so that it touches no member: answer() still calls it after
// the pane has been deleted.
QCoro::Task<std::optional<ShareInbox>> SharedInboxPane::fetch(ClientFactory &clients)
{
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        // Awaited inside the try: returning the task unawaited would let a failed request escape
        // the catch below, and would destroy the client while the request still needs it.
        co_return co_await client->shareInbox();
    } catch (...) {
        qCWarning(lcApp).noquote() << "loading the shared inbox failed:" << loggedReason();
        // An inbox that cannot be had shows as nothing waiting.
        co_return std::nullopt;
    }
}

// The pane may be deleted during the fetch. Everything needed afterwards is therefore a local, and
// members are touched only once `self` has been tested.
QCoro::Task<> SharedInboxPane::load()
{
    const QPointer self(this);
    const quint64 ticket = ++m_loads;
    std::optional<ShareInbox> inbox = co_await fetch(m_clients);
    if (self)
        take(ticket, std::move(inbox));
}

// Tickets grow in the order the fetches start. If loads 1 and 2 are under way and 2 lands first,
// m_landed becomes 2 and load 1 is dropped when it arrives. If 1 lands first it is shown, then
// replaced by 2. A failed fetch counts as a landing too: it clears the inbox and reports nothing
// waiting.
void SharedInboxPane::take(quint64 ticket, std::optional<ShareInbox> inbox)
{
    if (ticket < m_landed)
        return;
    m_landed = ticket;
    m_inbox = std::move(inbox);
    showState();
    Q_EMIT loaded(m_inbox && !m_inbox->isEmpty());
}

// The title is copied before the answer is sent, since the reload that follows can remove the
// entry from m_inbox. An id with no incoming entry is still sent, but then no title is said.
void SharedInboxPane::accept(const QString &id)
{
    // The task lands in the list away from the keyboard: it is said as a
    // task added by hand is.
    const std::optional<QString> title = incomingTitle(id);
    act(id, [id](APIClient &client) { return client.acceptShared(id); },
        [title](const Store &) { return title ? std::optional(EditingTexts::addedNotice(*title)) : std::nullopt; });
}

void SharedInboxPane::decline(const QString &id)
{
    // Nothing of it reaches the list: the card's going is said by its title.
    const std::optional<QString> title = incomingTitle(id);
    act(id, [id](APIClient &client) { return client.declineShared(id); },
        [title](const Store &) { return title ? std::optional(EditingTexts::declinedNotice(*title)) : std::nullopt; });
}

void SharedInboxPane::markDone(const QString &id)
{
    act(id, [id](APIClient &client) { return client.answerCompletion(id, true); }, standingOf(id));
}

void SharedInboxPane::notYet(const QString &id)
{
    act(id, [id](APIClient &client) { return client.answerCompletion(id, false); }, standingOf(id));
}

std::optional<QString> SharedInboxPane::incomingTitle(const QString &id) const
{
    if (m_inbox)
        for (const IncomingShare &entry : std::as_const(m_inbox->incoming))
            if (entry.id == id)
                return entry.item.title;
    return std::nullopt;
}

// Only the item's id is captured, because take() replaces the inbox holding `entry` before this
// runs. The item itself is looked up after the store's refresh, to describe its new state. With no
// matching entry the result is an empty function, which answer() tests for before calling.
SharedInboxPane::Said SharedInboxPane::standingOf(const QString &id) const
{
    // The answer is said as the user's own task then stands in the list.
    if (m_inbox)
        for (const ReturnedShare &entry : std::as_const(m_inbox->returned))
            if (entry.id == id)
                return [itemId = entry.itemID](const Store &store) -> std::optional<QString> {
                    const std::optional<Item> item = store.item(itemId);
                    return item ? std::optional(EditingTexts::standingNotice(*item)) : std::nullopt;
                };
    return {};
}

void SharedInboxPane::act(const QString &id, Answer send, Said done)
{
    // One answer per entry at a time; other entries stay free.
    if (m_answering.contains(id))
        return;
    m_answering.insert(id);
    // One refusal line serves all the cards, so a new answer to any entry clears what was said of
    // an earlier one.
    m_refusal.reset();
    showState();
    spawn(this, answer(QPointer(this), m_store, m_clients, id, std::move(send), std::move(done)));
}

// Static and given its arguments by value or as references to the store and the factory, so an
// answer already begun can finish without the pane. `send` and `done` live in the coroutine's own
// frame for as long as it runs.
QCoro::Task<> SharedInboxPane::answer(QPointer<SharedInboxPane> self, Store &store, ClientFactory &clients,
                                      QString id, Answer send, Said done)
{
    std::optional<QString> refusal;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        co_await send(*client);
    } catch (const ShareRefusal &error) {
        refusal = error.message();
    } catch (...) {
        qCWarning(lcApp).noquote() << "answering a shared item failed:" << loggedReason();
        refusal = PeopleTexts::tryAgain.toString();
    }
    // A refused answer ends here without a reload: the entry stays in the inbox and its buttons
    // come back on for another try.
    if (refusal) {
        if (self) {
            self->m_refusal = refusal;
            self->m_answering.remove(id);
            self->showState();
        }
        co_return;
    }

    // Numbered after the answer went through, so a load begun earlier, which may still list the
    // answered entry, cannot overwrite this one. The 0 is never used: a pane that is gone stays
    // gone, and take() is then skipped.
    const quint64 ticket = self ? ++self->m_loads : 0;
    std::optional<ShareInbox> inbox = co_await fetch(clients);
    // The answered task arrives in (or leaves) the list; the user made that
    // change here, so it is not announced as news. The inbox just read
    // tells the store what still waits.
    std::optional<ShareInbox> read = inbox;
    if (self)
        self->take(ticket, std::move(inbox));
    if (read)
        co_await store.refreshWithSharedInbox(std::move(*read));
    else
        co_await store.refresh(false);
    if (self) {
        // Released only after the store's refresh. Until then an entry still listed in the new
        // inbox keeps its buttons off, and cannot be answered twice.
        self->m_answering.remove(id);
        self->showState();
        QString said = done ? done(store).value_or(QString()) : QString();
        const bool emptied = self->m_inbox && self->m_inbox->isEmpty();
        // The host's words follow the answer's in one string, joined by a full stop, or stand
        // alone when the answer has none. A failed reload leaves no inbox, which does not count as
        // emptied, so the host's words are then left out.
        if (const QString after = emptied && self->m_saidWhenEmptied ? self->m_saidWhenEmptied() : QString();
            !after.isEmpty())
            said = said.isEmpty() ? after : said + u". "_s + after;
        if (!said.isEmpty())
            announceText(self, said);
    }
}

// The id alone decides which pair of answers the buttons stand for: incoming entries are searched
// first, then returned ones. An id found in neither is ignored.
void SharedInboxPane::pressed(const QString &id, int action)
{
    if (!m_inbox)
        return;
    for (const IncomingShare &entry : std::as_const(m_inbox->incoming)) {
        if (entry.id == id) {
            action == Primary ? accept(id) : decline(id);
            return;
        }
    }
    for (const ReturnedShare &entry : std::as_const(m_inbox->returned)) {
        if (entry.id == id) {
            action == Primary ? markDone(id) : notYet(id);
            return;
        }
    }
}

// Rebuilds all rows from the current state, so it has to be called after each change to the inbox,
// the answering set or the refusal.
void SharedInboxPane::showState()
{
    const bool waiting = m_inbox && !m_inbox->isEmpty();
    m_heading->setVisible(waiting);
    showOutsideText(*m_refusalLine, m_refusal.value_or(QString()));
    // Shown only over cards: a refusal kept from before stays hidden when a reload leaves nothing
    // waiting.
    m_refusalLine->setVisible(waiting && m_refusal.has_value());
    m_cards->setVisible(waiting);
    QList<PeopleRow> rows;
    if (waiting) {
        const QFont title = systemFont(13, QFont::Medium);
        const QFont detail = systemFont(11);
        for (const IncomingShare &entry : std::as_const(m_inbox->incoming)) {
            // The name and the note are cleaned apart, so a note's leading
            // spaces are not kept after the name.
            const std::optional<QString> message =
                entry.message ? std::optional(shownText(*entry.message, TextPlace::Lines)) : std::nullopt;
            rows << PeopleRow {
                entry.id,
                {{shownText(entry.item.title, TextPlace::OneLine), title, &Palette::text},
                 {PeopleTexts::incomingLine(shownText(entry.from, TextPlace::OneLine), message), detail,
                  &Palette::muted}},
                {{u"Accept"_s, true}, {u"Decline"_s, false}},
                !m_answering.contains(entry.id)};
        }
        for (const ReturnedShare &entry : std::as_const(m_inbox->returned)) {
            rows << PeopleRow {entry.id,
                               {{shownText(entry.title, TextPlace::OneLine), title, &Palette::text},
                                {PeopleTexts::returnedLine(shownText(entry.from, TextPlace::OneLine)), detail,
                                 &Palette::muted}},
                               {{u"Mark it done"_s, true}, {u"Not yet"_s, false}},
                               !m_answering.contains(entry.id)};
        }
    }
    m_cards->setRows(std::move(rows));
}

} // namespace orvella
