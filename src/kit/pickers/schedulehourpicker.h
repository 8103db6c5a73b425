#pragma once

#include <QWidget>

#include <optional>

class QComboBox;

namespace orvella {

// Picks the hour of the daily briefing, or no daily schedule at all.
class ScheduleHourPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int entryCount = 25;

    explicit ScheduleHourPicker(const QString &label, QWidget *parent = nullptr);

    std::optional<int> hour() const { return m_hour; }
    void setHour(std::optional<int> hour);
    // Selects no entry, for an hour nobody has told us yet: "No daily
    // schedule" would say there is none. The next setHour shows its hour.
    void showNoHour();

Q_SIGNALS:
    void hourChanged(std::optional<int> hour);

private:
    QComboBox *m_box;
    std::optional<int> m_hour;
    bool m_shown = true;
};

} // namespace orvella
