// The list saved on this computer as the store reads it at every start: an
// SQLite file of any bytes must either read, or be refused with the store's
// own errors, and what can still be read of a refused one is read without
// a fault. A file that reads is saved back and reads the same.

#include "fuzzcheck.h"
#include "model/decodingerror.h"
#include "store/offlinedatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orvella;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("offline-store.db"));
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1StringView(suffix));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            fuzz::broken("the file is written");
        file.write(fuzz::bytesOf(data, size));
    }
    (void)OfflineDatabase::isOursWithoutItsLog(path);
    std::optional<OfflineSnapshot> read;
    try {
        OfflineDatabase database(path, 0);
        read = database.load();
        if (read)
            database.save(*read);
    } catch (const SqliteError &) {
    } catch (const DecodingError &) {
    }
    if (read) {
        try {
            OfflineDatabase again(path, 0);
            if (!(again.load() == read))
                fuzz::broken("a saved copy reads back the same");
        } catch (const std::exception &) {
            fuzz::broken("a copy that was saved reads");
        }
    }
    (void)OfflineDatabase::salvage(path);
    return 0;
}
