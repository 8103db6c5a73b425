#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace orvella::bench {

// A home folder whose offline snapshot holds `items` generated items and a
// few queued edits, and the token file the program is started with.
bool prepareHome(const QString &home, int items);

// The environment the program runs in on the X display: its folders under
// `home`, no session bus.
QProcessEnvironment windowedEnvironment(const QString &home);

} // namespace orvella::bench
