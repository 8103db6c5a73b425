#pragma once

#include "model/item.h"

#include <QHash>
#include <QString>

#include <optional>

namespace orvella {

// What the tasks of a briefing's findings were like when the window first
// showed that briefing. A finding's reason is the service's reading of its
// task at the time; once the task has changed ("due yesterday" for a task
// now due tomorrow), the card says the reason came before the change
// rather than state it as if it still held. It outlives the AI pane, so
// going to another tab and back keeps what was seen first.
class BriefedTasks
{
public:
    // Keeps `item` as the briefing found it, unless it was kept already.
    void remember(const QString &briefingId, const Item &item);
    // Whether `item` differs now, in what a reason speaks of, from how
    // the briefing found it; false for a task never seen with it.
    bool changedSince(const QString &briefingId, const Item &item) const;

    // A finding's reason, told as what was said before its task changed.
    static QString beforeTheChange(const QString &reason);

private:
    struct Premise
    {
        std::optional<QDate> due;
        ItemStatus status;
        Priority priority;
        Section section;
        std::optional<QString> source;

        static Premise of(const Item &item);
        friend bool operator==(const Premise &, const Premise &) = default;
    };

    // Only the latest briefing's tasks are kept.
    QString m_briefingId;
    QHash<QString, Premise> m_premises;
};

} // namespace orvella
