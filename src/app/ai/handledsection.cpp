/*
 * Loads the handled findings from the service, lists them and lets the user restore one. Three
 * members hold the state: m_handled (unset until a first load succeeds), m_handledFailed and
 * m_removing. loadHandled() and undo() change them around their awaits and then call refresh(),
 * which alone decides which of the four state widgets shows and what the model holds. Failures are
 * logged and become the failure line; they do not leave the coroutines as standard exceptions.
 */
#include "app/ai/handledsection.h"

#include "api/apiclient.h"
#include "app/ai/aiwidgets.h"
#include "app/ai/handledlistmodel.h"
#include "app/ai/handledtexts.h"
#include "app/ai/tunebox.h"
#include "app/ai/tunebuttonrow.h"
#include "app/ai/tunelistview.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "kit/controls/announcer.h"
#include "kit/theme/helpstyle.h"
#include "platform/spawn.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

HandledSection::HandledSection(const ClientFactory &clients, QWidget *parent)
    : QWidget(parent)
    , m_clients(clients)
    , m_rows(new HandledListModel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(tuneHeading(u"ALREADY HANDLED"_s, this));

    // One of these shows at a time.
    m_failed = new ToneLabel(u"Couldn't load these."_s, systemFont(12), &Palette::muted, this);
    m_loading = tuneLoadingRow(systemFont(12), 8, this);
    m_empty = new ToneLabel(u"Nothing yet. Findings you act on in a briefing land here."_s, systemFont(12),
                            &Palette::faint, this);
    // A narrow pane, or one that scrolls, has less room than the line needs.
    m_failed->setWordWrap(true);
    m_empty->setWordWrap(true);
    m_empty->setReadable(true);
    m_box = new RoundedBox(&Palette::surface, &Palette::border, this);
    auto *boxColumn = new QVBoxLayout(m_box);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    m_list = new TuneListView(m_box);
    m_list->setAccessibleName(u"Already handled"_s);
    // undo() takes the finding by value. It has to, because its first refresh() resets the model
    // and leaves this pointer dangling.
    const auto restoreRow = [this](const QModelIndex &index) {
        if (const HandledFinding *finding = m_rows->findingAt(index))
            spawn(this, undo(*finding));
    };
    m_list->setItemDelegate(new TuneButtonRowDelegate(
        *m_list, {TuneGlyph::UturnBackward, Qt::AlignTop, false}, restoreRow, m_list));
    m_list->setRowAction(u"Let it come back"_s, restoreRow);
    m_list->setModel(m_rows);
    boxColumn->addWidget(m_list);
    for (QWidget *state :
         {static_cast<QWidget *>(m_failed), m_loading, static_cast<QWidget *>(m_empty), m_box})
        column->addWidget(state);

    column->addWidget(
        tuneParagraph(u"Findings you've acted on. Your briefing leaves these alone for 30 days — "
                      u"remove one to let it come back."_s,
                      systemFont(11), &Palette::faint, this));
    // Without this first call all four state widgets would show together; with nothing loaded yet
    // it leaves the loading row.
    refresh();
}

QCoro::Task<> HandledSection::loadHandled()
{
    // Lowering the flag brings back the old list, or the loading row if there has never been one,
    // while the new list is read.
    m_handledFailed = false;
    refresh();
    // The section may be gone when the service answers, so the result waits in a local variable
    // and members are written only after the pointer has been tested.
    const QPointer self(this);
    const ClientFactory &clients = m_clients;
    std::optional<QList<HandledFinding>> loaded;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        loaded = co_await client->handledFindings();
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << "loading handled findings failed:" << loggedReason(error);
        // Shown as the section's failure line; the reason is not.
    }
    if (!self)
        co_return;
    // A failed load leaves m_handled as it was. The flag hides it, and the next loadHandled()
    // shows it again at once.
    if (loaded)
        m_handled = std::move(*loaded);
    else
        m_handledFailed = true;
    refresh();
}

QCoro::Task<> HandledSection::undo(HandledFinding finding)
{
    const QString id = finding.id();
    // Set and refreshed before the first await, so the row fades as soon as the restore begins.
    m_removing = id;
    refresh();
    const QPointer self(this);
    const ClientFactory &clients = m_clients;
    bool done = false;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        co_await client->undismissFinding(finding.target, finding.finding, std::nullopt);
        done = true;
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << "undoing a handled finding failed:" << loggedReason(error);
        // Shown as the section's failure line; the reason is not.
    }
    if (!self)
        co_return;
    if (done) {
        // Starts from the list as it is after the wait, not from a copy made before it, so a load
        // that finished in between is not overwritten with older rows.
        QList<HandledFinding> kept = m_handled.value_or(QList<HandledFinding> {});
        kept.removeIf([&](const HandledFinding &entry) { return entry.id() == id; });
        m_handled = std::move(kept);
    } else {
        // Hides the whole list behind the failure line until loadHandled() lowers the flag.
        m_handledFailed = true;
    }
    // Reset before the refresh, or the model would be given the id again and a row that is still
    // listed would stay faded.
    m_removing.reset();
    refresh();
    // The row goes without a word of its own: a reader hears what became of
    // it, and the section's line when that was the last.
    QString said = m_handledFailed ? m_failed->text() : u"\u201C%1\u201D can come back"_s.arg(finding.label);
    // Asked relative to this section, so the answer holds even if a parent is hidden. It reflects
    // the refresh() just above: after the last row went, the text is the finding's sentence, a
    // full stop and the empty line's wording.
    if (m_empty->isVisibleTo(this))
        said += u". "_s + m_empty->text();
    announceText(this, said);
}

void HandledSection::refresh()
{
    // Failure outranks the rest: with three findings loaded and the flag raised, only the failure
    // line shows. Without it, an unset list means loading, an empty one the empty line, and a
    // filled one the box.
    const bool listing = !m_handledFailed && m_handled && !m_handled->isEmpty();
    m_failed->setVisible(m_handledFailed);
    m_loading->setVisible(!m_handledFailed && !m_handled);
    m_empty->setVisible(!m_handledFailed && m_handled && m_handled->isEmpty());
    m_box->setVisible(listing);
    // A list that is hidden is emptied as well, so no row can be acted on behind another state.
    m_rows->setFindings(listing ? *m_handled : QList<HandledFinding> {}, m_removing);
}

} // namespace orvella
