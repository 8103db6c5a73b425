#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace orvella {

// Stops every text caret blinking once the user has left the keyboard and
// the pointer alone for a while, the caret left shown, as the desktop's own
// toolkit does after ten seconds; the next key or click sets it blinking
// again. A caret blinking for ever wakes the program twice a second for
// nobody, on a desktop where the program is left open all day.
class CaretRest : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultRest = std::chrono::seconds(10);

    // Watches every event of the application from now on; once is enough:
    // a later call, whatever its `rest`, leaves the first watcher as it is.
    static void watch(QObject *application, std::chrono::milliseconds rest = defaultRest);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CaretRest(QObject *parent, std::chrono::milliseconds rest);
    void rest();
    void wake();

    QTimer m_rest;
    // The desktop's own blink, while the caret rests; 0 while it blinks.
    int m_restingFlashTime = 0;
};

} // namespace orvella
