/*
 * Loads the account's credits and shows the balance above a history of lots that open onto their
 * runs. load() fetches the snapshot and rebuilds the column, while toggle() and fetchRuns() change
 * only the ledger model, through refreshLedger(). Snapshot, open lots, fetched runs and failures
 * are held by the panel and not by the widgets, so they survive a rebuild. Both reads are
 * coroutines, and each checks after its awaits that the panel still exists before it touches a
 * member.
 */
#include "app/ai/creditspanel.h"

#include "api/apiclient.h"
#include "app/ai/aiwidgets.h"
#include "app/ai/creditledgerdelegate.h"
#include "app/ai/creditledgermodel.h"
#include "app/ai/creditstexts.h"
#include "app/ai/tunebox.h"
#include "app/ai/tunelistview.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "kit/controls/readablestop.h"
#include "kit/controls/divider.h"
#include "kit/theme/helpstyle.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

QVBoxLayout *columnOf(QWidget *widget, int spacing, const QMargins &margins = {})
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    return column;
}

} // namespace

CreditsPanel::CreditsPanel(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_scroll(new TuneScrollColumn(14, this))
    , m_ledger(new CreditLedgerModel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    connect(&m_context.store, &Store::hasTokenChanged, this, [this] { spawn(this, load()); });
    // m_loading starts out true, so this first build shows the loading row.
    rebuild();
    spawn(this, load());
}

QCoro::Task<> CreditsPanel::load()
{
    // Each load takes the next number and compares it after its awaits. If a token change starts
    // load 2 while load 1 is waiting, load 1 comes back to find 2 and leaves without changing
    // anything.
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    // A ledger on screen stays as it is while it is read again.
    if (!m_snapshot)
        rebuild();
    // The panel can be destroyed while the coroutine is suspended, and this pointer then turns
    // null.
    const QPointer self(this);
    const ClientFactory &clients = m_context.clients;
    std::optional<CreditsSnapshot> loaded;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        loaded = co_await client->credits(std::nullopt);
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << "loading credits failed:" << loggedReason(error);
        // Shown as the panel's failure notice; the reason is not.
    }
    // self is tested first, because reading m_loadGeneration on a destroyed panel would be
    // invalid. An overtaken load also leaves m_loading alone, as the newer one will settle it.
    if (!self || generation != m_loadGeneration)
        co_return;
    if (loaded)
        m_snapshot = std::move(*loaded);
    m_loadFailed = !loaded;
    m_loading = false;
    rebuild();
}

void CreditsPanel::toggle(const CreditLot &lot)
{
    // remove() is true only if the lot was open, so one call both tests and closes. The runs stay
    // stored, and opening the lot again shows them without another read.
    if (m_expanded.remove(lot.id)) {
        refreshLedger();
        return;
    }
    m_expanded.insert(lot.id);
    if (!m_runs.contains(lot.id)) {
        // The old failure has to go before the refresh below, or the lot would open on the failure
        // row instead of the loading row.
        m_runsFailed.remove(lot.id);
        spawn(this, fetchRuns(lot.id));
    }
    refreshLedger();
}

// The id is taken by value so that the coroutine keeps its own copy. A reference could dangle once
// the caller has moved on during an await.
QCoro::Task<> CreditsPanel::fetchRuns(QString lotId)
{
    const QPointer self(this);
    const ClientFactory &clients = m_context.clients;
    std::optional<QList<CreditRun>> fetched;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        fetched = (co_await client->credits(lotId)).runs;
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << "loading a lot's runs failed:" << loggedReason(error);
        // Shown under the lot; opening it again tries again.
    }
    if (!self)
        co_return;
    if (fetched) {
        m_runsFailed.remove(lotId);
        // Closing and reopening a lot before its read ends starts a second read. If one succeeds
        // and the other then fails, the runs already stored are kept and no failure is recorded.
        m_runs.insert(lotId, std::move(*fetched));
    } else if (!m_runs.contains(lotId)) {
        m_runsFailed.insert(lotId);
    }
    refreshLedger();
}

// Hands the panel's state to the model, with an empty list while there is no snapshot. The view is
// missing until a history with lots has been built, hence the check. It is told to turn only while
// an open lot waits for its runs.
void CreditsPanel::refreshLedger()
{
    // Only the ledger's rows change: the column keeps where it was scrolled to.
    m_ledger->setLedger(m_snapshot ? m_snapshot->lots : QList<CreditLot> {}, m_expanded, m_runs,
                        m_runsFailed);
    if (m_ledgerView)
        m_ledgerView->setTurning(m_ledger->isWaiting());
}

