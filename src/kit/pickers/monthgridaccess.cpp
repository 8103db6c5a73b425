#include "kit/pickers/monthgridaccess.h"

#include "kit/controls/roleaccess.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QDate>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPointer>
#include <QWindow>

#include <map>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr char daysByDateProperty[] = "orvellaDaysByDate";
constexpr int daysInWeek = 7;
constexpr int weeksShown = 6;

QCalendarWidget *calendarOfGrid(const QAbstractItemView &grid)
{
    return qobject_cast<QCalendarWidget *>(grid.parentWidget());
}

// The name of the field the calendar opens from, the nearest name above it.
QString openerName(const QWidget &calendar)
{
    for (const QWidget *up = calendar.parentWidget(); up; up = up->parentWidget())
        if (!up->accessibleName().isEmpty())
            return up->accessibleName();
    return {};
}

// A table view tells its cells to assistive technology by their place in a
// table that keeps a first row and a first column for its headers, shown or
// not: the grid's cells are numbered as Qt numbers them in its focus events.
int placeOfCell(const QAbstractItemModel &model, int row, int column)
{
    return (row + 1) * (model.columnCount() + 1) + column + 1;
}

std::pair<int, int> cellAtPlace(const QAbstractItemModel &model, int place)
{
    return {place / (model.columnCount() + 1) - 1, place % (model.columnCount() + 1) - 1};
}

// Where the shown page's days sit in the grid's model: the rows and columns
// before the first day (the day names, the week numbers) and the day in the
// first day cell. Qt's model gives a day cell its day of the month only; the
// first cell holding 1 in the first two weeks is the shown month's first.
struct MonthPage
{
    int firstRow = 0;
    int firstColumn = 0;
    QDate firstDay;

    static MonthPage of(const QAbstractItemView &grid)
    {
        MonthPage page;
        const QCalendarWidget *calendar = calendarOfGrid(grid);
        const QAbstractItemModel *model = grid.model();
        if (!calendar || !model)
            return page;
        page.firstRow = calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
        page.firstColumn = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
        const QDate first(calendar->yearShown(), calendar->monthShown(), 1, calendar->calendar());
        for (int week = 0; week < 2; ++week)
            for (int day = 0; day < daysInWeek; ++day) {
                const QModelIndex cell = model->index(page.firstRow + week, page.firstColumn + day);
                if (cell.data(Qt::DisplayRole).toInt() == 1) {
                    page.firstDay = first.addDays(-(week * daysInWeek + day));
                    return page;
                }
            }
        return page;
    }

    QDate dateAt(int row, int column) const
    {
        if (!firstDay.isValid() || row < firstRow || column < firstColumn || column >= firstColumn + daysInWeek)
            return {};
        const int offset = (row - firstRow) * daysInWeek + column - firstColumn;
        return offset < weeksShown * daysInWeek ? firstDay.addDays(offset) : QDate();
    }

    // The row and column of `date`, or (-1, -1) when it is not on the page.
    std::pair<int, int> placeOf(QDate date) const
    {
        const qint64 offset = firstDay.isValid() ? firstDay.daysTo(date) : -1;
        if (offset < 0 || offset >= weeksShown * daysInWeek)
            return {-1, -1};
        return {firstRow + int(offset) / daysInWeek, firstColumn + int(offset) % daysInWeek};
    }
};

// One cell of the grid: a day, known by its date wherever the page puts it,
// or a label (a day's name, a week's number) known by its place.
class MonthCellReading : public QAccessibleInterface
{
public:
    MonthCellReading(QAbstractItemView *grid, QDate date, int row, int column)
        : m_grid(grid)
        , m_date(date)
        , m_row(row)
        , m_column(column)
    {
    }

    QDate date() const { return m_date; }

    std::pair<int, int> place() const
    {
        if (!m_grid)
            return {-1, -1};
        if (!m_date.isValid())
            return {m_row, m_column};
        return MonthPage::of(*m_grid).placeOf(m_date);
    }
    QModelIndex index() const
    {
        const auto [row, column] = place();
        return m_grid && m_grid->model() && row >= 0 ? m_grid->model()->index(row, column) : QModelIndex();
    }

