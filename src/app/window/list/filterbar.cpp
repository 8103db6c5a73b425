/*
 * Shows the list's filters and turns clicks into changes of them. A chip or "Clear" writes to
 * ListViewState alone; the chips' looks and the summary follow when refresh() reads the filters
 * and the snapshot's figures back, on a change signal or a palette change. fitChips() then decides
 * between counts and titles alone, and runs again on each resize. ListViewState and ListSnapshot
 * are held by reference, so both must outlive the bar.
 */
#include "app/window/list/filterbar.h"

#include "app/window/list/elidedlabel.h"
#include "app/window/list/filtersummary.h"
#include "app/window/list/searchresultnotice.h"
#include "app/window/listsnapshot.h"
#include "kit/controls/symbolbutton.h"
#include "kit/drawing/drawing.h"
#include "kit/pills/labels.h"
#include "kit/pills/sectionchip.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "store/listviewstate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// m_chips holds these in the same order after "All", so refresh() pairs chipSections[i] with
// m_chips.at(i + 1); its loop bound of 3 has to change with this array.
constexpr Section chipSections[] = {Section::Action, Section::Waiting, Section::Note};

QColor chipTint(const Palette &palette, std::optional<Section> section)
{
    if (!section || *section == Section::Action)
        return palette.accent;
    return *section == Section::Waiting ? palette.star : palette.faint;
}

// Four chips have three gaps between them: the roomy figures take 2 * 12 + 3 * 6 = 42 pixels
// beside the chips, the tight ones 2 * 8 + 3 * 4 = 28.
constexpr int chipInset = 12;
constexpr int chipGap = 6;
constexpr int tightChipInset = 8;
constexpr int tightChipGap = 4;

} // namespace

