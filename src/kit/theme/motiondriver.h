#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <chrono>

class QWidget;

namespace orvella {

class Appearance;
class Clock;

// What the kit's animated views share: the desktop's Reduce Motion switch,
// the clock their frames are timed by, and one frame timer for all animated
// marks. The timer runs only while at least one mark asks for frames, and at
// most 30 times a second. Made once by the application and handed to every
// animated view.
class MotionDriver : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds frameInterval {34};

    MotionDriver(const Appearance &appearance, const Clock &clock, QObject *parent = nullptr);
    ~MotionDriver() override;

    bool reduceMotion() const;
    // Seconds since 2001-01-01 00:00:00 UTC, the epoch the marks' phases count from.
    double now() const;

    // A view asks for frames (or stops asking); each frame repaints it.
    void setAnimating(QWidget *view, bool animating);
    bool isTicking() const { return m_timer.isActive(); }
    int animatingCount() const { return int(m_views.size()); }

Q_SIGNALS:
    void reduceMotionChanged(bool reduce);

private:
    void tick();

    const Appearance &m_appearance;
    const Clock &m_clock;
    QTimer m_timer;
    QSet<QWidget *> m_views;
};

} // namespace orvella
