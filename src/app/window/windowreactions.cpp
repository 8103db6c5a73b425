/*
 * Turns signals from the store, the list view and the router into changes of the window's
 * selection, side pane and limit text. A change that can alter the visible list only starts a
 * timer; the check it fires compares the list by ids with the one last seen and touches the
 * selection only if they differ. The other handlers act inside the signal that calls them.
 */
#include "app/window/windowreactions.h"

#include "app/context/panerouter.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowstate.h"
#include "store/store.h"

namespace orvella {

WindowReactions::WindowReactions(Store &store, ListViewState &listView, PaneRouter &router,
                                 MainWindowState &state, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_listView(listView)
    , m_router(router)
    , m_state(state)
{
    // A zero timer fires once control is back in the event loop, and starting it while it waits
    // only restarts it, so a burst of signals ends in one check.
    m_selectionCheck.setSingleShot(true);
    m_selectionCheck.setInterval(0);
    connect(&m_selectionCheck, &QTimer::timeout, this, &WindowReactions::checkSelection);
    for (auto changed : {&Store::documentChanged, &Store::lastRefreshChanged})
        connect(&store, changed, this, &WindowReactions::scheduleSelectionCheck);
    for (auto changed : {&ListViewState::searchChanged, &ListViewState::sortFieldChanged,
                         &ListViewState::sortAscendingChanged, &ListViewState::showAllChanged,
                         &ListViewState::sectionFilterChanged, &ListViewState::channelFilterChanged,
                         &ListViewState::priorityFilterChanged, &ListViewState::flaggedFilterChanged})
        connect(&listView, changed, this, &WindowReactions::scheduleSelectionCheck);
    connect(&router, &PaneRouter::screenChanged, this, &WindowReactions::followScreen);
    connect(&store, &Store::proposalChanged, this, &WindowReactions::followProposal);
    connect(&store, &Store::limitMessageChanged, this, &WindowReactions::followLimitMessage);

    // Called directly, so the selection is settled before the constructor returns. No snapshot or
    // tick callback is set yet: this run reads the store and falls back to the first visible item.
    checkSelection();
    followScreen();
    followProposal();
}

void WindowReactions::readFrom(ListSnapshot &snapshot)
{
    m_snapshot = &snapshot;
}

void WindowReactions::scheduleSelectionCheck()
{
    m_selectionCheck.start();
}

void WindowReactions::checkSelection()
{
    const std::optional<QString> &selection = m_listView.selection();
    // Before the snapshot is read, the store's own answer: both are places in
    // the store's shared items, so nothing here copies the visible list.
    ItemList items;
    QList<qsizetype> visible;
    if (m_snapshot) {
        const ListFigures &figures = m_snapshot->figures();
        items = figures.items;
        visible = figures.visible;
    } else {
        items = m_store.document().items;
        visible = m_store.visiblePlaces();
    }
    // Compared before the seen list is overwritten, which happens even when the selection then
    // stays.
    const bool same = sameIds(items, visible);
    m_seenItems = items;
    m_seenPlaces = visible;
    if (same || keepsHiddenEdit())
        return;
    if (visible.isEmpty()) {
        m_listView.setSelection(std::nullopt);
        return;
    }
    if (selection && isVisible(items, visible, *selection))
        return;
    // With rows A, B, C and B ticked off the list, a callback answering C selects C; an answer
    // that is empty or not visible falls to A, which exists because an empty list returned above.
    if (const std::optional<QString> next = selection ? rowAfterTick(*selection) : std::nullopt;
        next && isVisible(items, visible, *next)) {
        m_listView.setSelection(*next);
        return;
    }
    m_listView.setSelection(items.at(visible.first()).id());
}

bool WindowReactions::keepsHiddenEdit() const
{
    // Hiding a task is not choosing another: an unsaved edit of the selected
    // task keeps it selected, the editor on it, until the list shows it again.
    const std::optional<QString> &selection = m_listView.selection();
    // Once the store no longer has the item, its edit does not hold the selection.
    return selection && selection == m_state.editedItem() && m_store.item(*selection).has_value();
}

std::optional<QString> WindowReactions::rowAfterTick(const QString &selected) const
{
    return m_rowAfterTick ? m_rowAfterTick(selected) : std::nullopt;
}

bool WindowReactions::isVisible(const ItemList &items, const QList<qsizetype> &visible, const QString &id)
{
    if (items.isSharedWith(m_store.document().items)) {
        // The store's index finds the item's place; the visible places are
        // then compared as numbers, reading no item.
        const std::optional<qsizetype> place = m_store.placeOf(id);
        return place && visible.contains(*place);
    }
    for (const qsizetype at : visible) {
        ++m_itemsSearched;
        if (items.at(at).id() == id)
            return true;
    }
    return false;
}

bool WindowReactions::sameIds(const ItemList &items, const QList<qsizetype> &visible) const
{
    if (!m_seenPlaces)
        return false;
    const QList<qsizetype> &seen = *m_seenPlaces;
    if (seen.size() != visible.size())
        return false;
    // Places may shift while ids stay: seen places 1, 2 in A, B, C match places 0, 1 in B, C once
    // A is gone, so each place is read in its own list.
    for (qsizetype k = 0; k < seen.size(); ++k) {
        const qsizetype now = visible.at(k);
        const qsizetype was = seen.at(k);
        // The same item, shared and unchanged, has the same id.
        if (!items.sharesItem(now, m_seenItems, was) && items.at(now).id() != m_seenItems.at(was).id())
            return false;
    }
    return true;
}

void WindowReactions::followScreen()
{
    if (m_router.screen())
        m_state.setPaneOpen(true);
}

void WindowReactions::followProposal()
{
    const std::optional<Proposal> &proposal = m_store.proposal();
    const std::optional<QDateTime> stamp = proposal ? proposal->createdAt : std::nullopt;
    // The outer optional is empty only before the first run, the inner one when there is no update
    // or it has no creation time. The stamp is recorded before the deferral test, so a repeated
    // signal for an update put off stops here.
    if (m_proposalStamp && *m_proposalStamp == stamp)
        return;
    m_proposalStamp = stamp;
    if (!stamp || stamp == m_state.deferredStamp())
        return;
    m_state.setAiTab(AIPaneTab::Updates);
    m_router.showByItself(PaneScreen::AI);
    // followScreen opens the column only when the screen changes; this covers an AI pane that was
    // already chosen.
    m_state.setPaneOpen(true);
}

void WindowReactions::followLimitMessage()
{
    const std::optional<QString> message = m_store.limitMessage();
    if (!message)
        return;
    m_state.setLimitReason(*message);
    // Emptying the store can signal back into this method, which then finds no message and stops.
    m_store.setLimitMessage(std::nullopt);
}

} // namespace orvella