FilterBar::FilterBar(ListViewState &listView, ListSnapshot &snapshot, QWidget *parent)
    : QWidget(parent)
    , m_listView(listView)
    , m_snapshot(snapshot)
{
    setAttribute(Qt::WA_StyledBackground, false);
    auto *column = new QVBoxLayout(this);
    // The bottom pixel is left free for the border paintEvent() draws there.
    column->setContentsMargins(0, 0, 0, 1);
    column->setSpacing(0);

    auto *chipLine = new QHBoxLayout;
    m_chipLine = chipLine;
    chipLine->setContentsMargins(chipInset, 8, chipInset, 8);
    chipLine->setSpacing(chipGap);
    const Palette &palette = paletteOf(*this);
    auto *all = new SectionChip(u"All"_s, u"square.grid.2x2"_s, palette.accent, std::nullopt, true, this);
    connect(all, &QAbstractButton::clicked, this, [this] { m_listView.setSectionFilter(std::nullopt); });
    m_chips.append(all);
    chipLine->addWidget(all);
    for (const Section section : chipSections) {
        auto *chip = new SectionChip(sectionPlural(section), sectionSymbol(section),
                                     chipTint(palette, section), std::nullopt, false, this);
        connect(chip, &QAbstractButton::clicked, this, [this, section] {
            // A click on the chip already chosen goes back to all sections.
            const bool selected = m_listView.sectionFilter() == section;
            m_listView.setSectionFilter(selected ? std::nullopt : std::optional(section));
        });
        m_chips.append(chip);
        chipLine->addWidget(chip);
    }
    chipLine->addStretch(1);
    column->addLayout(chipLine);

    m_summaryLine = new QWidget(this);
    auto *summary = new QHBoxLayout(m_summaryLine);
    summary->setContentsMargins(12, 0, 12, 7);
    summary->setSpacing(6);
    m_summarySymbol = new SymbolButton(u"line.3.horizontal.decrease.circle.fill"_s, &Palette::star, 11, this);
    m_summarySymbol->makeDecoration();
    m_summary = new ElidedLabel(m_summaryLine);
    m_summary->setFont(systemFont(11));
    // ElidedLabel paints in its foreground role, so this is the role refresh() has to colour.
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    m_clear = new QPushButton(u"Clear"_s, m_summaryLine);
    m_clear->setFlat(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setFont(systemFont(11, QFont::DemiBold));
    // Its one word on screen sits beside the line it clears; heard alone,
    // it says what goes.
    m_clear->setAccessibleName(u"Clear search and filters"_s);
    m_clear->setToolTip(u"Clear search and filters"_s);
    connect(m_clear, &QPushButton::clicked, this, [this] { m_listView.clearFilters(); });
    // The symbol was made as the bar's child; adding it to this layout moves it under
    // m_summaryLine, so it is hidden and shown with the line.
    summary->addWidget(m_summarySymbol);
    summary->addWidget(m_summary, 1);
    summary->addSpacing(4);
    summary->addWidget(m_clear);
    column->addWidget(m_summaryLine);

    new SearchResultNotice(snapshot, this);
    connect(&snapshot, &ListSnapshot::changed, this, &FilterBar::refresh);
    connect(&listView, &ListViewState::sectionFilterChanged, this, &FilterBar::refresh);
    refresh();
}

bool FilterBar::showsSummary() const
{
    // isHidden() tells whether the line itself was hidden; isVisible() would also be false while
    // the window isn't shown.
    return !m_summaryLine->isHidden();
}

QString FilterBar::summary() const
{
    return m_summary->text();
}

void FilterBar::refresh()
{
    const ListFigures &figures = m_snapshot.figures();
    const std::optional<Section> selected = m_listView.sectionFilter();
    const Palette &palette = paletteOf(*this);
    m_chips.first()->setSelected(!selected);
    m_chips.first()->setTint(palette.accent);
    for (int i = 0; i < 3; ++i) {
        const Section section = chipSections[i];
        SectionChip *chip = m_chips.at(i + 1);
        const auto count = figures.sectionCounts.constFind(section);
        // A section missing from the figures gets no count at all, which is kept apart from a
        // count of 0.
        chip->setCount(count == figures.sectionCounts.cend() ? std::nullopt : std::optional(*count));
        chip->setSelected(selected == section);
        chip->setTint(chipTint(palette, section));
    }
    // The counts just set enter into the widths, so the fit is measured after them.
    fitChips();
    const QString text = filterSummary(m_listView.flaggedFilter(), selected, m_listView.priorityFilter(),
                                       m_listView.channelFilter(), m_listView.search());
    m_summary->setText(text);
    m_summaryLine->setHidden(!m_listView.isFiltered());
    QPalette clearColours = m_clear->palette();
    clearColours.setColor(QPalette::ButtonText, palette.accent);
    m_clear->setPalette(clearColours);
    QPalette summaryColours = m_summary->palette();
    summaryColours.setColor(QPalette::PlaceholderText, palette.muted);
    m_summary->setPalette(summaryColours);
}

void FilterBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitChips();
}

void FilterBar::fitChips()
{
    // At the list's narrowest the chips with their counts need more than the
    // row has: the counts go to the chips' tool tips and the row's gaps
    // tighten, so that the titles stay whole.
    int needed = 2 * chipInset + chipGap * int(m_chips.size() - 1);
    // Widths with counts are summed even while the counts are not drawn, so the bar can find its
    // way back to the roomy layout when it widens.
    for (const SectionChip *chip : std::as_const(m_chips))
        needed += chip->widthWithCount();
    // With chips of 300 pixels in all, the row needs 342: at a width of 342 the counts are drawn,
    // at 341 the tight layout comes in.
    const bool room = needed <= width();
    for (SectionChip *chip : std::as_const(m_chips))
        chip->setCountDrawn(room);
    const int inset = room ? chipInset : tightChipInset;
    m_chipLine->setContentsMargins(inset, 8, inset, 8);
    m_chipLine->setSpacing(room ? chipGap : tightChipGap);
}

QSize FilterBar::minimumSizeHint() const
{
    // Not the chip line's own minimum, which holds whichever counts and gaps
    // the present width allowed.
    int width = 2 * tightChipInset + tightChipGap * int(m_chips.size() - 1);
    for (const SectionChip *chip : std::as_const(m_chips))
        width += chip->widthWithoutCount();
    return {width, QWidget::minimumSizeHint().height()};
}

void FilterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Palette &palette = paletteOf(*this);
    painter.fillRect(rect(), palette.surfaceSunk);
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette.border);
}

void FilterBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The chip tints and the two palettes were set from the old theme's colours, so a repaint
    // alone wouldn't renew them.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

} // namespace orvella
