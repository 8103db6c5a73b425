#include "kit/pickers/duecalendar.h"

#include "kit/drawing/icons.h"
#include "kit/pickers/monthgridaccess.h"
#include "kit/theme/theme.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr int arrowSide = 14;

void setColours(QWidget *widget, const QColor &ground, const QColor &ink)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Highlight})
        palette.setColor(role, ground);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText})
        palette.setColor(role, ink);
    if (palette != widget->palette())
        widget->setPalette(palette);
}

} // namespace

DueCalendar::DueCalendar(QWidget *parent)
    : QCalendarWidget(parent)
{
    setObjectName(u"dueCalendar"_s);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Room for the edge painted round the grid.
    if (layout())
        layout()->setContentsMargins(1, 1, 1, 1);
    restyle();
    followCurrentDay(false);
    readDaysByDate(this);
}

QSize DueCalendar::minimumSizeHint() const
{
    QSize hint = QCalendarWidget::minimumSizeHint();
    // The stock hint leaves out the margins round the grid (the edge's room)
    // and measures the rows in the widget's font only: the popup, sized from
    // it, cut the sixth week of a month that needs one.
    const QMargins around = layout() ? layout()->contentsMargins() : QMargins();
    QStyleOption option;
    option.initFrom(this);
    const int cellMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameVMargin, &option) + 1);
    int text = fontMetrics().height();
    if (const auto *grid = findChild<QTableView *>())
        text = std::max(text, grid->fontMetrics().height());
    const QWidget *bar = navigationBar();
    const int barHeight = bar && isNavigationBarVisible() ? bar->sizeHint().height() : 0;
    constexpr int rows = 7; // the day names and six weeks
    const int needed = around.top() + barHeight + rows * (text + cellMargin) + around.bottom();
    hint.setHeight(std::max(hint.height() + around.top() + around.bottom(), needed));
    hint.setWidth(hint.width() + around.left() + around.right());
    return hint;
}

QSize DueCalendar::sizeHint() const
{
    return minimumSizeHint();
}

QWidget *DueCalendar::navigationBar() const
{
    return findChild<QWidget *>(u"qt_calendar_navigationbar"_s);
}

QToolButton *DueCalendar::previousMonthButton() const
{
    return findChild<QToolButton *>(u"qt_calendar_prevmonth"_s);
}

QToolButton *DueCalendar::nextMonthButton() const
{
    return findChild<QToolButton *>(u"qt_calendar_nextmonth"_s);
}

void DueCalendar::changeEvent(QEvent *event)
{
    QCalendarWidget::changeEvent(event);
    // The base class puts the style's arrows back on a style or direction change.
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        restyle();
        break;
    default:
        break;
    }
}

void DueCalendar::paintEvent(QPaintEvent *event)
{
    QCalendarWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(controlEdge(paletteOf(*this)), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void DueCalendar::showEvent(QShowEvent *event)
{
    QCalendarWidget::showEvent(event);
    followCurrentDay(true);
}

void DueCalendar::hideEvent(QHideEvent *event)
{
    QCalendarWidget::hideEvent(event);
    followCurrentDay(false);
}

void DueCalendar::followCurrentDay(bool follow)
{
    // The grid tells assistive technology it has focus whenever its current
    // day moves, keyboard or not, and the date field moves it with every date
    // it is given: while the grid is closed a screen reader would announce a
    // table the user never entered. Closed, the grid does not follow its
    // current day; it is drawn afresh as it opens.
    auto *grid = findChild<QAbstractItemView *>(u"qt_calendar_calendarview"_s);
    if (!grid || !grid->selectionModel() || follow == m_followsCurrentDay)
        return;
    m_followsCurrentDay = follow;
    if (follow) {
        connect(grid->selectionModel(), SIGNAL(currentChanged(QModelIndex, QModelIndex)), grid,
                SLOT(currentChanged(QModelIndex, QModelIndex)));
        grid->viewport()->update();
    } else {
        disconnect(grid->selectionModel(), SIGNAL(currentChanged(QModelIndex, QModelIndex)), grid,
                   SLOT(currentChanged(QModelIndex, QModelIndex)));
    }
}

void DueCalendar::restyle()
{
    const Palette &colours = paletteOf(*this);
    // Every day in the text colour: a weekend is a day like any other for a due date.
    QTextCharFormat day;
    day.setForeground(colours.text);
    for (int weekday = Qt::Monday; weekday <= Qt::Sunday; ++weekday) {
        if (weekdayTextFormat(Qt::DayOfWeek(weekday)).foreground() != day.foreground())
            setWeekdayTextFormat(Qt::DayOfWeek(weekday), day);
    }
    QTextCharFormat heading;
    heading.setForeground(colours.muted);
    heading.setBackground(colours.surface);
    if (headerTextFormat().foreground() != heading.foreground() ||
        headerTextFormat().background() != heading.background())
        setHeaderTextFormat(heading);

    QWidget *bar = navigationBar();
    setColours(bar, colours.surfaceSunk, colours.text);
    if (bar) {
        for (QToolButton *button : bar->findChildren<QToolButton *>())
            setColours(button, colours.surfaceSunk, colours.text);
    }
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    if (QToolButton *previous = previousMonthButton())
        previous->setIcon(Icons::tinted(leftToRight ? u"chevron.left" : u"chevron.right", arrowSide, colours.accent));
    if (QToolButton *next = nextMonthButton())
        next->setIcon(Icons::tinted(leftToRight ? u"chevron.right" : u"chevron.left", arrowSide, colours.accent));
}

} // namespace orvella
