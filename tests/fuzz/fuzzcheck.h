#pragma once

// What every fuzz target shares: the libFuzzer entry point, the input as
// bytes, and a check that stops the run loudly when a promise is broken.

#include "model/decodingerror.h"
#include "model/wirejson.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace orvella::fuzz {

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Stops the run: the fuzzer keeps the input that did it.
[[noreturn]] inline void broken(const char *promise)
{
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// Decodes one record from parsed JSON; a DecodingError is the reader's
// answer to bad input, anything else escapes and is a fault. A record that
// reads must write back to bytes that read as the same record.
template<typename R, bool RoundTrip>
void decodeAndRoundTrip(const QJsonValue &json)
{
    std::optional<R> record;
    try {
        record = decodeRecord<R>(json);
    } catch (const DecodingError &) {
        return;
    }
    if constexpr (RoundTrip) {
        try {
            if (!(decodeRecordBytes<R>(encodeRecordBytes(*record)) == *record))
                broken("decode, encode, decode gives the same record");
        } catch (const DecodingError &) {
            broken("a record that was written reads");
        }
    }
}

} // namespace orvella::fuzz
