#pragma once

#include <QString>

namespace orvella::bench {

// A home folder whose offline snapshot holds `items` generated items and a
// few queued edits, and the token file the program is started with.
bool prepareHome(const QString &home, int items);

} // namespace orvella::bench
