#include "fakeappearance.h"
#include "kit/marks/aiedgeglow.h"
#include "kit/marks/googlemarkview.h"
#include "kit/marks/intelligencemarkview.h"
#include "kit/marks/markphase.h"
#include "kit/theme/motiondriver.h"
#include "kittesting.h"
#include "manualclock.h"
#include "pooledthreads.h"
#include "testenvironment.h"

#include <QAccessible>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmapCache>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The frame clock's epoch plus `seconds`.
QDateTime at(double seconds)
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(qint64(seconds * 1000));
}

class CountingMark : public IntelligenceMarkView
{
public:
    using IntelligenceMarkView::IntelligenceMarkView;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        IntelligenceMarkView::paintEvent(event);
    }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched)
    {
        watched->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Counts the paint events a panel and every widget in it receive.
class PanelPaints : public QObject
{
public:
    explicit PanelPaints(QWidget &panel)
        : m_panel(&panel)
    {
        qApp->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && widget && (widget == m_panel || m_panel->isAncestorOf(widget)))
            ++paints;
        return false;
    }

private:
    QWidget *m_panel;
};

} // namespace

class TestMarks : public QObject
{
    Q_OBJECT

private:
    FakeAppearance m_appearance;
    ManualClock m_clock;

private slots:
    void init()
    {
        m_appearance.setReduceMotion(false);
        m_clock.set(at(0));
    }

