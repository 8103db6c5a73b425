#include "app/ai/handledsection.h"

#include "api/apiclient.h"
#include "app/ai/handledtexts.h"
#include "app/ai/tunebox.h"
#include "app/ai/tuneglyphs.h"
#include "app/shell/clientfactory.h"
#include "kit/helpstyle.h"
#include "platform/spawn.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

HandledSection::HandledSection(const ClientFactory &clients, QWidget *parent)
    : QWidget(parent)
    , m_clients(clients)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(tuneHeading(u"ALREADY HANDLED"_s, this));
    m_state = new QVBoxLayout;
    m_state->setSpacing(0);
    column->addLayout(m_state);
    column->addWidget(
        tuneParagraph(u"Findings you've acted on. Your briefing leaves these alone for 30 days — "
                      u"remove one to let it come back."_s,
                      systemFont(11), &Palette::faint, this));
    rebuild();
}

QCoro::Task<> HandledSection::loadHandled()
{
    m_handledFailed = false;
    rebuild();
    const QPointer self(this);
    const ClientFactory &clients = m_clients;
    std::optional<QList<HandledFinding>> loaded;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        loaded = co_await client->handledFindings();
    } catch (const std::exception &) {
        // Shown as the section's failure line; the reason is not.
    }
    if (!self)
        co_return;
    if (loaded)
        m_handled = std::move(*loaded);
    else
        m_handledFailed = true;
    rebuild();
}

QCoro::Task<> HandledSection::undo(HandledFinding finding)
{
    const QString id = finding.id();
    m_removing = id;
    rebuild();
    const QPointer self(this);
    const ClientFactory &clients = m_clients;
    bool done = false;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        co_await client->undismissFinding(finding.target, finding.finding, std::nullopt);
        done = true;
    } catch (const std::exception &) {
        // Shown as the section's failure line; the reason is not.
    }
    if (!self)
        co_return;
    if (done) {
        QList<HandledFinding> kept = m_handled.value_or(QList<HandledFinding> {});
        kept.removeIf([&](const HandledFinding &entry) { return entry.id() == id; });
        m_handled = std::move(kept);
    } else {
        m_handledFailed = true;
    }
    m_removing.reset();
    rebuild();
}

void HandledSection::rebuild()
{
    while (QLayoutItem *item = m_state->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater(); // a restore button may be the one that asked
        }
        delete item;
    }
    if (m_handledFailed) {
        m_state->addWidget(new ToneLabel(u"Couldn't load these."_s, systemFont(12), &Palette::muted, this));
    } else if (!m_handled) {
        m_state->addWidget(tuneLoadingRow(systemFont(12), 8, this));
    } else if (m_handled->isEmpty()) {
        m_state->addWidget(new ToneLabel(u"Nothing yet. Findings you act on in a briefing land here."_s,
                                         systemFont(12), &Palette::faint, this));
    } else {
        auto *box = new TuneBox(10, this);
        auto *rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        const QString lastId = m_handled->constLast().id();
        for (const HandledFinding &finding : std::as_const(*m_handled)) {
            rows->addWidget(row(finding, box));
            if (finding.id() != lastId)
                rows->addWidget(tuneDivider(box));
        }
        m_state->addWidget(box);
    }
}

QWidget *HandledSection::row(const HandledFinding &finding, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(tuneParagraph(finding.label, systemFont(13), &Palette::text, line));
    lines->addWidget(
        new ToneLabel(HandledTexts::subtitle(finding), EditingType::caption(), &Palette::faint, line));
    layout->addLayout(lines, 1);
    auto *restore = new TuneIconButton(TuneGlyph::UturnBackward, u"Let it come back"_s,
                                       u"Let this finding come back"_s, line);
    connect(restore, &QAbstractButton::clicked, this, [this, finding] { spawn(this, undo(finding)); });
    layout->addWidget(restore, 0, Qt::AlignTop);
    if (m_removing == finding.id()) {
        auto *dim = new QGraphicsOpacityEffect(line);
        dim->setOpacity(0.4);
        line->setGraphicsEffect(dim);
    }
    return line;
}

} // namespace orvella
