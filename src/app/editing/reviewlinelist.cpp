#include "app/editing/reviewlinelist.h"

#include "app/editing/suggestionrowdelegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPersistentModelIndex>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace orvella {

namespace {

// Each pass lays out again what it found measured otherwise, which can bring
// more lines in sight (lines found shorter) or move the scroll (lines above
// the ones looked at found taller): a few passes see every line in sight
// measured.
constexpr int mostPasses = 8;

} // namespace

ReviewLineList::ReviewLineList(QWidget *parent)
    : KeyboardListView(parent)
{
}

void ReviewLineList::measureIn(QScrollArea *scroller, SuggestionRowDelegate *rows)
{
    m_scroller = scroller;
    m_rows = rows;
    connect(scroller->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { measureShown(); });
    scroller->viewport()->installEventFilter(this);
}

// A line's title field takes the keyboard where the user puts it there (a
// click in the field, Tab). Moving along the lines, a click on a line beside
// its field, or a letter typed on the line keeps the keyboard on the line, so
// the next Space strikes that line rather than typing into its title. A
// letter finds a line by its first letters, as on a line without a field:
// taken by the field, it was lost there, and what followed it changed the
// title to be applied.
bool ReviewLineList::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool byPointer = event && event->isPointerEvent();
    return trigger != CurrentChanged && trigger != AnyKeyPressed && !byPointer &&
        QListView::edit(index, trigger, event);
}

// A line's height follows the list's width alone, and the list takes the
// height its lines need. A list that flows down lays its rows out again only
// when its height changes: a narrower window kept each line at the height of
// the wider one, and what wrapped onto a new line was cut. So a new width
// lays the lines out at once, before they are drawn, and a new height (the
// list's own, to fit them) not at all: put off, either layout was done by the
// first paint, which moved the lines and had the window drawn a second time.
void ReviewLineList::resizeEvent(QResizeEvent *event)
{
    if (event->size().width() == event->oldSize().width()) {
        QAbstractItemView::resizeEvent(event);
        return;
    }
    QListView::resizeEvent(event);
    doItemsLayout();
}

// What stands above the lines grew or shrank: other lines come in sight.
void ReviewLineList::moveEvent(QMoveEvent *event)
{
    KeyboardListView::moveEvent(event);
    measureShown();
}

void ReviewLineList::doItemsLayout()
{
    QListView::doItemsLayout();
    measureShown();
}

void ReviewLineList::updateGeometries()
{
    QListView::updateGeometries();
    // Before the first layout the view knows no size of its rows.
    if (contentsSize().height() < 0)
        return;
    const int height = contentsSize().height() + 2 * frameWidth();
    if (height != this->height())
        setFixedHeight(height);
}

bool ReviewLineList::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = KeyboardListView::eventFilter(watched, event);
    if (m_scroller && watched == m_scroller->viewport() && event->type() == QEvent::Resize)
        measureShown();
    return handled;
}

QRect ReviewLineList::shownPart() const
{
    if (!m_scroller)
        return viewport()->rect();
    const QWidget *port = m_scroller->viewport();
    if (!port->isAncestorOf(viewport()))
        return {};
    return QRect(viewport()->mapFrom(port, QPoint(0, 0)), port->size()) & viewport()->rect();
}

void ReviewLineList::measureShown()
{
    if (m_measuring || !m_rows || !model())
        return;
    m_measuring = true;
    executeDelayedItemsLayout();
    for (int pass = 0; pass < mostPasses && measureShownOnce(); ++pass) {
    }
    m_measuring = false;
}

bool ReviewLineList::measureShownOnce()
{
    const QRect shown = shownPart();
    if (shown.isEmpty())
        return false;
    const QModelIndex first = indexAt(QPoint(shown.center().x(), shown.top()));
    if (!first.isValid())
        return false;
    // The first line in sight that was measured before and stands as
    // measured: the user has seen it, and it stays where it is on screen.
    QPersistentModelIndex anchor;
    int anchorTop = 0;
    bool otherwise = false;
    const int rows = model()->rowCount();
    for (int row = first.row(); row < rows; ++row) {
        const QModelIndex index = model()->index(row, 0);
        const QRect laid = visualRect(index);
        if (laid.top() > shown.bottom())
            break;
        const bool seen = m_rows->isMeasured(index);
        if (m_rows->measuredHeight(index) != laid.height())
            otherwise = true;
        else if (seen && !anchor.isValid()) {
            anchor = index;
            anchorTop = laid.top();
        }
    }
    if (!otherwise)
        return false;
    QScrollBar *bar = m_scroller ? m_scroller->verticalScrollBar() : nullptr;
    const bool atEnd = bar && bar->maximum() > 0 && bar->value() == bar->maximum();
    QListView::doItemsLayout();
    const int moved = anchor.isValid() ? visualRect(anchor).top() - anchorTop : 0;
    if (bar && (atEnd || moved != 0)) {
        // The scroll takes the lines' new height before it is moved.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QEvent settle(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(m_scroller, &settle);
        bar->setValue(atEnd ? bar->maximum() : bar->value() + moved);
    }
    return true;
}

} // namespace orvella
