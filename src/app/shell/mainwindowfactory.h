#pragma once

class QWidget;

namespace orvella {

struct AppContext;

// Makes the window with the id "main", titled "Orvella", 940 × 600 at first,
// deleted when it closes (its view state goes with it).
QWidget *createMainWindow(const AppContext &app);

} // namespace orvella
