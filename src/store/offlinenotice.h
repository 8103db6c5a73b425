#pragma once

// What the user is told when a file of the list saved on this computer had
// to be moved out of the way at start.

#include <QString>

namespace orvella::OfflineNotice {

// The list's file did not read whole and was moved to `where`; `keptChanges`
// unsent changes could still be read from it and go out as usual.
QString damagedFileMoved(qsizetype keptChanges, const QString &where);

// A log beside the list's file belonged to another database and was moved to
// `where`; the list itself read whole.
QString foreignLogMoved(const QString &where);

} // namespace orvella::OfflineNotice
