/*
 * Flattens lots, the set of open lots and their fetched runs into a list of rows, and words each
 * row for the view and the delegate. setLedger() rebuilds the whole list from what it is given, as
 * the model fetches nothing itself. It also marks where each card ends, so that a row can be sized
 * and painted without looking at its neighbours.
 */
#include "app/ai/creditledgermodel.h"

#include "app/ai/creditstexts.h"
#include "app/ai/tunelistview.h"

using namespace Qt::StringLiterals;

namespace orvella {

void CreditLedgerModel::setLedger(const QList<CreditLot> &lots, const QSet<QString> &expanded,
                                  const QHash<QString, QList<CreditRun>> &runs,
                                  const QSet<QString> &runsFailed)
{
    beginResetModel();
    m_rows.clear();
    m_waiting = false;
    // An open lot is followed by exactly one of these: a failure row, a loading row, an empty row
    // or its runs. A failure is tested first, so it wins even when runs are stored for the lot.
    for (const CreditLot &lot : lots) {
        const bool open = expanded.contains(lot.id);
        m_rows.append(Row {Kind::Lot, lot, open});
        if (open) {
            const auto stored = runs.constFind(lot.id);
            if (runsFailed.contains(lot.id)) {
                m_rows.append(Row {Kind::Failed, lot});
            } else if (stored == runs.cend()) {
                // No entry in runs means the answer has not come yet, whereas an entry with an
                // empty list means the lot has no runs. The two must stay distinct, or an unused
                // lot would seem to load for ever.
                m_rows.append(Row {Kind::Loading, lot});
                m_waiting = true;
            } else if (stored->isEmpty()) {
                m_rows.append(Row {Kind::Empty, lot});
            } else {
                for (const CreditRun &run : *stored)
                    m_rows.append(Row {Kind::Run, lot, false, false, false, run});
            }
        }
        // The list cannot be empty here, since the lot's header was just added. For a closed lot
        // that header is itself the last row.
        m_rows.last().endsCard = true;
    }
    // Marks the rows of the last card by walking back to its header. With a closed lot at row 0
    // and an open one at row 1 with runs at 2 and 3, rows 3, 2 and 1 are marked. An empty ledger
    // skips the loop.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        m_rows[i].lastCard = true;
        if (m_rows.at(i).kind == Kind::Lot)
            break;
    }
    endResetModel();
}

// The pointer is valid until the next setLedger(), which clears the rows.
const CreditLedgerModel::Row *CreditLedgerModel::rowAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_rows.size())
        return nullptr;
    return &m_rows.at(index.row());
}

int CreditLedgerModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CreditLedgerModel::data(const QModelIndex &index, int role) const
{
    const Row *row = rowAt(index);
    if (!row)
        return {};
    QStringList texts;
    bool warning = false;
    switch (row->kind) {
    case Kind::Lot: {
        const CreditsTexts::Line detail = CreditsTexts::detailLine(row->lot);
        texts = {CreditsTexts::title(row->lot), CreditsTexts::usedLine(row->lot), detail.text};
        warning = detail.warning;
        break;
    }
    case Kind::Loading:
        texts = {u"Loading…"_s};
        break;
    case Kind::Empty:
        texts = {u"Nothing has used these yet."_s};
        break;
    case Kind::Failed:
        texts = {u"Couldn't load. Try again."_s};
        break;
    case Kind::Run: {
        // Safe to dereference because setLedger() fills run for each row of this kind.
        const CreditsTexts::Line status = CreditsTexts::runStatus(*row->run);
        texts = {CreditsTexts::runTitle(row->run->capability), CreditsTexts::day(row->run->startedAt),
                 status.text};
        warning = status.warning;
        break;
    }
    }
    switch (role) {
    case Qt::DisplayRole:
        // first() needs a non-empty list, so a new kind must put at least one text in the switch
        // above.
        return texts.first();
    case Qt::AccessibleTextRole:
        return texts.join(u", "_s);
    case TuneRoles::ShownTexts:
        return texts;
    case WarningRole:
        return warning;
    default:
        return {};
    }
}

} // namespace orvella
