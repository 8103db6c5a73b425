#pragma once

// The Credits tab: how many AI credits the account holds, and the ledger of
// the lots they came in, each opening onto the runs that drew on it. It only
// reads; each visit to the tab builds a new panel that reads afresh.

#include "api/creditrecords.h"
#include "app/context/windowcontext.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace orvella {

class CreditLedgerModel;
class TuneListView;
class TuneScrollColumn;

class CreditsPanel : public QWidget
{
    Q_OBJECT

public:
    // Starts reading the ledger at once, and again whenever a token comes or goes.
    explicit CreditsPanel(const WindowContext &context, QWidget *parent = nullptr);

    // The whole ledger. A failure keeps the ledger already shown, under a notice.
    QCoro::Task<> load();
    // Opens or closes a lot; the first opening reads its runs. A read that
    // failed is not kept, so opening the lot again tries again.
    void toggle(const CreditLot &lot);

    const std::optional<CreditsSnapshot> &snapshot() const { return m_snapshot; }
    const QHash<QString, QList<CreditRun>> &runs() const { return m_runs; }
    const QSet<QString> &expanded() const { return m_expanded; }
    bool loading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }

private:
    QCoro::Task<> fetchRuns(QString lotId);
    void rebuild();
    void refreshLedger();
    QWidget *balance(const Credits &credits, QWidget *parent);
    QWidget *creditRow(qint64 count, const QString &label, const std::optional<QString> &detail,
                       QWidget *parent);
    QWidget *lots(const QList<CreditLot> &lots, QWidget *parent);

    WindowContext m_context;
    TuneScrollColumn *m_scroll;
    CreditLedgerModel *m_ledger;
    QPointer<TuneListView> m_ledgerView;
    std::optional<CreditsSnapshot> m_snapshot;
    QHash<QString, QList<CreditRun>> m_runs;
    QSet<QString> m_runsFailed;
    QSet<QString> m_expanded;
    bool m_loading = true;
    bool m_loadFailed = false;
    // Only the newest load may answer: a change of token leaves older ones unheard.
    quint64 m_loadGeneration = 0;
};

} // namespace orvella
