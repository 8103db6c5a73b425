#include "app/account/settingsaisaver.h"

#include "api/apiclient.h"
#include "api/apierror.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "platform/spawn.h"

#include <QPointer>

namespace orvella {

struct AiSettingsSaver::Queue
{
    const ClientFactory *clients;
    bool running = false;
    // The latest change of each kind that has not gone out yet.
    std::optional<AiSchedule> schedule;
    std::optional<QString> timezone;
    // What the request of each kind sent last in this run, when the service took it.
    std::optional<AiSchedule> sentSchedule;
    std::optional<QString> sentTimezone;

    // The next request, skipping a wish the service already holds.
    std::optional<AiSettingsChange> next()
    {
        while (schedule || timezone) {
            if (schedule) {
                const AiSchedule wanted = *std::exchange(schedule, std::nullopt);
                if (wanted != sentSchedule)
                    return AiSettingsChange {wanted, std::nullopt};
            } else {
                const QString wanted = *std::exchange(timezone, std::nullopt);
                if (wanted != sentTimezone)
                    return AiSettingsChange {std::nullopt, wanted};
            }
        }
        return std::nullopt;
    }

    void noteSent(const AiSettingsChange &change, bool succeeded)
    {
        // After a failure the service's value is unknown: the next wish goes out whatever it is.
        if (change.schedule)
            sentSchedule = succeeded ? change.schedule : std::nullopt;
        else
            sentTimezone = succeeded ? change.timezone : std::nullopt;
    }
};

namespace {

// How one request ended: taken, refused in the service's words, or failed otherwise.
struct SaveOutcome
{
    bool succeeded = false;
    std::optional<QString> refusal;
};

QCoro::Task<SaveOutcome> send(const ClientFactory *clients, AiSettingsChange change)
{
    try {
        const std::unique_ptr<APIClient> client = co_await clients->make();
        if (change.schedule) {
            const AiSchedule &schedule = *change.schedule;
            // The hour always goes out, as null for no daily schedule; the zone never does.
            co_await client->setAISettings(schedule.hour ? HourChange::set(*schedule.hour)
                                                         : HourChange::clear(),
                                           schedule.briefingEnabled, std::nullopt);
        } else {
            co_await client->setAISettings(HourChange::keep(), std::nullopt, change.timezone);
        }
        co_return SaveOutcome {true, std::nullopt};
    } catch (const APIError &error) {
        qCWarning(lcApp).noquote() << "saving AI settings failed:" << loggedReason(error);
        // The service answered and kept what it held: the tab says why.
        if (error.kind() == APIError::Kind::Server && error.status() >= 400 && error.status() < 500)
            co_return SaveOutcome {false, error.serviceMessage().value_or(error.body())};
    } catch (...) {
        qCWarning(lcApp).noquote() << "saving AI settings failed:" << loggedReason();
    }
    // No token, no network, a failure of the service or an unreadable answer: all one failure to the tab.
    co_return SaveOutcome {};
}

} // namespace

AiSettingsSaver::AiSettingsSaver(const ClientFactory &clients, QObject *parent)
    : QObject(parent)
    , m_queue(std::make_shared<Queue>())
{
    m_queue->clients = &clients;
}

AiSettingsSaver::~AiSettingsSaver() = default;

bool AiSettingsSaver::isSaving() const
{
    return m_queue->running;
}

void AiSettingsSaver::saveSchedule(AiSchedule schedule)
{
    m_queue->schedule = schedule;
    start();
}

void AiSettingsSaver::saveTimeZone(QString timezone)
{
    m_queue->timezone = std::move(timezone);
    start();
}

void AiSettingsSaver::start()
{
    if (m_queue->running)
        return;
    m_queue->running = true;
    // A fresh run sends the user's change whatever was sent before it.
    m_queue->sentSchedule.reset();
    m_queue->sentTimezone.reset();

    auto drain = [](std::shared_ptr<Queue> queue, QPointer<AiSettingsSaver> owner) -> QCoro::Task<> {
        while (const std::optional<AiSettingsChange> change = queue->next()) {
            const SaveOutcome outcome = co_await send(queue->clients, *change);
            queue->noteSent(*change, outcome.succeeded);
            if (owner)
                Q_EMIT owner->saved(outcome.succeeded, outcome.refusal);
        }
        queue->running = false;
        if (owner)
            Q_EMIT owner->idle();
    };
    spawn(this, drain(m_queue, QPointer<AiSettingsSaver>(this)));
}

} // namespace orvella
