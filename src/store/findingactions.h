#pragma once

// The answers to a briefing's findings. Each answer may change the list
// through the store (flag, chase, escalate, drop), then is recorded twice: at
// once here, so the finding leaves the pending ones, and on the service, which
// keeps it with the finding. A drop offers its undo through the window's undo
// centre; that undo outlives the screen that offered it.

#include "api/apiclient.h"
#include "model/briefingaction.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvella {

class Clock;
class Store;
class UndoCenter;

class FindingActions : public QObject
{
    Q_OBJECT

public:
    using Kind = BriefingAction::Kind;
    // A short-lived service client carrying the keyring's token.
    using ClientSource = std::function<QCoro::Task<std::unique_ptr<APIClient>>()>;

    // `clients` and everything referenced must outlive any undo offer made here.
    FindingActions(Store &store, UndoCenter &undo, ClientSource clients, const Clock &clock,
                   QObject *parent = nullptr);

    // Answers given here, by answer key ("chase:i-4") to disposition word.
    const QHash<QString, QString> &answered() const { return m_answered; }
    std::optional<QString> answer(Kind kind, const QString &target) const;
    // Whether a press on this finding is still being carried out; its buttons wait.
    bool isActing(Kind kind, const QString &target) const;

    // The briefing the answers are about; each press takes the one set at that moment.
    void setBriefingId(std::optional<QString> id) { m_briefingId = std::move(id); }
    const std::optional<QString> &briefingId() const { return m_briefingId; }

    // The first button of a card: flags (critical), moves the due day on
    // (chase) or deletes (drop) the item as the store holds it now, then
    // records "doToday", "chase" or "drop"; for an observation, "gotIt".
    QCoro::Task<> act(Kind kind, QString itemId);
    // Adds "Schedule a call…" beside the chased item, then records "escalate".
    QCoro::Task<> escalate(QString itemId);
    // Records "ignore", or "stopTelling" for an observation; the list is left alone.
    QCoro::Task<> ignore(Kind kind, QString target);
    // Records `word` for the finding and reports it to the service.
    QCoro::Task<> finish(Kind kind, QString target, QString word);

Q_SIGNALS:
    // The answers or the findings being acted on changed.
    void changed();
    // `word` was recorded for the finding of `kind` on `target`, after changed().
    void answerRecorded(orvella::BriefingAction::Kind kind, const QString &target, const QString &word);

private:
    // False when the finding is answered or already being acted on; else marks it acting.
    bool begin(const QString &key);
    void record(Kind kind, const QString &target, const QString &word);
    void release(const QString &key);
    // Withdraws an answer given here (the drop's undo).
    void forget(const QString &key);

    // Runs after the screen may be gone: only copies and guarded pointers.
    static QCoro::Task<> report(ClientSource clients, QString target, Kind kind, QString word,
                                std::optional<QString> briefingId);
    static QCoro::Task<> withdraw(ClientSource clients, QString target, Kind kind,
                                  std::optional<QString> briefingId);
    struct DropUndo
    {
        QPointer<Store> store;
        QPointer<UndoCenter> undo;
        QPointer<FindingActions> actions;
        ClientSource clients;
        QString itemId;
        QString title;
        std::optional<QString> briefingId;
    };
    static void offerUndo(const DropUndo &drop);
    static QCoro::Task<> revertDrop(DropUndo drop);

    Store &m_store;
    UndoCenter &m_undo;
    ClientSource m_clients;
    const Clock &m_clock;
    std::optional<QString> m_briefingId;
    QHash<QString, QString> m_answered;
    QSet<QString> m_acting;
};

} // namespace orvella
