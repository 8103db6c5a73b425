#pragma once

// The offline snapshot: the service's last full copy of the list, its version
// and time, the queued edits and their failure counts, in the one file that
// lets the store survive a quit or a crash without the network.

#include "store/pendingop.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace orvella {

// A stored copy that does not read as one: its fault, as a DecodingError.
[[noreturn]] void refuseStoredCopy(const QString &why);

struct OfflineSnapshot
{
    // The baseline: JSON bytes of a WireDocument as the client wrote them.
    QByteArray wireDocument;
    qint64 syncedVersion = 0;
    QDateTime syncedAt;
    QList<PendingOp> queue;
    // Server failures per queued edit; absent when there are none.
    std::optional<QHash<PendingOp, qint64>> strikes;
    // Edits sent without an answer, each with the moment it went out: the
    // service may have applied them already. Absent when there are none.
    std::optional<QHash<PendingOp, QDateTime>> inFlight;
    // The service's version after the last edit of this device it applied,
    // while the baseline is older: the versions in between are the user's own.
    std::optional<qint64> appliedVersion;
    // Edits the service applied since the baseline was loaded, oldest first
    // (an add under the id the service gave it): the list shows them until
    // the next copy is loaded. Absent when there are none.
    std::optional<QList<PendingOp>> applied;

    friend bool operator==(const OfflineSnapshot &, const OfflineSnapshot &) = default;

    // The file's bytes: compact JSON, the baseline in base64, the time as
    // seconds since 2001-01-01 00:00:00 UTC, each edit a one-key object.
    QByteArray encode() const;
    // Throws DecodingError on anything the format does not allow.
    static OfflineSnapshot decode(const QByteArray &bytes);
};

// The one-key object of a queued edit, and back.
QJsonObject encodePendingOp(const PendingOp &op);
PendingOp decodePendingOp(const QJsonValue &json);
// The same object as compact JSON bytes; the decode throws DecodingError.
QByteArray pendingOpBytes(const PendingOp &op);
PendingOp pendingOpFromBytes(const QByteArray &bytes);

} // namespace orvella
