/*
 * Builds a centred column of symbol, title, explanation and button, and fills it from an
 * EmptyListState. The constructor lays out the widgets, then calls setState() for a first content
 * and restyle() for the colours. After that the owner supplies each new state, while a palette
 * change brings the colours again. The button changes no filter itself: its click leaves as
 * clearFiltersRequested().
 */
#include "app/window/list/emptystateview.h"

#include "kit/controls/symbolbutton.h"
#include "kit/drawing/drawing.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

EmptyStateView::EmptyStateView(QWidget *parent)
    : QWidget(parent)
    , m_symbol(new SymbolButton(QString(), &Palette::faint, 30, this))
    , m_title(new QLabel(this))
    , m_description(new QLabel(this))
    , m_clear(new QPushButton(u"Clear filters"_s, this))
{
    m_symbol->makeDecoration();
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(systemFont(17, QFont::DemiBold));
    m_description->setTextFormat(Qt::PlainText);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    connect(m_clear, &QPushButton::clicked, this, &EmptyStateView::clearFiltersRequested);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(m_symbol, 0, Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addWidget(m_description);
    column->addSpacing(4);
    column->addWidget(m_clear, 0, Qt::AlignHCenter);
    // Gives the column a state to show before the owner's first setState().
    setState(emptyListState(false, true));
    restyle();
}

void EmptyStateView::setState(const EmptyListState &state)
{
    m_state = state;
    m_symbol->setSymbol(state.symbol);
    m_title->setText(state.title);
    m_description->setText(state.description);
    m_clear->setVisible(state.offersClearFilters);
    // The texts and the button's visibility change the room the column needs, so the view takes
    // its new size here rather than rely on a layout around it.
    adjustSize();
}

void EmptyStateView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // restyle() changes the children's palettes, not this widget's, so it doesn't bring this event
    // back.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void EmptyStateView::restyle()
{
    // name() writes each colour into the style sheet as fixed text, so a new theme needs the whole
    // sheet written again. darker(120) divides the colour's HSV value by 1.2: 240 becomes 200.
    const Palette &palette = paletteOf(*this);
    // The prominent button of the placeholder, in the accent colour.
    m_clear->setStyleSheet(
        // The fill stops 2 pixels short of the edge, where the keyboard's ring
        // stands in the text colour.
        u"QPushButton { background: %1; color: %2; border: 2px solid transparent; background-clip: padding; "
        u"border-radius: 8px; padding: 3px 12px; }"
        "QPushButton:pressed { background: %3; }"
        "QPushButton:focus { border-color: %4; }"_s.arg(palette.accent.name(), palette.surface.name(),
                                                        palette.accent.darker(120).name(),
                                                        palette.text.name()));
    QPalette muted = m_description->palette();
    muted.setColor(QPalette::WindowText, palette.muted);
    m_description->setPalette(muted);
    QPalette strong = m_title->palette();
    strong.setColor(QPalette::WindowText, palette.text);
    m_title->setPalette(strong);
}

} // namespace orvella
