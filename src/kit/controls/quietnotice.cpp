#include "kit/controls/quietnotice.h"

#include "kit/controls/announcer.h"
#include "kit/controls/focusnamenotices.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace orvella {

namespace {

// However busy the program stays, the notice is not held back for more
// turns of the event loop than these.
constexpr int longestWait = 20;

} // namespace

void announceOnceQuiet(QWidget *near, const QString &text)
{
    if (!near)
        return;
    auto *wait = new QTimer(near);
    // Checked on each turn of the event loop: the first turn in which nothing
    // was told has the flood out, however fast or slow the machine is.
    wait->setInterval(0);
    const QPointer<QWidget> said(near);
    QObject::connect(wait, &QTimer::timeout, near,
            [wait, said, text, told = FocusNameNotices::told(), waited = 0]() mutable {
                const quint64 now = FocusNameNotices::told();
                if (now != told && ++waited < longestWait) {
                    told = now;
                    return;
                }
                wait->deleteLater();
                if (said)
                    announceText(said, text);
            });
    wait->start();
}

} // namespace orvella
