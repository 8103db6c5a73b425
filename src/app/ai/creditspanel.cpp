#include "app/ai/creditspanel.h"

#include "api/apiclient.h"
#include "app/ai/creditstexts.h"
#include "app/ai/tunebox.h"
#include "app/ai/tuneglyphs.h"
#include "app/shell/clientfactory.h"
#include "kit/helpstyle.h"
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

ToneLabel::Tone toneOf(const CreditsTexts::Line &line)
{
    return line.warning ? &Palette::overdue : &Palette::muted;
}

// The header of a lot card: a plain button over its title and detail lines.
class LotHeader : public QAbstractButton
{
public:
    LotHeader(const CreditLot &lot, bool open, QWidget *parent)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        const QString title = CreditsTexts::title(lot);
        setAccessibleName(title);
        // A button's children would otherwise take the button-text colour for their own.
        setBackgroundRole(QPalette::Window);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(3);
        auto *titleLine = new QHBoxLayout;
        titleLine->setSpacing(8);
        const CreditsTexts::Line detail = CreditsTexts::detailLine(lot);
        QList<QWidget *> labels {
            new ToneLabel(title, systemFont(13, QFont::Medium), &Palette::text, this),
            new ToneLabel(CreditsTexts::usedLine(lot), EditingType::caption(), &Palette::muted, this),
            new ToneLabel(detail.text, EditingType::caption(), toneOf(detail), this),
        };
        titleLine->addWidget(labels[0]);
        titleLine->addStretch(1);
        titleLine->addWidget(labels[1]);
        lines->addLayout(titleLine);
        lines->addWidget(labels[2]);
        row->addLayout(lines, 1);
        row->addWidget(new TuneGlyphView(open ? TuneGlyph::ChevronDown : TuneGlyph::ChevronRight, 11,
                                         &Palette::faint, this),
                       0, Qt::AlignTop);
        for (QWidget *label : labels)
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override { }
};

} // namespace

CreditsPanel::CreditsPanel(const WindowContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_scroll(new TuneScrollColumn(14, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    connect(&m_context.store, &Store::hasTokenChanged, this, [this] { spawn(this, load()); });
    rebuild();
    spawn(this, load());
}

QCoro::Task<> CreditsPanel::load()
{
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    rebuild();
    const QPointer self(this);
    const ClientFactory &clients = m_context.clients;
    std::optional<CreditsSnapshot> loaded;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        loaded = co_await client->credits(std::nullopt);
    } catch (const std::exception &) {
        // Shown as the panel's failure notice; the reason is not.
    }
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
    if (m_expanded.remove(lot.id)) {
        rebuild();
        return;
    }
    m_expanded.insert(lot.id);
    if (!m_runs.contains(lot.id)) {
        m_runsFailed.remove(lot.id);
        spawn(this, fetchRuns(lot.id));
    }
    rebuild();
}

QCoro::Task<> CreditsPanel::fetchRuns(QString lotId)
{
    const QPointer self(this);
    const ClientFactory &clients = m_context.clients;
    std::optional<QList<CreditRun>> fetched;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        fetched = (co_await client->credits(lotId)).runs;
    } catch (const std::exception &) {
        // Shown under the lot; opening it again tries again.
    }
    if (!self)
        co_return;
    if (fetched) {
        m_runsFailed.remove(lotId);
        m_runs.insert(lotId, std::move(*fetched));
    } else if (!m_runs.contains(lotId)) {
        m_runsFailed.insert(lotId);
    }
    rebuild();
}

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
    auto *box = new TuneBox(10, block);
    QVBoxLayout *rows = columnOf(box, 0);
    std::optional<QString> resets;
    if (credits.includedExpiresAt)
        resets = u"Resets "_s + CreditsTexts::day(*credits.includedExpiresAt);
    rows->addWidget(creditRow(credits.included, u"Included"_s, resets, box));
    if (credits.extra >= 1) {
        rows->addWidget(tuneDivider(box));
        rows->addWidget(creditRow(credits.extra, u"Extra"_s, u"Never expire"_s, box));
    }
    column->addWidget(box);
    if (credits.creditsPerMonth >= 1)
        column->addWidget(
            new ToneLabel(u"Unused credits don't carry over."_s, systemFont(11), &Palette::faint, block));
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
    if (lotList.isEmpty())
        column->addWidget(new ToneLabel(u"Nothing yet."_s, systemFont(12), &Palette::muted, block));
    for (const CreditLot &lot : lotList)
        column->addWidget(lotCard(lot, block));
    return block;
}

QWidget *CreditsPanel::lotCard(const CreditLot &lot, QWidget *parent)
{
    auto *card = new TuneBox(10, parent);
    QVBoxLayout *column = columnOf(card, 8, QMargins(12, 12, 12, 12));
    const bool open = m_expanded.contains(lot.id);
    auto *header = new LotHeader(lot, open, card);
    connect(header, &QAbstractButton::clicked, this, [this, lot] { toggle(lot); });
    column->addWidget(header);
    if (open) {
        column->addWidget(tuneDivider(card));
        runList(lot, column, card);
    }
    return card;
}

void CreditsPanel::runList(const CreditLot &lot, QVBoxLayout *card, QWidget *parent)
{
    if (m_runsFailed.contains(lot.id)) {
        card->addWidget(tuneSymbolLine(u"wifi.slash"_s, u"Couldn't load. Try again."_s,
                                       EditingType::caption(), &Palette::muted, parent));
        return;
    }
    const auto stored = m_runs.constFind(lot.id);
    if (stored == m_runs.cend()) {
        card->addWidget(tuneLoadingRow(EditingType::caption(), 6, parent));
        return;
    }
    if (stored->isEmpty()) {
        card->addWidget(
            new ToneLabel(u"Nothing has used these yet."_s, EditingType::caption(), &Palette::muted, parent));
        return;
    }
    for (const CreditRun &run : *stored) {
        auto *entry = new QWidget(parent);
        QVBoxLayout *lines = columnOf(entry, 2);
        auto *top = new QHBoxLayout;
        top->addWidget(new ToneLabel(CreditsTexts::runTitle(run.capability), systemFont(12, QFont::Medium),
                                     &Palette::text, entry));
        top->addStretch(1);
        top->addWidget(
            new ToneLabel(CreditsTexts::day(run.startedAt), EditingType::caption(), &Palette::muted, entry));
        lines->addLayout(top);
        const CreditsTexts::Line status = CreditsTexts::runStatus(run);
        lines->addWidget(new ToneLabel(status.text, EditingType::caption(), toneOf(status), entry));
        card->addWidget(entry);
    }
}

} // namespace orvella
