/*
 * Keeps the chosen pane and tells listeners of changes. askFor and showByItself both go through
 * setScreen, each raising a flag around it so that slots of screenChanged can tell who caused the
 * change.
 */
#include "app/context/panerouter.h"

#include <utility>

namespace orvella {

void PaneRouter::setScreen(std::optional<PaneScreen> screen)
{
    if (screen == m_screen)
        return;
    m_screen = screen;
    Q_EMIT screenChanged();
}

void PaneRouter::askFor(PaneScreen screen)
{
    // Restoring the old value, not false, keeps an outer askFor's flag up when a slot asks again.
    const bool before = std::exchange(m_asking, true);
    setScreen(screen);
    m_asking = before;
    Q_EMIT screenAskedFor(screen);
}

void PaneRouter::showByItself(PaneScreen screen)
{
    // Must be read before setScreen makes the two equal.
    const bool already = m_screen == screen;
    const bool before = std::exchange(m_byItself, true);
    setScreen(screen);
    m_byItself = before;
    if (already)
        Q_EMIT shownAgainByItself(screen);
}

void PaneRouter::setConnectionsAnchor(std::optional<QString> anchor)
{
    if (anchor == m_connectionsAnchor)
        return;
    m_connectionsAnchor = std::move(anchor);
    Q_EMIT connectionsAnchorChanged();
}

void PaneRouter::setAiSetupOpen(bool open)
{
    if (open == m_aiSetupOpen)
        return;
    m_aiSetupOpen = open;
    Q_EMIT aiSetupOpenChanged();
}

} // namespace orvella
