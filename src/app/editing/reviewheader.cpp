#include "app/editing/reviewheader.h"

#include "kit/chrome/paneheading.h"
#include "kit/controls/readablestop.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/text/outsidetext.h"
#include "kit/text/wrappinglabel.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/palettecolour.h"
#include "kit/theme/readableink.h"
#include "kit/theme/theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

QLabel *agentTextLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The agent writes these words: they are shown as text, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A label that wraps at most over `lines` lines and ends in an ellipsis.
WrappingLabel *cappedLabel(int lines, QWidget *parent)
{
    auto *label = new WrappingLabel(parent);
    label->setMaximumLines(lines);
    return label;
}

// How strongly the agent's colour washes the top of the header.
constexpr qreal washStrength = 0.12;

// `ground` under the wash at its strongest.
QColor washed(const QColor &ground, const QColor &tint)
{
    const auto mix = [](float under, float over) { return under + (over - under) * float(washStrength); };
    return QColor::fromRgbF(mix(ground.redF(), tint.redF()), mix(ground.greenF(), tint.greenF()),
                            mix(ground.blueF(), tint.blueF()));
}

// `colour` (lightness only) as far as it takes to read on the wash at its
// strongest and on the ground under it; a little above the mark, as the
// pane's own ground may sit a shade off the set's.
QColor readableOnWash(const QColor &colour, const Palette &colours)
{
    constexpr qreal headroom = 0.4;
    QColor ink = readableOnGrounds(colour, colours);
    for (const QColor &ground : {colours.bg, colours.surface, colours.surfaceSunk})
        ink = withContrast(ink, washed(ground, colours.ai), readableContrast + headroom);
    return ink;
}

constexpr int titleLines = 2;
// The count of what the update holds wraps rather than cutting a word; beside
// the eyebrow in a narrow pane, all five kinds of line take three.
constexpr int summaryLines = 3;
constexpr int agentSummaryLines = 3;

} // namespace

ReviewHeader::ReviewHeader(QWidget *parent)
    : QWidget(parent)
    , m_eyebrow(agentTextLabel(this))
    , m_summary(cappedLabel(summaryLines, this))
    , m_title(cappedLabel(titleLines, this))
    , m_agentSummary(cappedLabel(agentSummaryLines, this))
    , m_help(new QToolButton(this))
{
    m_eyebrow->setText(u"OVERNIGHT"_s);
    m_agentSummary->hide();

    m_help->setAutoRaise(true);
    m_help->setToolTip(plainToolTip(u"What this screen means"_s));
    m_help->setAccessibleName(u"What this screen means"_s);
    m_help->setFocusPolicy(Qt::TabFocus);
    // Help about the screen, not the screen: a pane opening lands past it.
    markPaneHeading(m_help);
    connect(m_help, &QToolButton::clicked, this, &ReviewHeader::helpRequested);

    auto *eyebrowRow = new QHBoxLayout;
    eyebrowRow->setSpacing(8);
    eyebrowRow->addWidget(m_eyebrow);
    // The count gives way (with an ellipsis) before the eyebrow does.
    // What the update holds is reached by Tab, as a reader moves, before
    // the help beside it.
    m_summaryStop = new ReadableStop(m_summary, this);
    eyebrowRow->addWidget(m_summaryStop, 1);
    setTabOrder(m_summaryStop, m_help);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    column->addLayout(eyebrowRow);
    column->addSpacing(2);
    column->addWidget(m_title);
    column->addSpacing(1);
    column->addWidget(m_agentSummary);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(8);
    row->addLayout(column, 1);
    row->addWidget(m_help, 0, Qt::AlignTop);
    restyle();
}

void ReviewHeader::setSummary(const QString &summary)
{
    showOutsideText(*m_summary, summary);
    // Each count stays on its line with the word it counts ("1 change"):
    // the summary wraps between its phrases, never inside one.
    static const QRegularExpression countThenWord(u"(\\d) "_s);
    m_summary->setText(m_summary->text().replace(countThenWord, u"\\1\u00a0"_s));
    m_summaryStop->setReading(this->summary());
    m_summaryStop->setFocusPolicy(summary.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    followCompact();
}

void ReviewHeader::setTitle(const QString &title)
{
    // The agent names itself: its name is one line of the headline, however
    // it breaks its lines.
    showOutsideText(*m_title, title, TextPlace::OneLine);
    followCompact();
}

void ReviewHeader::setAgentSummary(const std::optional<QString> &summary)
{
    showOutsideText(*m_agentSummary, summary.value_or(QString()));
    m_hasAgentSummary = summary.has_value();
    followCompact();
}

void ReviewHeader::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    followCompact();
}

void ReviewHeader::followCompact()
{
    m_title->setMaximumLines(m_compact ? 1 : titleLines);
    // A low pane keeps the agent's own words to a line, so the suggestions
    // keep their room; the whole of them is in the tool tip.
    m_agentSummary->setMaximumLines(m_compact ? 1 : agentSummaryLines);
    m_agentSummary->setVisible(m_hasAgentSummary);
    // The whole texts, for where the header shows them cut or not at all.
    QStringList whole {m_summary->text(), m_title->text()};
    whole.removeAll(QString());
    if (m_hasAgentSummary)
        whole << m_agentSummary->text();
    setToolTip(plainToolTip(whole.join(u"\n\n"_s)));
}

QString ReviewHeader::summary() const
{
    return QString(m_summary->text()).replace(QChar(0x00a0), u' ');
}

QString ReviewHeader::title() const
{
    return m_title->text();
}

void ReviewHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor top = paletteOf(*this).ai;
    top.setAlphaF(washStrength);
    QColor bottom = top;
    bottom.setAlphaF(0);
    QLinearGradient wash(0, 0, 0, height());
    wash.setColorAt(0, top);
    wash.setColorAt(1, bottom);
    painter.fillRect(rect(), wash);
}

void ReviewHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        restyle();
}

void ReviewHeader::restyle()
{
    const Palette &colours = paletteOf(*this);
    QFont eyebrow = systemFont(10, QFont::DemiBold);
    eyebrow.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    m_eyebrow->setFont(eyebrow);
    setPaletteColour(*m_eyebrow, QPalette::WindowText, readableOnWash(colours.ai, colours));
    QFont summary = systemFont(10, QFont::DemiBold);
    summary.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    m_summary->setFont(summary);
    setPaletteColour(*m_summary, QPalette::WindowText, readableOnWash(colours.faint, colours));
    m_title->setFont(systemFont(15, QFont::DemiBold));
    setPaletteColour(*m_title, QPalette::WindowText, colours.ai);
    m_agentSummary->setFont(systemFont(12));
    setPaletteColour(*m_agentSummary, QPalette::WindowText, colours.muted);

    const int side = int(symbolSide(13));
    m_help->setIcon(Icons::tinted(u"questionmark.circle", side, colours.muted));
    m_help->setIconSize(QSize(side, side));
}

} // namespace orvella
