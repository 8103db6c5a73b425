#include "app/editing/reviewheader.h"

#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The agent writes these words: they are shown as text, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    if (palette != label->palette())
        label->setPalette(palette);
}

} // namespace

ReviewHeader::ReviewHeader(QWidget *parent)
    : QWidget(parent)
    , m_eyebrow(plainLabel(this))
    , m_summary(plainLabel(this))
    , m_title(plainLabel(this))
    , m_agentSummary(plainLabel(this))
    , m_help(new QToolButton(this))
{
    m_eyebrow->setText(u"OVERNIGHT"_s);
    m_title->setWordWrap(true);
    m_agentSummary->setWordWrap(true);
    m_agentSummary->hide();

    m_help->setAutoRaise(true);
    m_help->setToolTip(plainToolTip(u"What this screen means"_s));
    m_help->setAccessibleName(u"What this screen means"_s);
    m_help->setFocusPolicy(Qt::TabFocus);
    connect(m_help, &QToolButton::clicked, this, &ReviewHeader::helpRequested);

    auto *eyebrowRow = new QHBoxLayout;
    eyebrowRow->setSpacing(8);
    eyebrowRow->addWidget(m_eyebrow);
    eyebrowRow->addWidget(m_summary);
    eyebrowRow->addStretch();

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
}

void ReviewHeader::setTitle(const QString &title)
{
    showOutsideText(*m_title, title);
}

void ReviewHeader::setAgentSummary(const std::optional<QString> &summary)
{
    showOutsideText(*m_agentSummary, summary.value_or(QString()));
    m_agentSummary->setVisible(summary.has_value());
}

QString ReviewHeader::summary() const
{
    return m_summary->text();
}

QString ReviewHeader::title() const
{
    return m_title->text();
}

void ReviewHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor top = paletteOf(*this).ai;
    top.setAlphaF(0.12);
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
    setColour(m_eyebrow, colours.ai);
    QFont summary = systemFont(10, QFont::DemiBold);
    summary.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    m_summary->setFont(summary);
    setColour(m_summary, colours.faint);
    m_title->setFont(systemFont(15, QFont::DemiBold));
    setColour(m_title, colours.ai);
    m_agentSummary->setFont(systemFont(12));
    setColour(m_agentSummary, colours.muted);

    const int side = int(symbolSide(13));
    m_help->setIcon(Icons::tinted(u"questionmark.circle", side, colours.muted));
    m_help->setIconSize(QSize(side, side));
}

} // namespace orvella
