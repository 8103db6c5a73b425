#pragma once

// Readable failure messages for QCOMPARE on wire records: the record's JSON.

#include "model/wirejson.h"

#include <QTest>

namespace orvella {

template<WireRecord R>
char *toString(const R &record)
{
    return qstrdup(encodeRecordBytes(record).constData());
}

} // namespace orvella
