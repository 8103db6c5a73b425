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

// A moment without a word told: the flood is out.
constexpr std::chrono::milliseconds quietFor {100};
// However busy the program stays, the notice is not held back longer.
constexpr int longestWait = 20;

} // namespace

void announceOnceQuiet(QWidget *near, const QString &text)
{
    if (!near)
        return;
    auto *wait = new QTimer(near);
    wait->setInterval(quietFor);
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
