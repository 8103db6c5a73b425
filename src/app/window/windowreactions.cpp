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
    if (m_snapshot) {
        const ListFigures &figures = m_snapshot->figures();
        if (sameIds(figures)) {
            m_seenItems = figures.items;
            m_seenPlaces = figures.visible;
            return;
        }
        m_seenItems = figures.items;
        m_seenPlaces = figures.visible;
        m_visibleIds.reset();
        if (keepsHiddenEdit())
            return;
        if (figures.visible.isEmpty()) {
            m_listView.setSelection(std::nullopt);
            return;
        }
        if (selection && isVisible(figures, *selection))
            return;
        if (const std::optional<QString> next = selection ? rowAfterTick(*selection) : std::nullopt;
            next && isVisible(figures, *next)) {
            m_listView.setSelection(*next);
            return;
        }
        m_listView.setSelection(figures.items.at(figures.visible.first()).id());
        return;
    }
    const QStringList ids = m_store.visibleIds();
    if (m_visibleIds == ids)
        return;
    m_visibleIds = ids;
    m_seenPlaces.reset();
    m_seenItems = {};
    if (keepsHiddenEdit())
        return;
    if (selection && ids.contains(*selection))
        return;
    if (const std::optional<QString> next = selection ? rowAfterTick(*selection) : std::nullopt;
        next && ids.contains(*next)) {
        m_listView.setSelection(*next);
        return;
    }
    m_listView.setSelection(ids.isEmpty() ? std::nullopt : std::optional(ids.first()));
}

bool WindowReactions::keepsHiddenEdit() const
{
    // Hiding a task is not choosing another: an unsaved edit of the selected
    // task keeps it selected, the editor on it, until the list shows it again.
    const std::optional<QString> &selection = m_listView.selection();
    return selection && selection == m_state.editedItem() && m_store.item(*selection).has_value();
}

std::optional<QString> WindowReactions::rowAfterTick(const QString &selected) const
{
    return m_rowAfterTick ? m_rowAfterTick(selected) : std::nullopt;
}

bool WindowReactions::isVisible(const ListFigures &figures, const QString &id)
{
    if (figures.items.isSharedWith(m_store.document().items)) {
        // The store's index finds the item's place; the visible places are
        // then compared as numbers, reading no item.
        const std::optional<qsizetype> place = m_store.placeOf(id);
        return place && figures.visible.contains(*place);
    }
    for (const qsizetype at : figures.visible) {
        ++m_itemsSearched;
        if (figures.items.at(at).id() == id)
            return true;
    }
    return false;
}

bool WindowReactions::sameIds(const ListFigures &figures) const
{
    if (!m_seenPlaces) {
        // Last looked at through the store's queries, before the snapshot was read.
        if (!m_visibleIds || m_visibleIds->size() != figures.visible.size())
            return false;
        for (qsizetype k = 0; k < figures.visible.size(); ++k) {
            if (figures.items.at(figures.visible.at(k)).id() != m_visibleIds->at(k))
                return false;
        }
        return true;
    }
    const QList<qsizetype> &seen = *m_seenPlaces;
    if (seen.size() != figures.visible.size())
        return false;
    for (qsizetype k = 0; k < seen.size(); ++k) {
        const qsizetype now = figures.visible.at(k);
        const qsizetype was = seen.at(k);
        // The same item, shared and unchanged, has the same id.
        if (!figures.items.sharesItem(now, m_seenItems, was) &&
            figures.items.at(now).id() != m_seenItems.at(was).id())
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
    if (m_proposalStamp && *m_proposalStamp == stamp)
        return;
    m_proposalStamp = stamp;
    if (!stamp || stamp == m_state.deferredStamp())
        return;
    m_state.setAiTab(AIPaneTab::Updates);
    m_router.showByItself(PaneScreen::AI);
    m_state.setPaneOpen(true);
}

void WindowReactions::followLimitMessage()
{
    const std::optional<QString> message = m_store.limitMessage();
    if (!message)
        return;
    m_state.setLimitReason(*message);
    m_store.setLimitMessage(std::nullopt);
}

} // namespace orvella
