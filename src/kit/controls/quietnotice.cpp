#include "kit/controls/quietnotice.h"

#include "kit/controls/announcer.h"
#include "kit/controls/focusnamenotices.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace orvella {

namespace {

// However busy the program stays, the notice is not held back for more
// bursts than these.
constexpr int longestWait = 20;
// A reader still working through a flood thins out what comes at once
// after it: the notice keeps this much of a pause behind the flood.
constexpr std::chrono::milliseconds pauseAfter {100};

} // namespace

void announceOnceQuiet(QWidget *near, const QString &text)
{
    if (!near)
        return;
    auto *wait = new QTimer(near);
    // First a turn of the event loop in which nothing was told: the flood is
    // out, however fast or slow the machine. Then a pause; anything told in
    // it starts the wait again, so the notice still comes after it.
    wait->setInterval(0);
    const QPointer<QWidget> said(near);
    QObject::connect(wait, &QTimer::timeout, near,
            [wait, said, text, told = FocusNameNotices::told(), waited = 0]() mutable {
                const quint64 now = FocusNameNotices::told();
                if (now != told && ++waited < longestWait) {
                    told = now;
                    wait->setInterval(0);
                    return;
                }
                if (now == told && wait->interval() == 0) {
                    wait->setInterval(pauseAfter);
                    return;
                }
                wait->deleteLater();
                if (said)
                    announceText(said, text);
            });
    wait->start();
}

} // namespace orvella
