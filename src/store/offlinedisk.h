#pragma once

#include "store/offlinesnapshot.h"

#include <QString>

#include <optional>

namespace orvella {

// Where the offline snapshot lives: "offline-snapshot.json" in the program's
// data folder (~/.local/share/Orvella), or in a folder given for tests.
// Nothing here reports a failure: a failed write leaves the previous file whole
// and the next write tries again.
class OfflineDisk
{
public:
    explicit OfflineDisk(std::optional<QString> directory = std::nullopt);

    const QString &filePath() const { return m_filePath; }

    // Written atomically and readable by this user only: the list is private.
    void save(const OfflineSnapshot &snapshot) const;
    // The whole file, or nothing when it cannot be read.
    std::optional<QByteArray> read() const;
    // Nothing when the file is missing, unreadable or not a valid snapshot.
    std::optional<OfflineSnapshot> load() const;
    // Removes every file of the snapshot: the signed-out account's list goes
    // with it, the copy set aside and unfinished writes included.
    void clear() const;
    // Moves a file this program cannot read out of the way, beside it with the
    // suffix ".unreadable" (replacing an older one), so that the next write
    // does not destroy the edits it may hold.
    void setAside() const;
    // Deletes the temporary files of writes a crash cut short. Only one
    // program writes the folder, so at start none of them is still being written.
    void removeStaleTemporaries() const;

private:
    QString m_filePath;
};

} // namespace orvella
