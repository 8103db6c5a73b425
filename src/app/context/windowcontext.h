// app/context: what every screen is handed and may include; it includes nothing else of the windows.
#pragma once

// What every screen of a window needs from around it, handed to each pane's
// constructor. The references outlive the window: the composition root owns
// them, except the undo centre, which the main window owns and hands down.

namespace orvella {

class Appearance;
class CallbackRouter;
class ClientFactory;
class Clock;
class LinkOpener;
class ListViewState;
class MotionDriver;
class PaneRouter;
class Preferences;
class Store;
class UndoCenter;

// The run-wide part: built once by the composition root.
struct AppContext
{
    Store &store;
    // The main list's search, sort, filters and selection.
    ListViewState &listView;
    PaneRouter &router;
    Preferences &preferences;
    ClientFactory &clients;
    const Clock &clock;
    LinkOpener &links;
    MotionDriver &motion;
    const Appearance &appearance;
    // Links on the program's own scheme (the sign-in callback), whichever launch brought them.
    CallbackRouter &callbacks;
};

struct WindowContext
{
    Store &store;
    ListViewState &listView;
    PaneRouter &router;
    Preferences &preferences;
    // The window's one offer to undo; its toast shows whichever offer is current.
    UndoCenter &undo;
    // Short-lived service clients with the keyring's token, for calls outside the store.
    ClientFactory &clients;
    const Clock &clock;
    LinkOpener &links;
    MotionDriver &motion;
    const Appearance &appearance;
    CallbackRouter &callbacks;

    static WindowContext of(const AppContext &app, UndoCenter &undo)
    {
        return WindowContext {app.store, app.listView, app.router, app.preferences, undo,         app.clients,
                              app.clock, app.links,    app.motion, app.appearance,  app.callbacks};
    }
};

} // namespace orvella
