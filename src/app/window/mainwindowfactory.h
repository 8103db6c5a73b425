#pragma once

#include "app/window/appcommands.h"

class QWidget;

namespace orvella {

struct AppContext;
class ListSnapshot;

// Makes the window with the id "main", titled "Orvella", 940 × 600 at first,
// deleted when it closes (its view state goes with it), with its list column
// reading the run's one list snapshot, its toolbar, menus, detail column with
// its side panes, and the sign-in page shown while signed out; the menus take
// the program's routes.
QWidget *createMainWindow(const AppContext &app, ListSnapshot &snapshot, AppCommands commands = {});

} // namespace orvella
