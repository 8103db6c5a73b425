/*
 * Keeps a checkbox and a date picker in step with one optional day. User edits to either control
 * go through setDue, which stores the day, redraws both controls through display and then emits
 * dueChanged. Calls from code take the same path, so listeners hear of those changes too.
 */
#include "kit/pickers/duedaterow.h"

#include "kit/pickers/duedateedit.h"
#include "platform/clock.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace orvella {

DueDateRow::DueDateRow(const QString &label, const Clock &clock, QWidget *parent)
    : DueDateRow(label, Caption::Shown, clock, parent)
{
}

DueDateRow::DueDateRow(const QString &label, Caption caption, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_switch(new QCheckBox(this))
    , m_picker(new DueDateEdit(this))
{
    m_switch->setAccessibleName(label);
    m_picker->setAccessibleName(label + u" value"_s);
    QSizePolicy keepPlace = m_picker->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_picker->setSizePolicy(keepPlace);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (caption == Caption::Shown) {
        auto *shown = new QLabel(this);
        shown->setTextFormat(Qt::PlainText);
        shown->setText(label);
        row->addWidget(shown);
        row->addStretch();
    }
    row->addWidget(m_switch);
    row->addWidget(m_picker);
    // With no caption, the stretch comes last and keeps the controls at the leading edge.
    if (caption == Caption::NameOnly)
        row->addStretch();

    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        // Turning it on always starts from today, not from a day picked before.
        setDue(on ? std::optional(today()) : std::nullopt);
    });
    connect(m_picker, &QDateEdit::dateChanged, this, [this](QDate date) { setDue(date); });
    // Called directly because setDue(nullopt) would match the initial m_due and return early.
    display(std::nullopt);
}

QDate DueDateRow::today() const
{
    return m_clock.now().toLocalTime().date();
}

void DueDateRow::setDue(std::optional<QDate> due)
{
    // An invalid date counts as no due day.
    if (due && !due->isValid())
        due.reset();
    if (due == m_due)
        return;
    // Stored before the signal, so a listener calling due() reads the new day.
    m_due = due;
    display(due);
    Q_EMIT dueChanged(due);
}

void DueDateRow::display(std::optional<QDate> due)
{
    // Unblocked, clearing a day other than today would make setDate(today) emit dateChanged, and
    // setDue would switch the row back on.
    const QSignalBlocker switchQuiet(m_switch);
    const QSignalBlocker pickerQuiet(m_picker);
    m_switch->setChecked(due.has_value());
    m_picker->setDate(due.value_or(today()));
    // Hidden, the picker takes no clicks and is not announced, but keeps its room.
    m_picker->setVisible(due.has_value());
}

} // namespace orvella
