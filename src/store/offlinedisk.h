#pragma once

#include "store/offlinesnapshot.h"

#include <QString>

#include <memory>
#include <optional>

namespace orvella {

class OfflineDatabase;

// Where the offline snapshot lives: the database "offline-store.db" in the
// program's data folder (~/.local/share/Orvella, kept private to this user),
// or in a folder given for tests. A snapshot of earlier versions, the single
// file "offline-snapshot.json", is read when no database holds one, and goes
// once its content is saved in the database.
// Nothing here reports a failure: a failed write leaves the last committed
// state whole and the next write tries again.
// Copies share one connection to the database.
class OfflineDisk
{
public:
    explicit OfflineDisk(std::optional<QString> directory = std::nullopt);
    ~OfflineDisk();
    OfflineDisk(const OfflineDisk &);
    OfflineDisk &operator=(const OfflineDisk &);

    const QString &filePath() const { return m_filePath; }
    const QString &olderFilePath() const { return m_olderFilePath; }

    // Where a save takes the baseline from: the snapshot's bytes, or the file,
    // which holds the baseline the last committed save wrote (the caller
    // need not keep megabytes of bytes it will not read again).
    enum class Baseline { Given, InFile };
    // One transaction of what changed since the last save or read here,
    // durable when it returns true. Nothing, after a read that did not reach the file.
    // A file deleted or moved away since it was opened is not written into:
    // a new one at the path is given the whole snapshot, its baseline
    // included.
    bool save(const OfflineSnapshot &snapshot, Baseline baseline = Baseline::Given) const;
    // Whether a save since the last call had to start a new file, the open
    // one having been deleted or moved away. Asking clears it.
    bool takeStartedAfresh() const;

    struct Read
    {
        std::optional<OfflineSnapshot> snapshot {};
        // Something is there that does not read as a snapshot.
        bool unreadable = false;
        // The file could not be reached (held by another program, or the
        // disk failed): whatever it holds is kept, and no save writes over
        // it until a later read reaches it.
        bool unreached = false;
        // The file is a link, or anything but a plain file: it was not
        // followed, and reads as unreadable.
        bool linked = false;
        // What stood in the file's place was a link (rather than a folder,
        // say).
        bool aLink = false;
        // Where files SQLite keeps beside the database went that were links
        // or anything but plain files; the database itself was read.
        QStringList companionsAside {};
        // Some of those were links.
        bool companionLinked = false;
        // What could still be read of an unreadable database: its queue,
        // marks, strikes and applied edits, without a baseline.
        std::optional<OfflineSnapshot> salvaged {};
        // Where a log beside the database went that belonged to another
        // database (SQLite would have read it as the list's latest pages).
        std::optional<QString> foreignLogAside {};
        // When the file was not reached: how many edits wait in its queue,
        // where that much could be read; nothing when not even that.
        std::optional<qsizetype> unreachedQueue {};
    };
    // How long a read waits for a file another program holds: at start, the
    // last run may still be finishing its last write; during the run the
    // window waits on every read and save, so they only try.
    enum class Patience { AtStart, DuringTheRun };
    Read read(Patience patience = Patience::AtStart) const;
    // Nothing when there is none or it does not read.
    std::optional<OfflineSnapshot> load() const { return read().snapshot; }
    // Removes every file of the snapshot: the signed-out account's list goes
    // with it, copies set aside included.
    void clear() const;
    // Moves what the last read could not use out of the way, beside it with
    // the suffix ".unreadable" (".unreadable.2" and on when one is there
    // already: none is ever replaced), so that the next write does not
    // destroy the edits it may hold. Where it went; nothing when nothing moved.
    std::optional<QString> setAside() const;
    // Deletes the temporary files of older versions' writes a crash cut
    // short. Only one program writes the folder, so at start none of them is
    // still being written.
    void removeStaleTemporaries() const;

private:
    struct State;
    OfflineDatabase *database(Patience patience) const;
    Read damagedRead(const std::optional<QString> &foreignLogAside) const;
    Read readDatabase(Patience patience) const;
    Read unreachedRead() const;
    bool saveAfresh(const OfflineSnapshot &snapshot, Baseline baseline) const;
    void close() const;

    QString m_folder;
    QString m_filePath;
    QString m_olderFilePath;
    std::shared_ptr<State> m_state;
};

} // namespace orvella
