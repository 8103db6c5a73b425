#pragma once

// The offline snapshot: the service's last full copy of the list, its version
// and time, the queued edits and their failure counts, in the one file that
// lets the store survive a quit or a crash without the network.

#include "store/pendingop.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace orvella {

// A stored copy that does not read as one: its fault, as a DecodingError.
[[noreturn]] void refuseStoredCopy(const QString &why);

// An edit sent without an answer, and the moment it went out: the service
// may have applied it already.
struct SentEdit
{
    PendingOp op;
    QDateTime sentAt;
    friend bool operator==(const SentEdit &, const SentEdit &) = default;
};

// The marks of edits sent without an answer, by their sending's number.
using SentEdits = QMap<quint64, SentEdit>;

// Marks kept by what an edit asks, as files of earlier versions keep them:
// an edit the queue holds is taken for the first queued one equal to it,
// as those versions took it, and any other for an edit sent beside the
// queue. Numbers the sendings in the order given, from 1, and names them in
// the queue.
SentEdits marksByEdit(QList<PendingOp> &queue, const QList<std::pair<PendingOp, QDateTime>> &marks);

struct OfflineSnapshot
{
    // The baseline: JSON bytes of a WireDocument as the client wrote them.
    QByteArray wireDocument;
    qint64 syncedVersion = 0;
    QDateTime syncedAt;
    QList<PendingOp> queue;
    // Server failures per queued edit; absent when there are none.
    std::optional<QHash<PendingOp, qint64>> strikes;
    // A mark for each sending of an edit that went out without an answer;
    // a queued edit that went out names its own by `PendingOp::sending`.
    // One no queued edit names was sent beside the queue. Absent when there are none.
    std::optional<SentEdits> inFlight;
    // The service's version after the last edit of this device it applied,
    // while the baseline is older: the versions in between are the user's own.
    std::optional<qint64> appliedVersion;
    // Edits the service applied since the baseline was loaded, oldest first
    // (an add under the id the service gave it): the list shows them until
    // the next copy is loaded. Absent when there are none.
    std::optional<QList<PendingOp>> applied;

    friend bool operator==(const OfflineSnapshot &, const OfflineSnapshot &) = default;

    // The bytes of the single file of earlier versions: compact JSON, the
    // baseline in base64, the time as seconds since 2001-01-01 00:00:00 UTC,
    // each edit a one-key object, the marks by edit (marksByEdit()).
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
