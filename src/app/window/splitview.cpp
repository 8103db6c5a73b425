/*
 * Lays out list, seam and detail column by hand from two inputs: the stored pane fraction and an
 * openness between 0 and 1. Opening or closing the pane in the window state moves the openness,
 * through an animation or at once, and each step lays the columns out again. Resizes, layout
 * requests and fraction changes lead to the same layoutColumns(). Dragging the seam only writes
 * the fraction to the preferences, whose change signal brings the new widths back here.
 */
#include "app/window/splitview.h"

#include "app/context/motioncurves.h"
#include "app/context/preferences.h"
#include "app/window/mainwindowstate.h"
#include "app/window/seam.h"
#include "kit/chrome/panesplit.h"
#include "kit/theme/motiondriver.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace orvella {

SplitView::SplitView(Preferences &preferences, MainWindowState &state, const MotionDriver &motion,
                     QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_state(state)
    , m_motionDriver(motion)
    , m_list(new QWidget(this))
    , m_seam(new Seam(this))
    , m_slot(new QWidget(this))
    , m_detail(new QWidget(m_slot))
    , m_openness(state.paneOpen() ? 1 : 0)
{
    m_motion.setEasingCurve(MotionCurves::easeInOut());
    // Setting the ends of a finished animation reports a value too: only a running one moves.
    connect(&m_motion, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_motion.state() == QAbstractAnimation::Running)
            setOpenness(value.toReal());
    });
    connect(&m_state, &MainWindowState::paneOpenChanged, this, &SplitView::paneOpenChanged);
    connect(&m_preferences, &Preferences::paneFractionChanged, this, &SplitView::layoutColumns);
    connect(m_seam, &Seam::doubleClicked, this, &SplitView::seamDoubleClicked);
    connect(m_seam, &Seam::dragged, this, &SplitView::seamDragged);

    // The starting state is applied directly, since paneOpenChanged() only hears of later changes
    // and nothing should animate on creation.
    const bool open = state.paneOpen();
    m_seam->setOpen(open);
    m_seam->setLineOpacity(m_openness);
    m_slot->setVisible(open);
    m_detail->setEnabled(open);
    layoutColumns();
}

void SplitView::setListColumn(QWidget *column)
{
    delete m_list;
    m_list = column;
    column->setParent(this);
    // Placed beneath its siblings, so that a column added late does not cover the seam.
    column->lower();
    column->show();
    layoutColumns();
}

void SplitView::setDetailColumn(QWidget *column)
{
    delete m_detail;
    m_detail = column;
    column->setParent(m_slot);
    // A column set while the pane is shut must start disabled: paneOpenChanged() only reaches the
    // column present at the time of a change.
    column->setEnabled(m_state.paneOpen());
    column->show();
    layoutColumns();
}

double SplitView::paneWidth() const
{
    return PaneSplit::paneWidth(width(), m_preferences.paneFraction(), listColumnFloor(), paneFloor);
}

int SplitView::listColumnFloor() const
{
    // Fonts that measure wider than the fixed floor was made for would
    // otherwise squeeze the list's filter chips over their titles.
    const int needed = m_list ? m_list->minimumSizeHint().width() + seamOpenWidth : 0;
    // A column asking for 400 pixels needs 409 with the open seam and so replaces the 380 floor;
    // one asking for 300 leaves it at 380.
    return std::max(listFloor, needed);
}

bool SplitView::event(QEvent *event)
{
    // A column's controls asking for other sizes (a font change) may move the floor.
    if (event->type() == QEvent::LayoutRequest)
        layoutColumns();
    return QWidget::event(event);
}

void SplitView::resizeEvent(QResizeEvent *)
{
    layoutColumns();
}

void SplitView::paneOpenChanged(bool open)
{
    m_seam->setOpen(open);
    if (m_detail)
        m_detail->setEnabled(open);
    if (open)
        m_slot->show();
    // Stopped before it gets new ends. The new run starts from the current openness, so a pane
    // reversed halfway turns back from there instead of jumping.
    m_motion.stop();
    const qreal target = open ? 1 : 0;
    const bool still = m_motionDriver.reduceMotion() || !isVisible();
    if (still) {
        setOpenness(target);
        return;
    }
    m_motion.setDuration(int(MotionCurves::paneDuration.count()));
    m_motion.setStartValue(m_openness);
    m_motion.setEndValue(target);
    m_motion.start();
}

// The slot hides only when the openness is 0 and the state says closed. An opening run also starts
// at 0, and without the second test its first step would hide the slot just shown.
void SplitView::setOpenness(qreal openness)
{
    m_openness = openness;
    m_seam->setLineOpacity(openness);
    // Once shut, the column leaves the focus chain and the accessibility tree.
    if (openness <= 0 && !m_state.paneOpen())
        m_slot->hide();
    layoutColumns();
}

void SplitView::layoutColumns()
{
    const int total = width();
    const int full = int(std::lround(paneWidth()));
    // The list takes whatever rounding leaves, so the three widths add up to the total. With a
    // total of 1000, a full pane of 400 and openness 0.5, the seam gets 5, the slot 200 and the
    // list 795.
    const int seamWidth = int(std::lround(seamClosedWidth + (seamOpenWidth - seamClosedWidth) * m_openness));
    const int slotWidth = int(std::lround(full * m_openness));
    const int listWidth = total - seamWidth - slotWidth;
    if (m_list)
        m_list->setGeometry(0, 0, listWidth, height());
    m_seam->setGeometry(listWidth, 0, seamWidth, height());
    m_slot->setGeometry(listWidth + seamWidth, 0, slotWidth, height());
    if (m_detail)
        m_detail->setGeometry(0, 0, full, height());
}

void SplitView::seamDoubleClicked()
{
    if (m_state.paneOpen())
        m_preferences.setPaneFraction(Preferences::defaultPaneFraction);
}

void SplitView::seamDragged(QPoint globalPosition)
{
    if (!m_state.paneOpen() || width() <= 0)
        return;
    const double x = mapFromGlobal(globalPosition).x();
    // The pane lies to the right of the seam, so its share is what remains after x: at 600 of 1000
    // that is 0.4, before clamping.
    m_preferences.setPaneFraction(PaneSplit::clamp(1.0 - x / width()));
}

} // namespace orvella
