#pragma once

// Sends the AI tab's changes to the service one request at a time. Two
// requests in flight together may be applied in either order, and the
// service could end on an older choice than the one the tab shows; so while
// one runs, later changes wait, and only the latest of them is sent, when it
// differs from what was just sent. The sending is not tied to the tab: what
// waits is still sent after the window has closed, and a saver that outlives
// the window keeps the requests of its next opening in the same line.

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace orvella {

class ClientFactory;

// The daily schedule as the tab shows it: the hour (none: no daily schedule)
// and whether the daily briefing is written.
struct AiSchedule
{
    std::optional<int> hour;
    bool briefingEnabled = false;

    friend bool operator==(const AiSchedule &, const AiSchedule &) = default;
};

// What one request changes: the schedule (the hour, null when none, and the
// briefing flag) or the time zone, never both.
struct AiSettingsChange
{
    std::optional<AiSchedule> schedule;
    std::optional<QString> timezone;

    friend bool operator==(const AiSettingsChange &, const AiSettingsChange &) = default;
};

class AiSettingsSaver : public QObject
{
    Q_OBJECT

public:
    // `clients` must outlive every request, the saver's own life or not.
    explicit AiSettingsSaver(const ClientFactory &clients, QObject *parent = nullptr);
    ~AiSettingsSaver() override;

    void saveSchedule(AiSchedule schedule);
    void saveTimeZone(QString timezone);
    bool isSaving() const;

Q_SIGNALS:
    // After each request: whether the service took it, and when it refused
    // the change, its words for why (empty for any other failure).
    void saved(bool succeeded, const std::optional<QString> &refusal);
    // Nothing is in flight or waiting any more.
    void idle();

private:
    struct Queue;
    void start();

    std::shared_ptr<Queue> m_queue;
};

} // namespace orvella
