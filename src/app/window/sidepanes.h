#pragma once

#include <functional>

namespace orvella {

class DetailColumn;

// Plugs the window's side panes into its detail column: rules, people,
// connections, and the AI pane with its inbox, review, credits, tune and
// briefing history. `beforeSignOut` is what the connections pane asks
// before signing this computer out (see ConnectionsWindow::setBeforeSignOut).
void installSidePanes(DetailColumn &column, std::function<bool(std::function<void()>)> beforeSignOut);

} // namespace orvella
