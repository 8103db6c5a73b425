#pragma once

#include <QString>

namespace orvella::testsupport {

// Where a test leaves a picture it drew, for a person to look at: `name`
// (which may name a folder too) inside the build tree's renders folder, that
// folder made first. Two trees, or two runs of their tests at once, never
// write over each other's pictures, and nothing is left in the system's
// shared temporary folder.
QString renderPath(const QString &name);

} // namespace orvella::testsupport
