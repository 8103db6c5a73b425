/*
 * Lets a task be typed into a row of fields and sent to the store. submit() gathers the fields
 * into a Values, resets the row and starts the coroutine add(), which calls the store, signals
 * adding, waits for the answer and then either signals added or puts the values back through
 * show(). The priority is held twice, in the row and in its star button, and
 * QuickAddRow::setPriority keeps the two in step. The button itself only draws the stars and
 * reports clicks; the row works out the next priority.
 */
#include "app/window/list/quickaddrow.h"

#include "app/editing/editingtexts.h"

#include "kit/controls/announcer.h"
#include "kit/controls/roleaccess.h"
#include "kit/controls/comboaccess.h"
#include "kit/controls/symbolbutton.h"
#include "kit/drawing/drawing.h"
#include "kit/drawing/icons.h"
#include "kit/pickers/duedaterow.h"
#include "kit/pills/labels.h"
#include "kit/pills/prioritystars.h"
#include "kit/text/limitedtext.h"
#include "kit/theme/fieldfocusmark.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/fieldlimits.h"
#include "model/graphemes.h"
#include "platform/spawn.h"
#include "store/pendingop.h"
#include "store/store.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// The order is also the picker's index order: the constructor fills the box from it, section()
// reads it by index and show() searches it.
constexpr Section pickerSections[] = {Section::Action, Section::Waiting, Section::Note};

} // namespace

PriorityButton::PriorityButton(QWidget *parent)
    : QWidget(parent)
{
    // Tabbing reaches the button but a click does not focus it, so the keyboard stays in the title
    // field.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    exposeAsButton(this, "clicked");
    setPriority(Priority::Medium);
}

// Changes only what the button holds and shows, and emits nothing. Changes go through
// QuickAddRow::setPriority, or the row's own priority would stay behind.
void PriorityButton::setPriority(Priority priority)
{
    m_priority = priority;
    const QString raw = rawValue(priority);
    setToolTip(u"Priority: "_s + raw + u". Click to change."_s);
    setAccessibleName(u"Priority: "_s + raw);
    update();
}

QSize PriorityButton::sizeHint() const
{
    const qreal side = symbolSide(8);
    // Three stars, two gaps of 1 and a margin of 3 on each side, matching paintEvent. With a side
    // of 10 that is 38 wide: stars start at 3, 14 and 25, and the last ends at 35.
    return ceilSize(QSizeF(3 * side + 2 + 6, side + 6));
}

void PriorityButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the button does nothing, so a press can be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void PriorityButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PriorityButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Palette &palette = paletteOf(*this);
    const int n = PriorityStars::starCount(m_priority, true);
    const qreal side = symbolSide(8);
    const QColor colour = m_priority == Priority::High ? palette.overdue : palette.faint;
    const qreal top = (height() - side) / 2.0;
    for (int i = 0; i < n; ++i)
        Icons::paint(painter, u"star.fill", QRectF(3 + i * (side + 1), top, side, side), colour);
    if (showsFocusRing(this))
        paintFocusRing(painter, QRectF(rect()), palette.accent);
}

QuickAddRow::QuickAddRow(Store &store, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 9, 14, 9);
    column->setSpacing(6);

    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    auto *plus = new SymbolButton(u"plus.circle"_s, &Palette::faint, 13, this);
    plus->makeDecoration();
    m_title = new QLineEdit(this);
    m_title->setFrame(false);
    markFieldFocus(m_title);
    m_title->setPlaceholderText(u"Add something…"_s);
    m_title->setToolTip(u"Type what needs doing and press Return"_s);
    m_title->setAccessibleName(u"New task"_s);
    // Drawn on the row's own background; its text colours still follow the palette.
    QPalette seeThrough = m_title->palette();
    seeThrough.setColor(QPalette::Base, Qt::transparent);
    m_title->setPalette(seeThrough);
    m_priorityButton = new PriorityButton(this);
    m_details = new SymbolButton(u"square.and.pencil"_s, &Palette::muted, 13, this);
    m_details->setToolTip(u"Add with details — the full form opens in the pane (Ctrl+Return)"_s);
    m_details->setAccessibleName(u"New task with details"_s);
    titleLine->addWidget(plus);
    titleLine->addWidget(m_title, 1);
    titleLine->addWidget(m_priorityButton);
    titleLine->addWidget(m_details);
    column->addLayout(titleLine);

    auto *detailLine = new QHBoxLayout;
    detailLine->setSpacing(10);
    m_section = new QComboBox(this);
    m_section->setToolTip(u"Which list this goes on"_s);
    nameChoiceBox(m_section, u"Type"_s);
    m_section->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const Section section : pickerSections)
        m_section->addItem(sectionLabel(section));
    m_who = new QLineEdit(this);
    m_who->setPlaceholderText(u"Who…"_s);
    m_who->setToolTip(u"Who it involves — the person, not who typed it"_s);
    m_who->setAccessibleName(u"Who"_s);
    m_who->setMaximumWidth(160);
    new LimitedText(FieldLimits::source, m_who);
    m_due = new DueDateRow(u"Due"_s, clock, this);
    detailLine->addWidget(m_section);
    detailLine->addWidget(m_who);
    detailLine->addWidget(m_due);
    detailLine->addStretch(1);
    column->addLayout(detailLine);
    const QFont detailFont = systemFont(12);
    for (QWidget *widget :
         {static_cast<QWidget *>(m_section), static_cast<QWidget *>(m_who), static_cast<QWidget *>(m_due)})
        widget->setFont(detailFont);

    connect(m_title, &QLineEdit::returnPressed, this, &QuickAddRow::submit);
    connect(m_priorityButton, &PriorityButton::clicked, this,
            [this] { setPriority(nextPriority(m_priority)); });
    // Only the title, as typed, and the priority go to the form. Nothing is cleared here;
    // formAdded() does that.
    const auto requestForm = [this] {
        Q_EMIT fullFormRequested(QuickAddSeed {m_title->text(), m_priority});
    };
    connect(m_details, &QAbstractButton::clicked, this, requestForm);
    // Live wherever the focus is in the window.
    m_fullForm =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this, requestForm, Qt::WindowShortcut);
    // Qt tells the keypad's Enter from Return, so it needs a shortcut of its own.
    m_fullFormKeypad =
        new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this, requestForm, Qt::WindowShortcut);
}

