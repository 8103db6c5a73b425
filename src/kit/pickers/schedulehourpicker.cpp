/*
 * Offers a combo box whose entry 0 means no schedule and whose entries 1 to 24 carry the hours 0
 * to 23 as item data. A user's choice and a caller's value both go through setHour, which stores
 * the hour, moves the box with its signals blocked and reports only a real change.
 */
#include "kit/pickers/schedulehourpicker.h"

#include "kit/controls/comboaccess.h"
#include "kit/pickers/scheduleformat.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace orvella {

ScheduleHourPicker::ScheduleHourPicker(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_box(new QComboBox(this))
{
    auto *title = new QLabel(this);
    title->setTextFormat(Qt::PlainText);
    title->setText(label);
    title->setBuddy(m_box);
    nameChoiceBox(m_box, label);

    // Carries no item data: the invalid QVariant is what the slot below reads as no schedule.
    m_box->addItem(u"No daily schedule"_s);
    for (int hour = 0; hour < 24; ++hour)
        m_box->addItem(ScheduleFormat::hourLabel(hour), hour);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title);
    row->addWidget(m_box, 1);

    connect(m_box, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QVariant entry = m_box->itemData(index);
        setHour(entry.isValid() ? std::optional(entry.toInt()) : std::nullopt);
    });
}

void ScheduleHourPicker::setHour(std::optional<int> hour)
{
    // After showNoHour the same hour must pass: with 7 held, setHour(7) selects entry 8 again but
    // emits nothing.
    if (hour == m_hour && m_shown)
        return;
    const bool changed = hour != m_hour;
    m_hour = hour;
    m_shown = true;
    {
        // Unblocked, an hour such as 30 would set index -1, and the slot would then replace it
        // with no hour.
        const QSignalBlocker quiet(m_box);
        // An hour outside the day selects no entry.
        m_box->setCurrentIndex(!hour ? 0 : (*hour >= 0 && *hour < 24 ? *hour + 1 : -1));
    }
    if (changed)
        Q_EMIT hourChanged(hour);
}

void ScheduleHourPicker::showNoHour()
{
    m_shown = false;
    const QSignalBlocker quiet(m_box);
    m_box->setCurrentIndex(-1);
}

} // namespace orvella
