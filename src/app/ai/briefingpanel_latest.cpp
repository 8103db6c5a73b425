// The latest briefing's page: the run row, the notice, the failure line, the
// time stamp, then the briefing (or what stands in for it), then the footer.

#include "app/ai/aiwidgets.h"
#include "app/ai/briefedtasks.h"
#include "app/ai/briefingpanel.h"
#include "app/ai/briefingrules.h"
#include "app/ai/briefingsections.h"
#include "app/ai/onelinelabel.h"
#include "app/context/preferences.h"
#include "kit/controls/divider.h"
#include "kit/controls/screenhint.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/briefinghelp.h"
#include "model/wiredate.h"
#include "platform/clock.h"
#include "platform/spawn.h"
#include "store/findingactions.h"
#include "store/store.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

using Kind = BriefingAction::Kind;

// Installs the layout on `widget` itself with no margins, so a caller that wants padding sets it
// afterwards, as noticeBanner() does.
QHBoxLayout *row(QWidget *widget, int spacing)
{
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The order here is tied to the local `lists` arrays {critical, chase, drop} in landedNotice() and
// addBriefing(): both are read with the same index, so sections[1] names and answers for lists[1],
// the chase findings. Reordering one without the other would put findings under the wrong heading
// and record their answers under the wrong kind.
const struct
{
    Kind kind;
    QString title;
} sections[] = {
    {Kind::Critical, u"What's critical"_s},
    {Kind::Chase, u"Who to chase"_s},
    {Kind::Drop, u"What to drop"_s},
};

} // namespace

// A format given by another screen gets createdAt as it is stored and does its own conversion;
// only the fallback turns it into local time here.
QString BriefingPanel::stampOf(const Briefing &briefing) const
{
    return m_stamp ? m_stamp(briefing.createdAt)
                   : QLocale().toString(briefing.createdAt.toLocalTime(), QLocale::ShortFormat);
}

// Called by load() after it has set m_briefing and given m_actions the new briefing's id, since
// both the headings and the answers are read from those. Without a briefing, or with one that has
// no body, the text is empty.
QString BriefingPanel::landedNotice() const
{
    if (!m_briefing || !m_briefing->body)
        return {};
    const BriefingBody &body = *m_briefing->body;
    const QList<BriefingFinding> *lists[] = {&body.critical, &body.chase, &body.drop};
    // The headings the page shows: a list whose findings were all answered
    // already (an item ignored in an earlier briefing), or whose tasks have
    // all gone, has none, until the whole briefing has been dealt with and
    // every list is shown as done.
    const bool dealtWith = BriefingRules::dealtWith(body, m_actions->answered());
    // A finding counts only if it is unanswered and its task is still in the store. With two
    // critical findings, one answered and the other's task deleted, `pending` holds one finding,
    // the store has no item for it, and "What's critical" is left out.
    const auto anyCard = [this](BriefingAction::Kind kind, const QList<BriefingFinding> &findings) {
        const QList<BriefingFinding> pending = BriefingRules::pending(kind, findings, m_actions->answered());
        return std::any_of(pending.begin(), pending.end(), [this](const BriefingFinding &finding) {
            return m_ctx.store.item(finding.itemId).has_value();
        });
    };
    QStringList headings;
    for (int i = 0; i < 3; ++i)
        if (dealtWith ? !lists[i]->isEmpty() : anyCard(sections[i].kind, *lists[i]))
            headings << sections[i].title;
    if (headings.isEmpty())
        headings << u"All clear"_s;
    // With critical and drop findings still open but none to chase, this gives the stamp followed
    // by ": What's critical, What to drop".
    return stampOf(*m_briefing) + u": "_s + headings.join(u", "_s);
}

// Builds a whole new page, with the run row first so that refillAroundRunRow() can later keep it
// and append fresh blocks below it. The page has no parent yet: rebuild() puts it into the column
// and shows it.
QWidget *BriefingPanel::latestPage()
{
    // Counts whole pages only; a refill around the run row leaves it unchanged.
    ++m_latestPagesBuilt;
    const Palette &palette = paletteOf(*this);
    auto *page = new QWidget;
    // refillAroundRunRow() knows the latest page by this name.
    page->setObjectName(u"latest"_s);
    auto *blocks = new QVBoxLayout(page);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(14);

    blocks->addWidget(runRow(palette, page));
    addLatestBlocks(blocks, palette);
    return page;
}