Priority QuickAddRow::nextPriority(Priority priority)
{
    switch (priority) {
    case Priority::Low:
        return Priority::Medium;
    case Priority::Medium:
        return Priority::High;
    case Priority::High:
        return Priority::Low;
    }
    return Priority::Medium;
}

void QuickAddRow::setPriority(Priority priority)
{
    // Compared before the assignment, so that a reset which finds the priority already at medium
    // emits no signal.
    const bool changed = priority != m_priority;
    m_priority = priority;
    m_priorityButton->setPriority(priority);
    if (changed)
        Q_EMIT priorityChanged(priority);
}

Section QuickAddRow::section() const
{
    // With nothing selected the index is -1, which is taken as 0, the action section.
    const int index = std::clamp(m_section->currentIndex(), 0, 2);
    return pickerSections[index];
}

std::optional<QDate> QuickAddRow::due() const
{
    return m_due->due();
}

void QuickAddRow::submit()
{
    // A title of nothing but spaces ends here, with the row left as it was.
    const QString title = m_title->text().trimmed();
    if (title.isEmpty())
        return;
    // Held to the title limit like every other way in: the service would
    // refuse a longer one, and an add queued offline would be dropped unseen.
    Values values {Graphemes::leading(title, FieldLimits::title), m_priority, section(),
                   m_who->text().trimmed(), m_due->due()};
    // Cleared before the add starts: the coroutine runs at once up to its first wait, so a refusal
    // that came without a wait would restore the values, and a later reset would wipe them.
    show(Values {QString(), Priority::Medium, Section::Action, QString(), std::nullopt});
    spawn(this, add(std::move(values)));
}

QCoro::Task<> QuickAddRow::add(Values values)
{
    // The row may be destroyed during the wait; this tells, before any member is touched again.
    const QPointer self(this);
    Store &store = m_store;
    // Named before the await: g++ 12 mishandles temporaries in an awaited call's arguments.
    std::optional<QString> source;
    if (!values.who.isEmpty())
        source = values.who;
    QList<ItemLink> links;
    const QString localID = LocalID::make();
    // The title is not moved into the call, because both a refusal and the spoken notice need it
    // after the wait.
    auto adding = store.add(values.title, std::nullopt, std::move(source), values.section, values.due,
                            values.priority, std::move(links), localID);
    // The same localID goes out here and with added, so a listener can match the two. The this->
    // picks the signal over the local of the same name.
    Q_EMIT this->adding(localID);
    const bool added = co_await std::move(adding);
    if (!self)
        co_return;
    if (!added) {
        show(values);
        co_return;
    }
    Q_EMIT this->added(localID, values.title, values.section);
    // The field empties as the row appears elsewhere: a reader would hear
    // only the field's last letter go.
    announceText(this, EditingTexts::addedNotice(values.title));
}

// Serves both the reset and the return of refused values. A changed priority is signalled from
// here too, through setPriority.
void QuickAddRow::show(const Values &values)
{
    m_title->setText(values.title);
    setPriority(values.priority);
    m_section->setCurrentIndex(
        int(std::find(std::begin(pickerSections), std::end(pickerSections), values.section) -
            std::begin(pickerSections)));
    m_who->setText(values.who);
    m_due->setDue(values.due);
}

void QuickAddRow::formAdded()
{
    m_title->clear();
    setPriority(Priority::Medium);
}

void QuickAddRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = paletteOf(*this).faint;
    // Sets the opacity to 0.25 times 0.35, or 0.0875, for a faint tint; the title field's
    // transparent base lets it show through.
    fill.setAlphaF(0.25f * 0.35f);
    painter.fillRect(rect(), fill);
}

} // namespace orvella
