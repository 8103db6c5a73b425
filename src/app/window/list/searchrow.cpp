/*
 * Builds the strip of list controls and ties each one to the state it shows. Data runs in a
 * circle: a press or a keystroke writes to the list view state or the store, whose change signals
 * call the show functions, and those set the widgets. The write-backs listen for signals that Qt
 * sends for user actions alone, so showing a value does not write it again. The constructor ends
 * by showing each value once, since no signal tells of the values already there.
 */
#include "app/window/list/searchrow.h"

#include "kit/controls/announcer.h"
#include "kit/controls/comboaccess.h"
#include "app/window/list/filtermenu.h"
#include "kit/controls/symbolbutton.h"
#include "kit/drawing/drawing.h"
#include "kit/theme/fieldfocusmark.h"
#include "kit/theme/motiondriver.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The capsule around the search field.
class SearchCapsule : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const Palette &palette = paletteOf(*this);
        paintCapsule(painter, QRectF(rect()), palette.surface, palette.border);
    }
};

} // namespace

SearchRow::SearchRow(Store &store, ListViewState &listView, const MotionDriver &motion, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_listView(listView)
    , m_motion(motion)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 7, 12, 8);
    row->setSpacing(8);

    m_field = new SearchCapsule(this);
    auto *field = new QHBoxLayout(m_field);
    field->setContentsMargins(9, 4, 9, 4);
    field->setSpacing(6);
    auto *glass = new SymbolButton(u"magnifyingglass"_s, &Palette::faint, 11, m_field);
    glass->makeDecoration();
    m_search = new QLineEdit(m_field);
    m_search->setFrame(false);
    markFieldFocus(m_search);
    m_search->setPlaceholderText(u"Search…"_s);
    m_search->setAccessibleName(u"Search"_s);
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Drawn on the row's own background; its text colours still follow the palette.
    QPalette seeThrough = m_search->palette();
    seeThrough.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(seeThrough);
    // The field's events pass through eventFilter below before the field sees them, which is how
    // Escape is caught while typing.
    m_search->installEventFilter(this);
    m_clear = new SymbolButton(u"xmark.circle.fill"_s, &Palette::faint, 11, m_field);
    m_clear->setToolTip(u"Clear the search"_s);
    m_clear->setAccessibleName(u"Clear the search"_s);
    // A click here leaves the keyboard in the search field, so typing can go on at once.
    m_clear->setFocusPolicy(Qt::NoFocus);
    field->addWidget(glass);
    field->addWidget(m_search, 1);
    field->addWidget(m_clear);
    row->addWidget(m_field, 1);

    m_sort = new QComboBox(this);
    m_sort->setToolTip(u"Sort the list"_s);
    nameChoiceBox(m_sort, u"Sort"_s);
    m_sort->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The box is filled in the order of allSortFields, so a place in the box is a place in the
    // array. The handler of a choice and showSort both count on that.
    for (const SortField sortField : allSortFields)
        m_sort->addItem(sortFieldLabel(sortField), sortFieldId(sortField));
    row->addWidget(m_sort);

    m_direction = new SymbolButton(u"arrow.up"_s, &Palette::muted, 11, this);
    m_direction->setAccessibleName(u"Sort direction"_s);
    m_turn = new QVariantAnimation(this);
    m_turn->setDuration(150);
    m_turn->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_turn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_direction->setRotation(value.toReal()); });
    row->addWidget(m_direction);

    m_hideDone = new SymbolButton(u"eye"_s, &Palette::muted, 11, this);
    row->addWidget(m_hideDone);

    m_filterMenu = new FilterMenu(listView, this);
    row->addWidget(m_filterMenu->button());

    // What the user does: one write per action.
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_listView.setSearch(text); });
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_listView.setSearch(QString()); });
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        // Below zero is turned away first: cast to an unsigned size, -1 would become a huge place
        // in the array.
        if (index >= 0 && index < int(allSortFields.size()))
            m_listView.setSortField(allSortFields[std::size_t(index)]);
    });
    // The direction keeps its name, and a reader hears no new description
    // of the button it is on: the state a press brings is said in the
    // button's new words. (Hide-done is renamed, which is heard.)
    connect(m_direction, &QAbstractButton::clicked, this, [this] {
        // The write comes first: showDirection, called on the change signal, sets the tooltip that
        // is read next.
        m_listView.setSortAscending(!m_listView.sortAscending());
        announceText(m_direction, m_direction->toolTip());
    });
    connect(m_hideDone, &QAbstractButton::clicked, this,
            [this] { spawn(this, m_store.setHideDone(!m_store.hideDone())); });

    // What is chosen, shown without writing back.
    connect(&listView, &ListViewState::searchChanged, this, &SearchRow::showSearch);
    connect(&listView, &ListViewState::sortFieldChanged, this, &SearchRow::showSort);
    connect(&listView, &ListViewState::sortAscendingChanged, this, &SearchRow::showDirection);
    connect(&store, &Store::documentChanged, this, &SearchRow::showHideDone);
    showSearch();
    showSort();
    // Set before showDirection runs, so that it finds the arrow at its target and returns early.
    // Without this, a list that opens in descending order would open with the arrow turning from 0
    // to 180.
    m_direction->setRotation(listView.sortAscending() ? 0 : 180);
    showDirection();
    showHideDone();
}

