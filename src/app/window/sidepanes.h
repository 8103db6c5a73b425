#pragma once

namespace orvella {

class DetailColumn;

// Plugs the window's side panes into its detail column: rules, people,
// connections, and the AI pane with its inbox, review, credits, tune and
// briefing history.
void installSidePanes(DetailColumn &column);

} // namespace orvella
