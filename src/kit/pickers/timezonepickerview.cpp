#include "kit/pickers/timezonepickerview.h"

#include "kit/controls/announcer.h"
#include "kit/controls/currentrowtelling.h"
#include "kit/drawing/icons.h"
#include "kit/pickers/timezonecatalog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

constexpr int identifierRole = Qt::UserRole;
constexpr int markedRole = Qt::UserRole + 1;

// Draws the row as usual, with a check at the trailing edge of the zone in use.
class TimeZoneRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(markedRole).toBool())
            return;
        const qreal side = option.fontMetrics.height() * 0.9;
        const QRectF box(option.rect.right() - side - 8, option.rect.center().y() - side / 2 + 0.5, side,
                         side);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QColor colour =
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight);
        Icons::paint(*painter, u"checkmark", box, colour);
    }
};

} // namespace

TimeZonePickerView::TimeZonePickerView(std::optional<QString> selected, QWidget *parent)
    : QDialog(parent)
    , m_selected(std::move(selected))
    , m_search(new QLineEdit(this))
    , m_list(new QListWidget(this))
{
    setWindowTitle(u"Time Zone"_s);
    m_search->setPlaceholderText(u"Search time zones"_s);
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(u"Search time zones"_s);
    m_list->setItemDelegate(new TimeZoneRowDelegate(m_list));
    m_list->setUniformItemSizes(true);

    auto *column = new QVBoxLayout(this);
    column->addWidget(m_search);
    column->addWidget(m_list, 1);
    resize(360, 480);

    connect(m_search, &QLineEdit::textChanged, this, &TimeZonePickerView::fill);
    m_countPause.setSingleShot(true);
    m_countPause.setInterval(600);
    connect(&m_countPause, &QTimer::timeout, this, &TimeZonePickerView::sayCount);
    connect(m_search, &QLineEdit::textEdited, this, [this] { m_countPause.start(); });
    // Return is kept from whatever holds this view (a sheet's Done would
    // take it): it never changes the zone to one the user did not single out.
    m_search->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemClicked, this, &TimeZonePickerView::choose);
    connect(m_list, &QListWidget::itemActivated, this, &TimeZonePickerView::choose);
    fill();
}

QString TimeZonePickerView::displayName(const QString &identifier)
{
    QString shown = identifier;
    return shown.replace(u'_', u' ');
}

QString TimeZonePickerView::query() const
{
    return m_search->text();
}

void TimeZonePickerView::setQuery(const QString &query)
{
    m_search->setText(query);
}

QStringList TimeZonePickerView::shownIdentifiers() const
{
    QStringList ids;
    for (int row = 0; row < m_list->count(); ++row)
        ids.append(m_list->item(row)->data(identifierRole).toString());
    return ids;
}

int TimeZonePickerView::markedRow() const
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(markedRole).toBool())
            return row;
    }
    return -1;
}

QString TimeZonePickerView::countText(int count)
{
    if (count == 0)
        return u"No time zones match"_s;
    return count == 1 ? u"1 time zone"_s : QString::number(count) + u" time zones"_s;
}

void TimeZonePickerView::sayCount()
{
    if (isVisible() && !m_search->text().isEmpty())
        announceText(m_search, countText(m_list->count()));
}

void TimeZonePickerView::fill()
{
    m_list->clear();
    for (const QString &id : TimeZoneCatalog::matching(m_search->text())) {
        auto *item = new QListWidgetItem(displayName(id), m_list);
        item->setData(identifierRole, id);
        item->setData(markedRole, m_selected == id);
        // The zone in use is where the arrow keys start, in sight.
        if (m_selected == id) {
            m_list->setCurrentItem(item);
            m_list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
        }
    }
}

void TimeZonePickerView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Laid out only now: scrolled to before, the row may be out of sight.
    if (QListWidgetItem *current = m_list->currentItem())
        m_list->scrollToItem(current, QAbstractItemView::PositionAtCenter);
}

bool TimeZonePickerView::eventFilter(QObject *watched, QEvent *event)
{
    // Coming into the list, by Tab or by Down from the search, a reader is
    // told the zone the keyboard is on, not only that this is a list.
    if (watched == m_list && event->type() == QEvent::FocusIn)
        tellCurrentRowOnceFocused(m_list);
    if (watched != m_search || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Down goes on from the search into the list, on its current row (the
    // zone in use when it is shown), else its first.
    if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
        if (m_list->count() == 0)
            return true;
        if (!m_list->currentItem())
            m_list->setCurrentRow(0);
        m_list->scrollToItem(m_list->currentItem());
        m_list->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // The current row is one the user singled out (moved to, or the zone in
    // use); a list of one is singled out by the search itself.
    if (QListWidgetItem *current = m_list->currentItem(); current && !current->isHidden())
        choose(current);
    else if (m_list->count() == 1)
        choose(m_list->item(0));
    return true;
}

void TimeZonePickerView::choose(QListWidgetItem *item)
{
    // A double click reaches here twice; the first choice closes the dialog.
    if (!item || !isVisible())
        return;
    Q_EMIT picked(item->data(identifierRole).toString());
    accept();
}

} // namespace orvella