void SearchRow::setTurnDuration(int milliseconds)
{
    // Zero and below become 1: Qt refuses a negative duration and would keep the old one.
    m_turn->setDuration(std::max(1, milliseconds));
}

void SearchRow::showSearch()
{
    // Each letter typed comes back here through the state. Setting the text the field already
    // holds would throw the cursor to its end and drop its undo history, which would make typing
    // in the middle of a word impossible.
    if (m_search->text() != m_listView.search()) {
        const QSignalBlocker blocker(m_search);
        m_search->setText(m_listView.search());
    }
    m_clear->setVisible(!m_listView.search().isEmpty());
}

void SearchRow::showSort()
{
    // The distance from the start of the array is the index in the box: the third field gives 2.
    const int index = int(std::find(allSortFields.begin(), allSortFields.end(), m_listView.sortField()) -
                          allSortFields.begin());
    const QSignalBlocker blocker(m_sort);
    m_sort->setCurrentIndex(index);
}

void SearchRow::showDirection()
{
    const bool ascending = m_listView.sortAscending();
    m_direction->setToolTip(ascending ? u"Ascending — click for descending"_s
                                      : u"Descending — click for ascending"_s);
    const qreal target = ascending ? 0 : 180;
    // qFuzzyCompare is relative and of no use near zero, so both sides are moved up by one: 1
    // against 1 when ascending, 181 against 181 when descending. A running turn is not let off, as
    // it may only just be leaving this angle for the other one.
    if (qFuzzyCompare(m_direction->rotation() + 1, target + 1) &&
        m_turn->state() != QAbstractAnimation::Running)
        return;
    // Stopped for reduced motion too, or a turn still running would write its next angle over the
    // one set here.
    m_turn->stop();
    if (m_motion.reduceMotion()) {
        m_direction->setRotation(target);
        return;
    }
    // The turn starts from wherever the arrow stands, so a press halfway does not make it jump:
    // reversed at 60, it goes from 60 back to 0.
    m_turn->setStartValue(m_direction->rotation());
    m_turn->setEndValue(target);
    m_turn->start();
}

void SearchRow::showHideDone()
{
    // The symbol shows the state and the words what a press will do: with done items hidden, the
    // slashed eye in the accent colour reads "Show done items".
    const bool hidden = m_store.hideDone();
    m_hideDone->setSymbol(hidden ? u"eye.slash"_s : u"eye"_s);
    m_hideDone->setColour(hidden ? &Palette::accent : &Palette::muted);
    m_hideDone->setToolTip(hidden ? u"Show done items"_s : u"Hide done items"_s);
    m_hideDone->setAccessibleName(hidden ? u"Show done items"_s : u"Hide done items"_s);
}

bool SearchRow::eventFilter(QObject *watched, QEvent *event)
{
    // Qt asks with a ShortcutOverride before it tries shortcuts; accepted, the key comes again as
    // a plain KeyPress. The clearing is done on that second pass alone, so one Escape writes once.
    // An Escape in an empty field is swallowed as well.
    if (watched == m_search &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // Claimed before any window-wide Escape (the new-task form's Cancel) sees it.
            event->accept();
            if (event->type() == QEvent::KeyPress && !m_listView.search().isEmpty())
                m_listView.setSearch(QString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // One pixel high, on the last row: at a height of 40 it fills y = 39. The layout's bottom
    // margin keeps the controls above it.
    painter.fillRect(QRect(0, height() - 1, width(), 1), paletteOf(*this).border);
}

} // namespace orvella