    // A label's place stays with the grid, the table's hidden header places too.
    bool isValid() const override { return m_grid && (!m_date.isValid() || index().isValid()); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override
    {
        if (type != QAccessible::Name || !isValid())
            return {};
        const QCalendarWidget *calendar = calendarOfGrid(*m_grid);
        const QLocale locale = calendar ? calendar->locale() : m_grid->locale();
        if (m_date.isValid())
            return locale.toString(m_date, QLocale::LongFormat);
        const MonthPage page = MonthPage::of(*m_grid);
        if (m_row >= 0 && m_row < page.firstRow && m_column >= page.firstColumn)
            if (const QDate inColumn = page.dateAt(page.firstRow, m_column); inColumn.isValid())
                return locale.dayName(inColumn.dayOfWeek(), QLocale::LongFormat);
        return index().data(Qt::DisplayRole).toString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const QModelIndex cell = index();
        if (!cell.isValid())
            return {};
        const QRect shown = m_grid->visualRect(cell);
        return QRect(m_grid->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override
    {
        if (m_date.isValid() || !m_grid)
            return QAccessible::Cell;
        return m_row < MonthPage::of(*m_grid).firstRow ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QModelIndex cell = index();
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (!cell.isValid())
            state.invisible = true;
        if (!m_date.isValid())
            return state;
        const QCalendarWidget *calendar = calendarOfGrid(*m_grid);
        state.disabled = calendar && (m_date < calendar->minimumDate() || m_date > calendar->maximumDate());
        state.focusable = state.selectable = true;
        state.focused = m_grid->hasFocus() && m_grid->currentIndex() == cell;
        state.selected = m_grid->selectionModel() && m_grid->selectionModel()->isSelected(cell);
        return state;
    }

private:
    QPointer<QAbstractItemView> m_grid;
    QDate m_date;
    int m_row;
    int m_column;
};

// The grid as a table of its cells, named by the field it picks for. It
// offers no table interface of its own: a reader given one reads a whole
// week on each move up or down, where the user wants the day reached.
class MonthGridReading : public QAccessibleWidget
{
public:
    explicit MonthGridReading(QAbstractItemView *grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    {
    }
    ~MonthGridReading() override
    {
        for (const auto &[date, id] : m_days)
            QAccessible::deleteAccessibleInterface(id);
        for (const auto &[place, id] : m_labels)
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type != QAccessible::Name || !grid()->accessibleName().isEmpty())
            return QAccessibleWidget::text(type);
        const QCalendarWidget *calendar = calendarOfGrid(*grid());
        return calendar ? openerName(*calendar) : QString();
    }

    int childCount() const override
    {
        const QAbstractItemModel *model = grid()->model();
        return model ? (model->rowCount() + 1) * (model->columnCount() + 1) : 0;
    }

    QAccessibleInterface *child(int place) const override
    {
        const QAbstractItemModel *model = grid()->model();
        if (!model || place < 0 || place >= childCount())
            return nullptr;
        const auto [row, column] = cellAtPlace(*model, place);
        return cellAt(row, column);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *cell = dynamic_cast<const MonthCellReading *>(child);
        const QAbstractItemModel *model = grid()->model();
        if (!cell || !model || cell->parent() != this)
            return -1;
        const auto [row, column] = cell->place();
        return cell->isValid() ? placeOfCell(*model, row, column) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QModelIndex cell = grid()->indexAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
        return cell.isValid() ? cellAt(cell.row(), cell.column()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = grid()->currentIndex();
        return grid()->hasFocus() && current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
    }

private:
    QAbstractItemView *grid() const { return static_cast<QAbstractItemView *>(widget()); }

    QAccessibleInterface *cellAt(int row, int column) const
    {
        const MonthPage page = MonthPage::of(*grid());
        // A day keeps its reading while its page shows; another page's days go.
        if (page.firstDay != m_page) {
            for (const auto &[date, id] : m_days)
                QAccessible::deleteAccessibleInterface(id);
            m_days.clear();
            m_page = page.firstDay;
        }
        const QDate date = page.dateAt(row, column);
        if (date.isValid())
            return keptOrMade(m_days, date, date, row, column);
        return keptOrMade(m_labels, std::pair {row, column}, QDate(), row, column);
    }

    template<typename Key>
    QAccessibleInterface *keptOrMade(std::map<Key, QAccessible::Id> &kept, const Key &key, QDate date, int row,
                                     int column) const
    {
        if (const auto known = kept.find(key); known != kept.end()) {
            if (QAccessibleInterface *cell = QAccessible::accessibleInterface(known->second))
                return cell;
            kept.erase(known);
        }
        auto *made = new MonthCellReading(grid(), date, row, column);
        kept.emplace(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    mutable QDate m_page;
    mutable std::map<QDate, QAccessible::Id> m_days;
    mutable std::map<std::pair<int, int>, QAccessible::Id> m_labels;
};

// The month a calendar shows, as its heading reads ("December 2026").
QString monthShown(const QCalendarWidget &calendar)
{
    return calendar.locale().toString(QDate(calendar.yearShown(), calendar.monthShown(), 1), u"MMMM yyyy"_s);
}

// The calendar as the layout holding the grid and the month's buttons,
// named by the month it shows. A reader passes over layout, as it passes over
// a table that offers no table interface, and says only the day the keyboard
// enters on, which names its month: read as a group, the calendar was said as
// a panel ("December 2026 panel") before it.
class MonthCalendarReading : public QAccessibleWidget
{
public:
    explicit MonthCalendarReading(QCalendarWidget *calendar)
        : QAccessibleWidget(calendar, QAccessible::Client)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
            return monthShown(*static_cast<const QCalendarWidget *>(widget()));
        return QAccessibleWidget::text(type);
    }
};

QAccessibleInterface *monthGridReading(const QString &, QObject *object)
{
    if (!object->property(daysByDateProperty).toBool())
        return nullptr;
    if (auto *grid = qobject_cast<QAbstractItemView *>(object))
        return new MonthGridReading(grid);
    if (auto *calendar = qobject_cast<QCalendarWidget *>(object))
        return new MonthCalendarReading(calendar);
    return nullptr;
}

// Tells the reader the day the keyboard is on once the grid has the
// keyboard: Qt tells only that the grid has it, which a reader says as a
// table, without the day.
class MonthGridEntry : public QObject
{
public:
    explicit MonthGridEntry(QAbstractItemView *grid)
        : QObject(grid)
        , m_grid(grid)
    {
        grid->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After Qt's word that the grid has the keyboard, which follows this event.
        if (watched == m_grid && event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(this, [this] { tellDay(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void tellDay()
    {
        const QModelIndex current = m_grid->currentIndex();
        if (!QAccessible::isActive() || !m_grid->hasFocus() || !current.isValid() || !m_grid->model())
            return;
        QAccessibleEvent told(m_grid, QAccessible::Focus);
        told.setChild(placeOfCell(*m_grid->model(), current.row(), current.column()));
        QAccessible::updateAccessibility(&told);
    }

    QAbstractItemView *m_grid;
};

} // namespace

void readDaysByDate(QCalendarWidget *calendar)
{
    static const bool installed = [] {
        QAccessible::installFactory(monthGridReading);
        return true;
    }();
    Q_UNUSED(installed);
    auto *grid = calendar->findChild<QAbstractItemView *>(u"qt_calendar_calendarview"_s);
    if (!grid)
        return;
    calendar->setProperty(daysByDateProperty, true);
    grid->setProperty(daysByDateProperty, true);
    new MonthGridEntry(grid);
    // A reader keeps the name it was told: a new month is told as a new name.
    QObject::connect(calendar, &QCalendarWidget::currentPageChanged, calendar, [calendar] {
        if (!QAccessible::isActive())
            return;
        QAccessibleEvent renamed(calendar, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    });
    remakeReading(calendar);
    remakeReading(grid);
}

} // namespace orvella
