#pragma once

// What the user is told when a file of the list saved on this computer had
// to be moved out of the way at start.

#include <QString>
#include <QStringList>

#include <optional>

namespace orvella::OfflineNotice {

// The list's file did not read whole and was moved to `where`; `keptChanges`
// unsent changes could still be read from it and go out as usual.
QString damagedFileMoved(qsizetype keptChanges, const QString &where);

// A log beside the list's file belonged to another database and was moved to
// `where`; the list itself read whole.
QString foreignLogMoved(const QString &where);

// What stood in the place of the list's file was not a plain file (a link,
// or a folder): it was set aside and the list starts afresh.
QString storeNotAFile(bool aLink);

// Files beside the list's file were links (or not plain files) and were
// moved to `where`; the list itself was read and kept.
QString companionsMoved(bool aLink, const QStringList &where);

// The list's file was deleted or moved away while the program ran: a new
// one holds everything the program had.
QString savedAfresh();

// The file could not be read: the edits saved in it earlier (`count` of them,
// where known) are neither shown nor sent until it can be.
QString earlierChangesUnread(std::optional<qsizetype> count);

} // namespace orvella::OfflineNotice
