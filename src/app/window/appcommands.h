#pragma once

#include <functional>

namespace orvella {

// What the menus ask of the program as a whole; the composition root hands
// in the delegate's routes. A missing one does nothing.
struct AppCommands
{
    std::function<void()> openMainWindow;
    std::function<void()> openAI;
    std::function<void()> openRules;
    std::function<void()> openConnections;
    // Opens the settings window, or brings it forward.
    std::function<void()> openSettings;
    std::function<void()> quit;
};

} // namespace orvella