// Returns true when the page was refreshed in place, and rebuild() then only restores the scroll
// position. The tests come before the first change, so on false the page is untouched and
// rebuild() can replace it whole.
bool BriefingPanel::refillAroundRunRow()
{
    // The mode alone is not enough: showLatest() sets it before rebuilding, so m_page may still be
    // the history page or a past briefing at this point.
    if (m_mode != Mode::Latest || !m_page || m_page->objectName() != u"latest"_s)
        return false;
    QWidget *bar = m_page->findChild<QWidget *>(u"runRow"_s, Qt::FindDirectChildrenOnly);
    // The window's own focus widget, which is kept while another window is active, so a briefing
    // that lands in the background still leaves the row in place.
    const QWidget *focus = window()->focusWidget();
    auto *blocks = qobject_cast<QVBoxLayout *>(m_page->layout());
    if (!bar || !blocks || !focus || !bar->isAncestorOf(focus))
        return false;
    const Palette &palette = paletteOf(*this);
    // The blocks under the row leave the page now, and may hold the button
    // whose press led here: they go once that press is over.
    for (QWidget *block : m_page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (block == bar)
            continue;
        // Detaching the block at once, and not just scheduling its deletion, keeps it out of later
        // searches of the page: the loop below that shows the new blocks, and the lookup by name
        // of "closing" in sayAnswered(). The loop runs over a list already taken, so removing
        // children does not disturb it.
        block->hide();
        blocks->removeWidget(block);
        block->setParent(nullptr);
        block->deleteLater();
    }
    showRunState(*bar, palette);
    // The run row is the only block left in the layout, so what is added here lands below it in
    // the usual order. The loop that follows passes over a block hidden on purpose, which has to
    // stay hidden.
    addLatestBlocks(blocks, palette);
    // Shown now, not when the layout gets round to it, as a new page is.
    for (QWidget *block : m_page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!(block->isHidden() && block->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            block->show();
    return true;
}

void BriefingPanel::addLatestBlocks(QVBoxLayout *blocks, const Palette &palette)
{
    // The blocks are made as direct children of the page, whether it is new or being refilled.
    // refillAroundRunRow() clears direct children only, so a block with another parent would be
    // left behind.
    QWidget *page = blocks->parentWidget();
    if (m_notice)
        blocks->addWidget(noticeBanner(*m_notice, page));
    // A failed read leaves m_briefing alone, so this line can stand above the stamp and cards of
    // the briefing read before.
    if (m_loadFailed)
        blocks->addWidget(failureLine(palette, page));
    // Depends only on there being a briefing, not on the state chosen below, so the stamp can also
    // stand above a view other than the cards.
    if (m_briefing) {
        QLabel *label = plainLabel(stampOf(*m_briefing), textStyleFont(TextStyle::Caption), palette.muted, page);
        label->setObjectName(u"stamp"_s);
        blocks->addWidget(label);
    }

    // Read afresh each time: a developer switch to see the all-clear view.
    switch (BriefingRules::stateArea(m_briefing, m_loading, qEnvironmentVariable("ORV_DEBUG_BRIEFING"))) {
    case BriefingRules::StateArea::Briefing:
        addBriefing(blocks, *m_briefing, palette);
        break;
    case BriefingRules::StateArea::Loading:
        blocks->addWidget(loadingRow(palette, page));
        break;
    case BriefingRules::StateArea::AllClear:
        blocks->addWidget(allClear(palette, page));
        break;
    case BriefingRules::StateArea::NoBriefingYet:
        blocks->addWidget(noBriefingYet(palette, page));
        break;
    }
    if (QWidget *end = footer(palette, page))
        blocks->addWidget(end);
}

// Needs a briefing with a body, which is read here without a test. It fills the page in one of two
// ways: sections with cards to answer while something is open, or, once the briefing is dealt
// with, a closing line and the records of what was answered.
void BriefingPanel::addBriefing(QVBoxLayout *blocks, const Briefing &briefing, const Palette &palette)
{
    QWidget *page = blocks->parentWidget();
    const BriefingBody &body = *briefing.body;
    if (BriefingRules::showsHint(m_helpHint, m_ctx.preferences.briefingHelpHintDone())) {
        auto *hint =
            new ScreenHint(u"New to briefings?"_s,
                           u"The ? above explains what all this means. For one every day, set a time in "
                           u"Settings \u2014 Ctrl+,"_s,
                           ScreenHint::Help::None, page);
        hint->setObjectName(u"hint"_s);
        Preferences &preferences = m_ctx.preferences;
        // Nothing takes the hint off the page here. The constructor connects
        // briefingHelpHintDoneChanged to rebuild(), and the next page is built without it.
        connect(hint, &ScreenHint::dismissRequested, this,
                [&preferences] { preferences.setBriefingHelpHintDone(true); });
        blocks->addWidget(hint);
    }

    // A card can outlive the panel: a replaced page is detached from it and deleted later. The
    // handlers that reach into the panel's own state therefore test this pointer first.
    const QPointer self(this);
    FindingActions *actions = m_actions;
    const SectionHandlers handlers {
        .act = [actions](Kind kind, QString id) { spawn(actions, actions->act(kind, std::move(id))); },
        .escalate = [actions](QString id) { spawn(actions, actions->escalate(std::move(id))); },
        .ignore = [actions](Kind kind,
                            QString target) { spawn(actions, actions->ignore(kind, std::move(target))); },
        .gotIt =
            [actions](QString slug) {
                spawn(actions,
                      actions->finish(Kind::Observation, std::move(slug), BriefingHelp::Dispositions::gotIt));
            },
        .toggleTasks =
            [self](QString slug) {
                // This rebuilds the page, so the control that was pressed is already on its way
                // out when the call returns.
                if (self)
                    self->toggleTasks(slug);
            },
        .select = [choices = &m_ctx.listView](QString id) { choices->setSelection(std::move(id)); },
        .answering =
            [self](const BriefingCard &card) {
                // sayAnswered() takes this entry out when the answer is recorded and stays silent
                // if there is none, so it has to be stored before the answer is sent. Whether the
                // task is listed is noted now because a drop deletes the task, and the question
                // could no longer be settled afterwards.
                if (self)
                    self->m_answering.insert(BriefingAction::answerKey(card.kind, card.target),
                                             {card.title, self->m_ctx.store.item(card.target).has_value()});
            },
    };
    // Taken once from the context's clock, so the sections of one page agree on the day even if it
    // is built around midnight.
    const QDate today = WireDate::dayOf(m_ctx.clock.now());
    if (m_briefed) {
        // Done before the sections are built, since they are handed m_briefed as well. Answered
        // findings are included, because the records shown at the end cover them too; a finding
        // whose task has left the store has nothing to remember.
        for (const QList<BriefingFinding> *findings : {&body.critical, &body.chase, &body.drop})
            for (const BriefingFinding &finding : *findings)
                if (const std::optional<Item> item = m_ctx.store.item(finding.itemId))
                    m_briefed->remember(briefing.id, *item);
    }
    // m_focused may be empty and m_briefed null when no other screen has supplied them.
    const SectionInputs inputs {m_ctx.store, *m_actions, today, m_focused, m_briefed, briefing.id};

    if (!BriefingRules::dealtWith(body, m_actions->answered())) {
        const QList<BriefingFinding> *lists[] = {&body.critical, &body.chase, &body.drop};
        for (int i = 0; i < 3; ++i) {
            // A list with nothing to show gives no widget, and so no heading over an empty space.
            if (QWidget *section = findingSection(sections[i].title, sections[i].kind, *lists[i], inputs,
                                                  handlers, palette, page))
                blocks->addWidget(section);
        }
        // Which observations have their tasks unfolded is kept in the panel by slug, so it
        // survives the rebuild that follows each change.
        if (QWidget *block =
                observationsBlock(body.observations, inputs, m_expanded, handlers, palette, page))
            blocks->addWidget(block);
        return;
    }

    QLabel *closing = plainLabel(u"Everything in this briefing has been dealt with."_s, systemFont(12),
                                 palette.muted, page);
    // sayAnswered() looks this label up by name and adds its text to the spoken notice when the
    // last answer empties the page. Renaming it here alone would silence that.
    closing->setObjectName(u"closing"_s);
    blocks->addWidget(closing);
    // The records get no handlers, unlike the sections above, so nothing in them calls back into
    // the panel.
    const QList<BriefingFinding> *lists[] = {&body.critical, &body.chase, &body.drop};
    for (int i = 0; i < 3; ++i) {
        if (QWidget *section =
                recordSection(sections[i].title, sections[i].kind, *lists[i], inputs, palette, page))
            blocks->addWidget(section);
    }
    if (QWidget *records = observationRecords(body.observations, inputs, palette, page))
        blocks->addWidget(records);
}

// Makes the parts of the row once and leaves what depends on the running state to showRunState(),
// which also updates a row that is kept. That method finds the parts by name among the row's
// direct children and uses them without a null test, so the names and the parent have to match.
QWidget *BriefingPanel::runRow(const Palette &palette, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(u"runRow"_s);
    QHBoxLayout *parts = row(bar, 8);
    QPushButton *ask = makeButton(QString(), ButtonLook::Prominent, ButtonSize::Regular, bar);
    ask->setObjectName(u"ask"_s);
    ask->setIcon(Icons::tinted(u"sparkles", 14, Qt::white));
    // A second press before the button goes off does no harm: run() returns at once while a
    // request or a watch is under way.
    connect(ask, &QPushButton::clicked, this, [this] { spawn(this, run()); });
    parts->addWidget(ask);
    auto *spinner = new Spinner(bar);
    spinner->setObjectName(u"asking"_s);
    parts->addWidget(spinner);
    parts->addStretch(1);
    auto *refresh = symbolButton(u"arrow.clockwise"_s, u"Check for a briefing that has landed since"_s, bar);
    refresh->setObjectName(u"refresh"_s);
    refresh->setAccessibleName(u"Refresh"_s);
    // Each press starts a new read and outdates one still in flight, whose result load() then
    // drops.
    connect(refresh, &QAbstractButton::clicked, this, &BriefingPanel::startLoad);
    parts->addWidget(refresh);
    // Comes last because it looks up the three controls made above.
    showRunState(*bar, palette);
    return bar;
}

// Brings the row in line with isRunning(), so it covers both the request itself and the store's
// wait for the briefing afterwards. The order matters: the keyboard leaves the button before it is
// disabled and returns only after it is enabled.
void BriefingPanel::showRunState(QWidget &bar, const Palette &palette)
{
    auto *ask = bar.findChild<QPushButton *>(u"ask"_s, Qt::FindDirectChildrenOnly);
    auto *spinner = bar.findChild<Spinner *>(u"asking"_s, Qt::FindDirectChildrenOnly);
    auto *refresh = bar.findChild<QWidget *>(u"refresh"_s, Qt::FindDirectChildrenOnly);
    const bool running = isRunning();
    const QString text = running ? u"Asking\u2026"_s : u"New briefing \u00B7 1 credit"_s;
    // A label holding "&" must not turn it into a keyboard mnemonic.
    ask->setText(QString(text).replace(u'&', u"&&"_s));
    // Takes the text without the doubling, or a reader could speak "A && B" for a label that shows
    // "A & B".
    ask->setAccessibleName(text);
    // Styled on each call, not just when the row is made, because a kept row must also follow a
    // change of palette.
    styleButton(ask, ButtonLook::Prominent, ButtonSize::Regular, palette, palette.accent);
    // Off while asking: the keyboard on it waits on Refresh beside it, and
    // comes back once it is on again.
    if (running && ask->hasFocus()) {
        // Qt moves the focus off a widget that gets disabled and picks the next one itself, so the
        // move is made first. The two names let controlWithKeyboard() report the button as the
        // keyboard's real place if the page is replaced meanwhile.
        m_keyboardLentBy = ask->objectName();
        m_keyboardLentTo = refresh->objectName();
        refresh->setFocus(Qt::OtherFocusReason);
    }
    ask->setEnabled(!running);
    // The keyboard comes back only if it is still on Refresh and was lent from here. A reader who
    // has moved on to a card in the meantime is left there.
    if (!running && refresh->hasFocus() && m_keyboardLentBy == ask->objectName()) {
        m_keyboardLentBy.clear();
        m_keyboardLentTo.clear();
        ask->setFocus(Qt::OtherFocusReason);
    }
    spinner->setVisible(running);
}

QWidget *BriefingPanel::noticeBanner(const QString &text, QWidget *parent)
{
    auto *banner = new WhiteInkBox(&Palette::accent, parent);
    banner->setObjectName(u"notice"_s);
    QHBoxLayout *parts = row(banner, 8);
    // Replaces the zero margins set by row(), so the text keeps clear of the banner's edge.
    parts->setContentsMargins(12, 10, 12, 10);
    const QColor ink(Qt::white);
    parts->addWidget(new SymbolView(u"sparkles"_s, 14, ink, banner), 0, Qt::AlignTop);
    QLabel *label = plainLabel(text, systemFont(12, QFont::Medium), ink, banner);
    label->setObjectName(u"noticeText"_s);
    // The stretch gives the text the width left beside the icon; the icon is held at the top,
    // level with the first line when the text wraps.
    parts->addWidget(label, 1);
    return banner;
}

QWidget *BriefingPanel::failureLine(const Palette &palette, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(u"loadFailed"_s);
    QHBoxLayout *parts = row(line, 6);
    parts->addWidget(new SymbolView(u"wifi.slash"_s, 14, palette.muted, line));
    parts->addWidget(plainLabel(u"Couldn't load your briefing."_s, systemFont(12), palette.muted, line), 1);
    return line;
}

QWidget *BriefingPanel::loadingRow(const Palette &palette, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(u"loading"_s);
    QHBoxLayout *parts = row(line, 8);
    parts->addWidget(new Spinner(line));
    parts->addWidget(plainLabel(u"Loading\u2026"_s, systemFont(12), palette.muted, line), 1);
    return line;
}

QWidget *BriefingPanel::noBriefingYet(const Palette &palette, QWidget *parent)
{
    auto *card = new RoundedBox(&Palette::surface, &Palette::border, parent);
    card->setObjectName(u"noBriefingYet"_s);
    auto *lines = new QVBoxLayout(card);
    lines->setContentsMargins(12, 12, 12, 12);
    lines->setSpacing(6);
    lines->addWidget(plainLabel(u"No briefing yet"_s, systemFont(15, QFont::DemiBold), palette.text, card));
    lines->addWidget(plainLabel(
        u"A briefing reads your open list once a day and tells you what you'd miss by skimming it."_s,
        systemFont(12), palette.muted, card));
    return card;
}

QWidget *BriefingPanel::allClear(const Palette &palette, QWidget *parent)
{
    auto *block = new QWidget(parent);
    block->setObjectName(u"allClear"_s);
    auto *lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 24, 0, 24);
    lines->setSpacing(6);
    // Centred through the layout, while the two labels below span the full width and centre their
    // own text.
    lines->addWidget(new SymbolView(u"checkmark.circle"_s, 24, palette.done, block), 0, Qt::AlignHCenter);
    QLabel *title = plainLabel(u"All clear"_s, systemFont(15, QFont::DemiBold), palette.text, block);
    title->setAlignment(Qt::AlignHCenter);
    lines->addWidget(title);
    QLabel *line = plainLabel(u"Nothing needs you today. Good job."_s, systemFont(12), palette.muted, block);
    line->setAlignment(Qt::AlignHCenter);
    lines->addWidget(line);
    return block;
}

// Returns null when there is no briefing, and addLatestBlocks() then adds nothing. The link to
// past briefings is therefore offered only once a briefing has been read.
QWidget *BriefingPanel::footer(const Palette &palette, QWidget *parent)
{
    if (!m_briefing)
        return nullptr;
    auto *end = new QWidget(parent);
    end->setObjectName(u"footer"_s);
    auto *lines = new QVBoxLayout(end);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(8);
    lines->addWidget(new Divider(end));
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    // The count is optional in a briefing; without it the stretch below still keeps the link at
    // the right edge.
    if (m_briefing->itemsSent) {
        // One line beside the link, cut rather than wrapped where the pane is narrow.
        auto *count = new OneLineLabel(BriefingRules::itemsRead(*m_briefing->itemsSent),
                                       textStyleFont(TextStyle::Caption), palette.muted, end);
        count->setObjectName(u"itemsSent"_s);
        bottom->addWidget(count, 0, Qt::AlignVCenter);
    }
    bottom->addStretch(1);
    // The history is a page of its own; without it there is nowhere to go.
    if (m_historyPage) {
        QPushButton *past = makeButton(u"Past briefings"_s, ButtonLook::Link, ButtonSize::Small, end);
        styleButton(past, ButtonLook::Link, ButtonSize::Small, palette, palette.accent);
        // showLatest() asks for this name when the reader comes back from the history, so that the
        // keyboard lands on the link again.
        past->setObjectName(u"pastBriefings"_s);
        connect(past, &QPushButton::clicked, this, &BriefingPanel::showHistory);
        bottom->addWidget(past);
    }
    lines->addLayout(bottom);
    return end;
}

} // namespace orvella
