// The offline snapshot file as the store reads it at start: whatever the
// disk holds must either read or be refused, and a snapshot that reads must
// write back to bytes that read as the same snapshot.

#include "fuzzcheck.h"
#include "model/wirecompat.h"
#include "store/offlinesnapshot.h"

using namespace orvella;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    OfflineSnapshot snapshot;
    try {
        snapshot = OfflineSnapshot::decode(fuzz::bytesOf(data, size));
    } catch (const DecodingError &) {
        return 0;
    }
    try {
        if (!(OfflineSnapshot::decode(snapshot.encode()) == snapshot))
            fuzz::broken("a snapshot reads back the same");
    } catch (const DecodingError &) {
        fuzz::broken("a snapshot that was written reads");
    }
    // Its baseline is read as the store reads it.
    (void)WireCompat::decodeDocument(snapshot.wireDocument);
    return 0;
}