    void ring_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::newRow("start of cycle") << 0.0 << 0.45 << 0.85;
        QTest::newRow("just before 0.3") << 0.2999 << 0.45 << 0.85;
        QTest::newRow("0.3 starts brightening from rest") << 0.3 << 0.45 << 0.85;
        QTest::newRow("half way up") << 0.39 << 0.725 << 1.015;
        QTest::newRow("just before the peak") << 0.48 - 1e-9 << 1.0 << 1.18;
        QTest::newRow("peak at 0.48") << 0.48 << 1.0 << 1.18;
        QTest::newRow("half way down") << 0.59 << 0.825 << 1.09;
        QTest::newRow("settles at 0.7") << 0.7 << 0.65 << 1.0;
        QTest::newRow("holds to the end") << 0.999 << 0.65 << 1.0;
    }

    void ring()
    {
        QFETCH(double, p);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        const MarkPhase::Ring ring = MarkPhase::ring(p);
        QVERIFY(qAbs(ring.opacity - opacity) < 1e-6);
        QVERIFY(qAbs(ring.scale - scale) < 1e-6);
    }

    void spokeHighlight_data()
    {
        QTest::addColumn<double>("p");
        QTest::addColumn<bool>("lit");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::newRow("nothing at the very start") << 0.0 << false << 0.0 << 0.0;
        QTest::newRow("grows from the centre") << 0.045 << true << 0.0 << 0.1;
        QTest::newRow("full length reached at 0.1575") << 0.1575 << true << 0.0 << 0.35;
        QTest::newRow("runs outwards") << 0.3 << true << 0.3 / 0.45 - 0.35 << 0.3 / 0.45;
        QTest::newRow("arrives at the node") << 0.4499 << true << 0.4499 / 0.45 - 0.35 << 0.4499 / 0.45;
        QTest::newRow("gone from 0.45") << 0.45 << false << 0.0 << 0.0;
        QTest::newRow("absent to the end") << 0.99 << false << 0.0 << 0.0;
    }

    void spokeHighlight()
    {
        QFETCH(double, p);
        QFETCH(bool, lit);
        QFETCH(double, from);
        QFETCH(double, to);
        const auto stretch = MarkPhase::spokeHighlight(p);
        QCOMPARE(stretch.has_value(), lit);
        if (!stretch)
            return;
        QVERIFY(qAbs(stretch->from - from) < 1e-9);
        QVERIFY(qAbs(stretch->to - to) < 1e-9);
        QVERIFY(stretch->to - stretch->from <= 0.35 + 1e-9);
    }

    void phaseAndDot_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("delay");
        QTest::addColumn<double>("phase");
        QTest::newRow("epoch") << 0.0 << 0.0 << 0.0;
        QTest::newRow("half a cycle") << 1.4 << 0.0 << 0.5;
        QTest::newRow("a full cycle wraps") << 2.8 << 0.0 << 0.0;
        QTest::newRow("second node starts late") << 0.35 << 0.35 << 0.0;
        QTest::newRow("third node before its start") << 0.0 << 0.7 << 0.75;
        QTest::newRow("a quarter-century on") << 2.8 * 3e8 + 0.7 << 0.0 << 0.25;
    }

    void phaseAndDot()
    {
        QFETCH(double, t);
        QFETCH(double, delay);
        QFETCH(double, phase);
        const double p = MarkPhase::phase(t, delay);
        QVERIFY2(qAbs(p - phase) < 1e-5, qPrintable(QString::number(p)));
        QVERIFY(p >= 0 && p < 1);
    }

    void dotBreathes()
    {
        QVERIFY(qAbs(MarkPhase::dotScale(0) - 1.0) < 1e-9);
        QVERIFY(qAbs(MarkPhase::dotScale(0.8) - 1.06) < 1e-9);
        QVERIFY(qAbs(MarkPhase::dotScale(1.6) - 1.12) < 1e-9);
        QVERIFY(qAbs(MarkPhase::dotScale(3.2) - 1.0) < 1e-9);
        QVERIFY(qAbs(MarkPhase::dotScale(3.2 * 1e8 + 1.6) - 1.12) < 1e-6);
    }

    void frameClockCountsFrom2001()
    {
        MotionDriver driver(m_appearance, m_clock);
        m_clock.set(at(12.345));
        QVERIFY(qAbs(driver.now() - 12.345) < 1e-9);
        QVERIFY(MotionDriver::frameInterval.count() >= 1000 / 30);
    }

    void timerRunsOnlyForAVisibleLivingMark()
    {
        MotionDriver driver(m_appearance, m_clock);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new IntelligenceMarkView(driver, 24, true, Qt::blue);
        layout->addWidget(first);
        QVERIFY(!driver.isTicking()); // not on screen yet

        window.show();
        QVERIFY(first->isAnimating());
        QVERIFY(driver.isTicking());

        first->setAlive(false);
        QVERIFY(!driver.isTicking());
        first->setAlive(true);
        QVERIFY(driver.isTicking());

        window.hide();
        QVERIFY(!driver.isTicking());
        window.show();
        QVERIFY(driver.isTicking());

        m_appearance.setReduceMotion(true);
        QVERIFY(!first->isAnimating());
        QVERIFY(!driver.isTicking());
        m_appearance.setReduceMotion(false);
        QVERIFY(driver.isTicking());

        // One timer for all marks: it stops only when the last one stops.
        auto *second = new IntelligenceMarkView(driver, 16, true, Qt::red);
        layout->addWidget(second);
        QTRY_VERIFY(second->isVisible());
        QCOMPARE(driver.animatingCount(), 2);
        delete first;
        QCOMPARE(driver.animatingCount(), 1);
        QVERIFY(driver.isTicking());
        second->hide();
        QVERIFY(!driver.isTicking());
        second->show();
        QVERIFY(driver.isTicking());
        delete second;
        QCOMPARE(driver.animatingCount(), 0);
        QVERIFY(!driver.isTicking());
    }

    void framesAreCapped()
    {
        MotionDriver driver(m_appearance, m_clock);
        CountingMark mark(driver, 24, true, Qt::blue);
        mark.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mark));
        const int before = mark.paints;
        // At most 30 frames a second: a loop turned late only makes fewer.
        QTest::qWait(300);
        const int frames = mark.paints - before;
        QVERIFY2(frames <= 10, qPrintable(QString::number(frames)));
        QTRY_VERIFY(mark.paints > before);
        // Static marks draw once and are not redrawn.
        mark.setAlive(false);
        QCoreApplication::processEvents();
        const int still = mark.paints;
        QTest::qWait(150);
        QCOMPARE(mark.paints, still);
    }

    void markOutlivesItsDriver()
    {
        auto driver = std::make_unique<MotionDriver>(m_appearance, m_clock);
        IntelligenceMarkView mark(*driver, 24, true, Qt::blue);
        mark.show();
        QVERIFY(driver->isTicking());
        driver.reset();
        QVERIFY(!mark.isAnimating());
        QVERIFY(!paintedImage(mark).isNull());
    }

    // Alpha of the painted mark (48 wide, so u = 2) at a point.
    static int alphaAt(IntelligenceMarkView &mark, QPointF gridPoint)
    {
        return paintedImage(mark).pixelColor((gridPoint * 2).toPoint()).alpha();
    }

    void staticAndAnimatedDrawing()
    {
        MotionDriver driver(m_appearance, m_clock);
        const QPointF spoke(12, 12 - 7.6 * 0.45); // on the first spoke, 0.45 of the way out
        const QPointF halfwayUp(12, 12 - 7.6 * 0.5); // the middle of the first spoke
        const QPointF besideDot(12 + 3.6, 12); // just outside the centre dot, off every spoke
        const QPointF ringTop(12, 4.4 - 2.1); // the top of the first ring

        IntelligenceMarkView dead(driver, 48, false, Qt::black);
        QVERIFY(qAbs(alphaAt(dead, halfwayUp) - 140) <= 12); // spokes at 0.55
        QCOMPARE(alphaAt(dead, ringTop), 255); // rings at full strength
        QCOMPARE(alphaAt(dead, besideDot), 0); // no glow
        QCOMPARE(alphaAt(dead, QPointF(12, 12)), 255);

        // Reduce Motion: the static mark, but alive it keeps its glow.
        m_appearance.setReduceMotion(true);
        IntelligenceMarkView still(driver, 48, true, Qt::black);
        QCOMPARE(alphaAt(still, ringTop), 255);
        QVERIFY(alphaAt(still, besideDot) > 20);
        m_appearance.setReduceMotion(false);

        IntelligenceMarkView alive(driver, 48, true, Qt::black);
        QVERIFY(alphaAt(alive, besideDot) > 20);
        m_clock.set(at(0)); // first ring at rest: opacity 0.45, scale 0.85
        QVERIFY(qAbs(alphaAt(alive, ringTop) - 115) <= 15);
        m_clock.set(at(1.4)); // phase 0.5: the pulse has passed
        const int unlit = alphaAt(alive, spoke);
        m_clock.set(at(0.7)); // phase 0.25: lit from 0.21 to 0.56 of the spoke
        const int lit = alphaAt(alive, spoke);
        m_clock.set(at(0.2 + 2.8 * 1000)); // phase ~0.07: lit only near the centre
        const int early = alphaAt(alive, spoke);
        QVERIFY2(lit - unlit > 60 && qAbs(early - unlit) < 15,
                 qPrintable(u"%1 %2 %3"_s.arg(unlit).arg(lit).arg(early)));
    }

    void glowBreathesOnlyOnScreen()
    {
        MotionDriver driver(m_appearance, m_clock);
        QWidget panel;
        panel.resize(240, 140);
        auto *button = new QPushButton(u"Under the glow"_s, &panel);
        button->setGeometry(10, 10, 150, 40);
        auto *glow = new AIEdgeGlow(driver, Qt::blue, 12, &panel);
        QVERIFY(!glow->isBreathing());
        QCOMPARE(glow->glowOpacity(), AIEdgeGlow::restingOpacity);

        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(glow->geometry(), panel.rect());
        QVERIFY(glow->isBreathing());
        QTRY_VERIFY(glow->glowOpacity() > AIEdgeGlow::restingOpacity + 0.01);

        // Clicks reach the panel's own controls.
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(panel.childAt(20, 20), button);

        panel.hide();
        QVERIFY(!glow->isBreathing());
        QCOMPARE(glow->glowOpacity(), AIEdgeGlow::restingOpacity);

        m_appearance.setReduceMotion(true);
        panel.show();
        QVERIFY(!glow->isBreathing());
        QCOMPARE(glow->glowOpacity(), AIEdgeGlow::restingOpacity);
        m_appearance.setReduceMotion(false);
        QVERIFY(glow->isBreathing());
    }

    // A breath is 5.6 s: up from rest to full in half of it, and back.
    void glowBreathesOverItsCycle()
    {
        QCOMPARE(AIEdgeGlow::opacityAt(0), AIEdgeGlow::restingOpacity);
        QCOMPARE(AIEdgeGlow::opacityAt(AIEdgeGlow::halfBreathMs), 1.0);
        QVERIFY(qAbs(AIEdgeGlow::opacityAt(2 * AIEdgeGlow::halfBreathMs) - AIEdgeGlow::restingOpacity) < 1e-9);
        QVERIFY(qAbs(AIEdgeGlow::opacityAt(7 * AIEdgeGlow::halfBreathMs) - 1.0) < 1e-9);
        // Rising, then falling, through the same values.
        qreal previous = AIEdgeGlow::restingOpacity;
        for (int ms = 100; ms <= AIEdgeGlow::halfBreathMs; ms += 100) {
            const qreal rising = AIEdgeGlow::opacityAt(ms);
            QVERIFY2(rising > previous, qPrintable(u"%1 ms"_s.arg(ms)));
            QVERIFY(qAbs(AIEdgeGlow::opacityAt(2 * AIEdgeGlow::halfBreathMs - ms) - rising) < 1e-9);
            previous = rising;
        }
    }

    // The breath is drawn in equal steps of opacity, one frame each: 24 a
    // breath, none closer together than a tenth of a second, each close to
    // the smooth curve, so the pane under the glow is repainted a few times a
    // second at most and never for a change nobody sees.
    void glowBreathesInFewEqualSteps()
    {
        constexpr int steps = AIEdgeGlow::stepsPerHalfBreath;
        const qreal step = (1.0 - AIEdgeGlow::restingOpacity) / steps;
        constexpr qint64 breath = 2 * AIEdgeGlow::halfBreathMs;
        for (const qint64 start : {qint64(0), qint64(1), breath / 4, breath / 2 - 1, 5 * breath + 7}) {
            int frames = 0;
            qint64 at = start;
            qint64 closest = breath;
            qreal shown = AIEdgeGlow::steppedOpacityAt(at);
            while (at < start + breath) {
                const qint64 next = AIEdgeGlow::nextStepAt(at);
                QVERIFY2(next > at, qPrintable(u"%1 ms"_s.arg(at)));
                // Nothing moves before the frame, and the frame moves one step.
                QCOMPARE(AIEdgeGlow::steppedOpacityAt(next - 1), shown);
                const qreal drawn = AIEdgeGlow::steppedOpacityAt(next);
                QVERIFY2(qAbs(qAbs(drawn - shown) - step) < 1e-9, qPrintable(u"%1 ms"_s.arg(next)));
                QVERIFY(qAbs(drawn - AIEdgeGlow::opacityAt(next)) <= step / 2 + 1e-9);
                if (next < start + breath) {
                    ++frames;
                    // From one step to the next; the wait from an arbitrary start may be shorter.
                    if (at != start)
                        closest = std::min(closest, next - at);
                }
                shown = drawn;
                at = next;
            }
            QVERIFY2(qAbs(frames - 2 * steps) <= 1, qPrintable(u"%1 frames from %2 ms"_s.arg(frames).arg(start)));
            QVERIFY2(closest >= 100, qPrintable(u"%1 ms apart from %2 ms"_s.arg(closest).arg(start)));
        }
        QCOMPARE(AIEdgeGlow::steppedOpacityAt(0), AIEdgeGlow::restingOpacity);
        QCOMPARE(AIEdgeGlow::steppedOpacityAt(AIEdgeGlow::halfBreathMs), 1.0);
    }

    // Breathing draws the band along the edge once per step, over what lies
    // under it as it was last painted: the panel's content, in the middle
    // or under the band, is never repainted for it.
    void glowRepaintsOnlyItsEdgeOncePerStep()
    {
        MotionDriver driver(m_appearance, m_clock);
        QWidget panel;
        panel.resize(400, 300);
        auto *middle = new QWidget(&panel);
        middle->setGeometry(100, 100, 200, 100);
        auto *edge = new QWidget(&panel);
        edge->setGeometry(0, 0, 400, 30);
        auto *glow = new AIEdgeGlow(driver, Qt::blue, 12, &panel);
        PaintCounter middlePaints(middle), edgePaints(edge), glowPaints(glow);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(glow->isBreathing());
        QVERIFY(!glow->glowRegion().contains(middle->geometry()));
        QVERIFY(glow->glowRegion().contains(QPoint(200, 1)));
        QTest::qWait(50);
        middlePaints.paints = edgePaints.paints = glowPaints.paints = 0;
        const qreal before = glow->glowOpacity();
        const int framesBefore = glow->framesOverKeptBackdrop();

        QTest::qWait(1500);
        const qreal after = glow->glowOpacity();
        const int stepsTaken =
            qRound((after - before) / (1.0 - AIEdgeGlow::restingOpacity) * AIEdgeGlow::stepsPerHalfBreath);
        QVERIFY2(stepsTaken >= 3, qPrintable(u"%1 to %2"_s.arg(before).arg(after)));
        // At most one frame a step (a late frame may take two at once), with
        // one to spare for a step taken as the wait ended.
        const int frames = glowPaints.paints + glow->framesOverKeptBackdrop() - framesBefore;
        QVERIFY2(frames > 0 && frames <= stepsTaken + 1,
                 qPrintable(u"%1 frames for %2 steps"_s.arg(frames).arg(stepsTaken)));
        QCOMPARE(glowPaints.paints, 0);
        QCOMPARE(edgePaints.paints, 0);
        QCOMPARE(middlePaints.paints, 0);
    }

    // A breath's frame is drawn on the GUI thread alone: over a pane's
    // height the painter would hand the band's fills to Qt's pooled threads,
    // waking every one of them a few times a second for as long as the pane
    // stays open.
    void glowBreathesOnTheGuiThreadAlone()
    {
        MotionDriver driver(m_appearance, m_clock);
        QWidget panel;
        panel.resize(420, 560);
        panel.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&panel);
        for (int line = 0; line < 12; ++line) {
            auto *label = new QLabel(u"A line of the pane under the glow, wide enough to reach its edge"_s);
            label->setAutoFillBackground(true);
            layout->addWidget(label);
        }
        auto *glow = new AIEdgeGlow(driver, Qt::blue, 10, &panel);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(glow->isBreathing());
        // The first paint draws everything; the breath's frames come after it.
        QTRY_VERIFY(glow->glowOpacity() > AIEdgeGlow::restingOpacity);
        PaintCounter glowPaints(glow);
        const int framesBefore = glow->framesOverKeptBackdrop();
        const auto frames = [&] { return glowPaints.paints + glow->framesOverKeptBackdrop() - framesBefore; };
        const PooledThreadWakeups pooled;
        const qreal from = glow->glowOpacity();
        const qreal step = (1.0 - AIEdgeGlow::restingOpacity) / AIEdgeGlow::stepsPerHalfBreath;
        QTRY_VERIFY(qAbs(glow->glowOpacity() - from) > 2.5 * step && frames() >= 3);
        const qint64 woken = pooled.count();
        QVERIFY2(woken == 0, qPrintable(u"pooled threads switched %1 times over %2 frames"_s.arg(woken).arg(frames())));
    }

    // A breath's frame draws the glow again over what lies under its band as
    // it was last painted: nothing of the panel is painted for it, and the
    // window shows what a paint of all of it would show, also after
    // something under the band has changed.
    void glowBreathesOverWhatLiesUnderItAsItWas()
    {
        MotionDriver driver(m_appearance, m_clock);
        QWidget panel;
        panel.resize(420, 560);
        panel.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&panel);
        QList<QWidget *> rows;
        for (int row = 0; row < 8; ++row) {
            auto *shade = new QWidget;
            shade->setAutoFillBackground(true);
            QPalette colours = shade->palette();
            colours.setColor(QPalette::Window, QColor::fromHsv(row * 40, 120, 230));
            shade->setPalette(colours);
            layout->addWidget(shade);
            rows.append(shade);
        }
        auto *glow = new AIEdgeGlow(driver, Qt::blue, 10, &panel);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTRY_VERIFY(glow->glowOpacity() > AIEdgeGlow::restingOpacity);
        QVERIFY(glow->glowRegion().intersects(rows.first()->geometry()));
        const qreal step = (1.0 - AIEdgeGlow::restingOpacity) / AIEdgeGlow::stepsPerHalfBreath;

        // The band's pixels that differ from a paint of everything, now.
        const auto unlikePainted = [&] {
            const QImage shown = static_cast<QImage *>(panel.backingStore()->paintDevice())
                                     ->convertToFormat(QImage::Format_RGB32);
            const QImage painted = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
            int unlike = 0;
            for (const QRect &part : glow->glowRegion()) {
                for (int y = part.top(); y <= part.bottom(); ++y) {
                    for (int x = part.left(); x <= part.right(); ++x) {
                        const QRgb a = shown.pixel(x, y);
                        const QRgb b = painted.pixel(x, y);
                        if (qAbs(qRed(a) - qRed(b)) > 2 || qAbs(qGreen(a) - qGreen(b)) > 2
                            || qAbs(qBlue(a) - qBlue(b)) > 2)
                            ++unlike;
                    }
                }
            }
            return unlike;
        };

        for (const bool changedUnder : {false, true}) {
            if (changedUnder) {
                PaintCounter rowPaints(rows.first());
                QPalette colours = rows.first()->palette();
                colours.setColor(QPalette::Window, Qt::darkRed);
                rows.first()->setPalette(colours);
                QTRY_VERIFY(rowPaints.paints > 0);
            }
            PanelPaints paints(panel);
            const qreal from = glow->glowOpacity();
            QTRY_VERIFY(qAbs(glow->glowOpacity() - from) > 2.5 * step);
            QVERIFY2(paints.paints == 0,
                     qPrintable(u"%1 paints of the panel's widgets over three steps"_s.arg(paints.paints)));
            const int unlike = unlikePainted();
            QVERIFY2(unlike == 0, qPrintable(u"%1 pixels of the band unlike a paint of all"_s.arg(unlike)));
        }

        // The breath comes back to the steps it took: each is copied as it
        // was drawn, and shows what a paint of all would, also once what
        // lies under the band changed after the steps were drawn.
        for (const bool changedUnder : {false, true}) {
            if (changedUnder) {
                PaintCounter rowPaints(rows.first());
                QPalette colours = rows.first()->palette();
                colours.setColor(QPalette::Window, Qt::darkGreen);
                rows.first()->setPalette(colours);
                QTRY_VERIFY(rowPaints.paints > 0);
            }
            PanelPaints paints(panel);
            const int copied = glow->framesCopiedAsDrawn();
            QTRY_VERIFY(glow->framesCopiedAsDrawn() >= copied + 2);
            QCOMPARE(paints.paints, 0);
            const int unlike = unlikePainted();
            QVERIFY2(unlike == 0, qPrintable(u"%1 pixels of the band unlike a paint of all"_s.arg(unlike)));
        }
    }

    // A minimised window keeps its widgets "visible", but shows none of them:
    // the marks' shared timer stops with it and runs again when it returns.
    void markRestsWhileItsWindowIsMinimised()
    {
        MotionDriver driver(m_appearance, m_clock);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *mark = new CountingMark(driver, 24, true, Qt::blue);
        layout->addWidget(mark);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(driver.isTicking());
        window.showMinimized();
        QTRY_VERIFY(!driver.isTicking());
        QVERIFY(!mark->isAnimating());
        mark->paints = 0;
        QTest::qWait(200);
        QCOMPARE(mark->paints, 0);
        window.showNormal();
        QTRY_VERIFY(driver.isTicking());
        QVERIFY(mark->isAnimating());
    }

    // A minimised window keeps its widgets "visible", but shows none of them.
    void glowRestsWhileItsWindowIsMinimised()
    {
        MotionDriver driver(m_appearance, m_clock);
        QWidget panel;
        panel.resize(200, 120);
        auto *glow = new AIEdgeGlow(driver, Qt::blue, 12, &panel);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(glow->isBreathing());
        panel.showMinimized();
        QTRY_VERIFY(!glow->isBreathing());
        panel.showNormal();
        QTRY_VERIFY(glow->isBreathing());
    }

    void glowIsRenderedOncePerSize()
    {
        // Another test's glow of this size and colour would be kept.
        QPixmapCache::clear();
        MotionDriver driver(m_appearance, m_clock);
        QWidget panel;
        panel.resize(200, 120);
        auto *glow = new AIEdgeGlow(driver, Qt::magenta, 10, &panel);
        (void)panel.grab();
        (void)panel.grab();
        (void)panel.grab();
        QCOMPARE(glow->renderCount(), 1);
        panel.resize(260, 120);
        (void)panel.grab();
        (void)panel.grab();
        QCOMPARE(glow->size(), QSize(260, 120));
        QCOMPARE(glow->renderCount(), 2);
        glow->setColor(Qt::cyan);
        (void)panel.grab();
        QCOMPARE(glow->renderCount(), 3);

        // A panel made again at a size and in a colour drawn before takes the kept glow.
        QWidget again;
        again.resize(260, 120);
        auto *kept = new AIEdgeGlow(driver, Qt::magenta, 10, &again);
        (void)again.grab();
        QCOMPARE(kept->renderCount(), 0);
        QCOMPARE(kept->glowRegion(), glow->glowRegion());

        // Strongest at the edge, fading towards the middle.
        const QImage image = paintedImage(*glow);
        const int edge = image.pixelColor(130, 1).alpha();
        const int inside = image.pixelColor(130, 30).alpha();
        const int middle = image.pixelColor(130, 60).alpha();
        QVERIFY2(edge > inside && inside > middle,
                 qPrintable(u"%1 %2 %3"_s.arg(edge).arg(inside).arg(middle)));
    }

    // Content the panel gains after the glow, through its layout or directly,
    // lies under the glow, not over it.
    void glowStaysAboveLaterContent()
    {
        MotionDriver driver(m_appearance, m_clock);
        QWidget panel;
        panel.resize(200, 120);
        auto *layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *glow = new AIEdgeGlow(driver, Qt::red, 12, &panel);
        auto *cover = new QWidget;
        cover->setAutoFillBackground(true);
        QPalette blue;
        blue.setColor(QPalette::Window, Qt::blue);
        cover->setPalette(blue);
        layout->addWidget(cover);
        auto *late = new QWidget(&panel);
        late->setGeometry(panel.rect());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.children().last(), glow);
        QCOMPARE(cover->geometry(), panel.rect());
        // At the edge the glow's red shows over the blue cover.
        const QColor edge = panel.grab().toImage().pixelColor(100, 1);
        QVERIFY2(edge.red() > 20 && edge.blue() < 250, qPrintable(edge.name()));
        QCOMPARE(panel.grab().toImage().pixelColor(100, 60), QColor(Qt::blue));
    }

    // Both marks are decoration: assistive technology passes over them.
    void marksAreHiddenFromAccessibility()
    {
        MotionDriver driver(m_appearance, m_clock);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *mark = new IntelligenceMarkView(driver, 24, true, Qt::blue);
        auto *google = new GoogleMarkView;
        auto *button = new QPushButton(u"Sign in"_s);
        layout->addWidget(mark);
        layout->addWidget(google);
        layout->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (QWidget *decoration : {static_cast<QWidget *>(mark), static_cast<QWidget *>(google)}) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(decoration);
            QVERIFY(face);
            QVERIFY(face->state().invisible);
            QVERIFY(face->text(QAccessible::Name).isEmpty());
        }
        QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(button);
        QVERIFY(!plain->state().invisible);
        QCOMPARE(plain->text(QAccessible::Name), u"Sign in"_s);
    }

    void googleMark()
    {
        const auto &shapes = GoogleMarkView::shapes();
        QCOMPARE(shapes.size(), std::size_t(4));
        for (const auto &shape : shapes) {
            const QRectF one = GoogleMarkView::path(shape.points, 1).boundingRect();
            const QRectF two = GoogleMarkView::path(shape.points, 2).boundingRect();
            QCOMPARE(two.topLeft(), one.topLeft() * 2);
            QCOMPARE(two.size(), one.size() * 2);
        }
        QVERIFY(GoogleMarkView::path({}, 1).isEmpty());

        GoogleMarkView mark;
        QCOMPARE(mark.size(), QSize(18, 18));
        const QImage image = paintedImage(mark);
        QVERIFY(closeColours(image.pixelColor(16, 9), shapes[0].colour)); // blue bar
        QVERIFY(closeColours(image.pixelColor(9, 17), shapes[1].colour)); // green foot
        QVERIFY(closeColours(image.pixelColor(2, 9), shapes[2].colour)); // yellow side
        QVERIFY(closeColours(image.pixelColor(9, 1), shapes[3].colour)); // red top
        QCOMPARE(image.pixelColor(17, 1).alpha(), 0);
    }
};

ORVELLA_TEST_MAIN(TestMarks)
#include "tst_marks.moc"
