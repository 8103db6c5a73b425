#pragma once

#include "platform/notifier.h"

#include <QList>
#include <QStringList>

namespace orvella::testsupport {

// A notifier that keeps what it was asked to show, answers the
// availability question as told, and clicks on the test's word.
class FakeNotifier final : public Notifier
{
    Q_OBJECT

public:
    struct Shown
    {
        QString tag;
        QString title;
        QString body;
        Sound sound;
    };

    bool available = true;
    int availabilityChecks = 0;
    QList<Shown> shown;
    QStringList closed;

    QCoro::Task<bool> isAvailable() override
    {
        ++availabilityChecks;
        co_return available;
    }

    QCoro::Task<bool> show(QString tag, QString title, QString body, Sound sound) override
    {
        shown.append(Shown {std::move(tag), std::move(title), std::move(body), sound});
        co_return available;
    }

    void close(const QString &tag) override { closed.append(tag); }

    // The user opens the notification shown under `tag`.
    void click(const QString &tag) { Q_EMIT opened(tag); }
};

} // namespace orvella::testsupport
