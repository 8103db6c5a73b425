#pragma once

#include <QProcessEnvironment>
#include <QString>

#include "privatebus.h"

namespace orvella::bench {

// A home folder whose offline snapshot holds `items` generated items and a
// few queued edits, and the token file the program is started with.
bool prepareHome(const QString &home, int items);

// The environment the program runs in on the X display: its folders under
// `home`, and the bench's own session bus (see useOwnSessionBus).
QProcessEnvironment windowedEnvironment(const QString &home);

// Starts a session bus of the bench's own, on which nothing of the machine's
// can be started, and has every process the bench starts from now on use it.
// Without a bus the bus library starts one on the display, which starts the
// desktop's portals and keyring: they outlive the bench, and a portal's mount
// in the bench's home keeps the home from being removed. The bus ends with `bus`.
bool useOwnSessionBus(testsupport::PrivateBus &bus);

} // namespace orvella::bench