// Builds the column anew from the current state. The failure notice goes above a kept snapshot,
// and the loading row appears only when there is no snapshot to show.
void CreditsPanel::rebuild()
{
    QVBoxLayout *column = m_scroll->renew();
    QWidget *content = column->parentWidget();
    if (m_loadFailed)
        column->addWidget(tuneSymbolLine(u"wifi.slash"_s, u"Couldn't load your credits."_s, systemFont(12),
                                         &Palette::muted, content));
    if (m_snapshot) {
        column->addWidget(balance(m_snapshot->credits, content));
        column->addWidget(lots(m_snapshot->lots, content));
    } else if (m_loading) {
        column->addWidget(tuneLoadingRow(systemFont(12), 8, content));
    }
}

QWidget *CreditsPanel::balance(const Credits &credits, QWidget *parent)
{
    auto *block = new QWidget(parent);
    QVBoxLayout *column = columnOf(block, 8);
    column->addWidget(tuneHeading(u"AVAILABLE"_s, block));
    auto *box = new RoundedBox(&Palette::surface, &Palette::border, block);
    QVBoxLayout *rows = columnOf(box, 0);
    std::optional<QString> resets;
    if (credits.includedExpiresAt)
        resets = u"Resets "_s + CreditsTexts::day(*credits.includedExpiresAt);
    rows->addWidget(creditRow(credits.included, u"Included"_s, resets, box));
    // Collects in words what the box shows, for the reading set below. With 120 included, a reset
    // on 5 Mar and 30 extra it becomes "Available: 120 Included, Resets 5 Mar, 30 Extra, Never
    // expire".
    QStringList heard {QString::number(credits.included) + u" Included"_s};
    if (resets)
        heard << *resets;
    if (credits.extra >= 1) {
        rows->addWidget(new Divider(box));
        rows->addWidget(creditRow(credits.extra, u"Extra"_s, u"Never expire"_s, box));
        heard << QString::number(credits.extra) + u" Extra"_s << u"Never expire"_s;
    }
    // The balance is reached by Tab and heard whole, as a reader moves.
    auto *stop = new ReadableStop(box, block);
    stop->setReading(u"Available: "_s + heard.join(u", "_s));
    column->addWidget(stop);
    if (credits.creditsPerMonth >= 1) {
        auto *footnote =
            new ToneLabel(u"Unused credits don't carry over."_s, systemFont(11), &Palette::faint, block);
        // The faint tone alone reads at under 3:1 on the light ground.
        footnote->setReadable(true);
        column->addWidget(footnote);
    }
    return block;
}

QWidget *CreditsPanel::creditRow(qint64 count, const QString &label, const std::optional<QString> &detail,
                                 QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(14);
    auto *number = new ToneLabel(QString::number(count), systemFont(26, QFont::DemiBold),
                                 count != 0 ? &Palette::text : &Palette::muted, line);
    // The shared minimum width and right alignment line up the numbers of the two rows, as long as
    // neither needs more than 44.
    number->setMinimumWidth(44);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(number, 0, Qt::AlignVCenter);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(new ToneLabel(label, systemFont(13, QFont::Medium), &Palette::text, line));
    if (detail)
        lines->addWidget(new ToneLabel(*detail, EditingType::caption(), &Palette::muted, line));
    row->addLayout(lines);
    row->addStretch(1);
    return line;
}

QWidget *CreditsPanel::lots(const QList<CreditLot> &lotList, QWidget *parent)
{
    auto *block = new QWidget(parent);
    QVBoxLayout *column = columnOf(block, 8);
    column->addWidget(tuneHeading(u"HISTORY"_s, block));
    if (lotList.isEmpty()) {
        column->addWidget(new ToneLabel(u"Nothing yet."_s, systemFont(12), &Palette::muted, block));
        return block;
    }
    auto *list = new TuneListView(block);
    list->setAccessibleName(u"History"_s);
    const auto onHeader = [this](const QModelIndex &index) {
        const CreditLedgerModel::Row *row = m_ledger->rowAt(index);
        // The same handler serves the delegate's clicks and the view's own trigger, which could
        // name a run or a loading row, so the kind is checked here. toggle() gets a copy of the
        // lot because it resets the model that owns this row.
        if (row && row->kind == CreditLedgerModel::Kind::Lot)
            toggle(CreditLot(row->lot));
    };
    list->setItemDelegate(new CreditLedgerDelegate(*list, onHeader, list));
    list->setOnTrigger(onHeader);
    // The model belongs to the panel and is reused by each new list, so replacing the list does
    // not lose it.
    list->setModel(m_ledger);
    column->addWidget(list);
    // Set before the refresh, so that the new view learns at once whether it has to turn.
    m_ledgerView = list;
    refreshLedger();
    return block;
}

} // namespace orvella
