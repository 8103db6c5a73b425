#include "app/ai/historyview.h"

#include "api/apiclient.h"
#include "app/ai/historylistmodel.h"
#include "app/ai/historyrowdelegate.h"
#include "app/ai/tunebox.h"
#include "app/ai/tuneglyphs.h"
#include "app/ai/tunelistview.h"
#include "app/context/clientfactory.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/briefingaction.h"
#include "model/briefingdays.h"
#include "platform/clock.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

QWidget *backRow(const QString &title, std::function<void()> action, QWidget *trailing, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto *link = new TuneLinkButton(TuneGlyph::ChevronLeft, title, EditingType::caption(), line);
    QObject::connect(link, &QAbstractButton::clicked, line, [action = std::move(action)] { action(); });
    row->addWidget(link, 0, Qt::AlignVCenter);
    row->addStretch(1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    return line;
}

QWidget *stack(QWidget *parent, int spacing, QVBoxLayout *&column)
{
    auto *block = new QWidget(parent);
    column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return block;
}

} // namespace

BriefingHistoryView::BriefingHistoryView(const WindowContext &context, std::function<void()> onLatest,
                                         QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_onLatest(std::move(onLatest))
    , m_scroll(new TuneScrollColumn(14, this))
    , m_rows(new HistoryListModel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    // A past page names tasks from the list, which may change under it.
    connect(&m_context.store, &Store::documentChanged, this, [this] {
        if (m_page == Page::Past)
            rebuild();
    });
    rebuild();
}

void BriefingHistoryView::openHistory()
{
    m_page = Page::History;
    m_past.reset();
    rebuild();
    spawn(this, loadHistory());
}

void BriefingHistoryView::openPast(const Briefing &briefing)
{
    m_page = Page::Past;
    m_past = briefing;
    rebuild();
}

void BriefingHistoryView::backToHistory()
{
    m_page = Page::History;
    m_past.reset();
    rebuild();
}

QCoro::Task<> BriefingHistoryView::loadHistory()
{
    m_historyFailed = false;
    rebuild();
    const QPointer self(this);
    const ClientFactory &clients = m_context.clients;
    std::optional<QList<Briefing>> loaded;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        loaded = co_await client->briefingHistory();
    } catch (const std::exception &) {
        // Shown as the page's failure line; the reason is not.
    }
    if (!self)
        co_return;
    if (loaded)
        m_history = std::move(*loaded);
    else
        m_historyFailed = true;
    rebuild();
}

QString BriefingHistoryView::dayLabel(const QString &localDay) const
{
    return BriefingDays::day(localDay, m_context.clock.now(), QTimeZone::systemTimeZone());
}

void BriefingHistoryView::rebuild()
{
    QVBoxLayout *column = m_scroll->renew();
    if (m_page == Page::Past && m_past)
        buildPast(column, *m_past);
    else
        buildHistory(column);
}

void BriefingHistoryView::buildHistory(QVBoxLayout *column)
{
    QWidget *content = column->parentWidget();
    column->addWidget(backRow(
        u"Latest briefing"_s,
        [this] {
            if (m_onLatest)
                m_onLatest();
        },
        nullptr, content));
    column->addWidget(tuneHeading(u"Past briefings"_s, content));
    if (m_historyFailed)
        column->addWidget(tuneSymbolLine(u"wifi.slash"_s, u"Couldn't load. Try again."_s, systemFont(12),
                                         &Palette::muted, content));
    else if (m_history.isEmpty())
        column->addWidget(new ToneLabel(u"No briefings yet."_s, systemFont(12), &Palette::muted, content));
    if (!m_history.isEmpty()) {
        // One date format for every row: making one reads the locale data.
        const ShortDateFormat format;
        const QDateTime now = m_context.clock.now();
        const QTimeZone zone = QTimeZone::systemTimeZone();
        m_rows->setHistory(m_history, [&](const QString &localDay) {
            return BriefingDays::day(localDay, now, zone, format);
        });
        auto *list = new TuneListView(content);
        list->setAccessibleName(u"Past briefings"_s);
        const auto open = [this](const QModelIndex &index) {
            if (const Briefing *briefing = m_rows->briefingAt(index))
                openPast(Briefing(*briefing));
        };
        list->setItemDelegate(new HistoryRowDelegate(*list, open, list));
        list->setOnTrigger(open);
        list->setModel(m_rows);
        column->addWidget(list);
    }
    column->addWidget(
        new ToneLabel(u"The last ten are kept."_s, EditingType::caption(), &Palette::faint, content));
}

void BriefingHistoryView::buildPast(QVBoxLayout *column, const Briefing &briefing)
{
    QWidget *content = column->parentWidget();
    auto *day = new ToneLabel(dayLabel(briefing.localDay), EditingType::caption(), &Palette::muted, content);
    column->addWidget(backRow(
        u"Past briefings"_s, [this] { backToHistory(); }, day, content));
    if (!briefing.body) {
        column->addWidget(
            new ToneLabel(u"This briefing couldn't be read."_s, systemFont(12), &Palette::muted, content));
        return;
    }
    const BriefingBody &body = *briefing.body;
    if (body.isEmpty()) {
        column->addWidget(new ToneLabel(u"All clear. This briefing raised nothing."_s, systemFont(13),
                                        &Palette::muted, content));
        return;
    }
    const std::pair<QString, const QList<BriefingFinding> *> sections[] = {
        {u"What's critical"_s, &body.critical},
        {u"Who to chase"_s, &body.chase},
        {u"What to drop"_s, &body.drop},
    };
    for (const auto &[title, findings] : sections)
        if (!findings->isEmpty())
            column->addWidget(findingSection(title, *findings));
    if (!body.observations.isEmpty())
        column->addWidget(observationSection(body.observations));
}

QWidget *BriefingHistoryView::findingSection(const QString &title, const QList<BriefingFinding> &findings)
{
    QVBoxLayout *column = nullptr;
    QWidget *section = stack(nullptr, 8, column);
    column->addWidget(tuneHeading(title, section));
    for (const BriefingFinding &finding : findings) {
        QVBoxLayout *lines = nullptr;
        QWidget *record = stack(section, 4, lines);
        const std::optional<Item> item = m_context.store.item(finding.itemId);
        if (item)
            lines->addWidget(
                new ToneLabel(item->title, systemFont(13, QFont::Medium), &Palette::text, record));
        else
            lines->addWidget(
                new ToneLabel(u"(this task is gone)"_s, systemFont(13), &Palette::muted, record));
        lines->addWidget(tuneParagraph(finding.why, EditingType::caption(), &Palette::muted, record));
        lines->addWidget(new ToneLabel(BriefingAction::recordLine(finding.disposition, item),
                                       EditingType::caption(), &Palette::faint, record));
        column->addWidget(record);
    }
    return section;
}

QWidget *BriefingHistoryView::observationSection(const QList<BriefingObservation> &observations)
{
    QVBoxLayout *column = nullptr;
    QWidget *section = stack(nullptr, 8, column);
    column->addWidget(tuneHeading(u"Other observations"_s, section));
    for (const BriefingObservation &observation : observations) {
        QVBoxLayout *lines = nullptr;
        QWidget *record = stack(section, 2, lines);
        lines->addWidget(tuneParagraph(observation.text, systemFont(13), &Palette::text, record));
        lines->addWidget(new ToneLabel(BriefingAction::recordLine(observation.disposition, std::nullopt),
                                       EditingType::caption(), &Palette::faint, record));
        column->addWidget(record);
    }
    return section;
}

} // namespace orvella
