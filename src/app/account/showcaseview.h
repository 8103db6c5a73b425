#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QStackedLayout;
class QVariantAnimation;

namespace orvella {

class MotionDriver;

// One of the showcase's round arrow buttons.
class ShowcaseArrow : public QAbstractButton
{
    Q_OBJECT

public:
    ShowcaseArrow(int step, QWidget *parent = nullptr);

    int step() const { return m_step; }
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_step;
};

// One dot under the showcase: filled with the accent while its panel shows.
class ShowcaseDot : public QAbstractButton
{
    Q_OBJECT

public:
    ShowcaseDot(int panel, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_active; }
    // What it is painted with now.
    QColor colour() const;
    QSize sizeHint() const override { return {7, 7}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Checked only as the panel it stands for shows.
    void nextCheckState() override {}

private:
    bool m_active = false;
};

// The outgoing panel of a cross-fade: a picture of it, laid over the
// incoming panel and fading out. A plain painted child rather than an
// opacity effect on live panels, which left stale rows behind when the page
// scrolled mid-fade and cut panels short after a resize.
class ShowcaseFade : public QWidget
{
    Q_OBJECT

public:
    explicit ShowcaseFade(QWidget *parent = nullptr);

    void start(const QPixmap &outgoing);
    void setOpacity(qreal opacity);
    void finish();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_outgoing;
    qreal m_opacity = 0.0;
};

// "What it looks like": three sample panels in one place, shown one at a
// time with arrows and dots. It moves on by itself every few seconds until
// the user moves it by hand, and never while the desktop asks for reduced
// motion; a change of panel cross-fades unless motion is reduced. The stack
// is always as large as its largest panel, so the screen around it never
// jumps.
class ShowcaseView : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds advanceInterval = std::chrono::seconds(8);
    static constexpr std::chrono::milliseconds fadeDuration = std::chrono::milliseconds(600);

    explicit ShowcaseView(MotionDriver &motion, QWidget *parent = nullptr);

    int panel() const { return m_panel; }
    // True once the user has used an arrow or a dot; stops the advance for good.
    bool isPinned() const { return m_pinned; }
    // Whether the automatic advance is waiting for its next step.
    bool isAdvancing() const { return m_advance.isActive(); }
    // Panel i's opacity right now (1 shown, 0 hidden, in between while fading).
    qreal opacityOf(int panel) const;

    // The user's moves: by an arrow's step, or to a dot's panel.
    void stepBy(int by);
    void showPanel(int panel);

    ShowcaseArrow *arrow(int by) const { return by < 0 ? m_previous : m_next; }
    ShowcaseDot *dot(int panel) const { return m_dots.value(panel); }

    // Tests run the clock faster.
    void setTimings(std::chrono::milliseconds advance, std::chrono::milliseconds fade);

Q_SIGNALS:
    void panelChanged(int panel);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPanel(int panel);
    void pin();
    void followMotion();
    void setProgress(qreal progress);
    void endFade();

    QPointer<MotionDriver> m_motion;
    int m_panel = 0;
    bool m_pinned = false;
    QTimer m_advance;
    std::chrono::milliseconds m_fade = fadeDuration;
    QVariantAnimation *m_fadeAnimation = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_stackHolder = nullptr;
    ShowcaseFade *m_fadeOver = nullptr;
    // The fade under way: from the panel leaving to m_panel, done at 1.
    int m_from = 0;
    qreal m_progress = 1.0;
    ShowcaseArrow *m_previous = nullptr;
    ShowcaseArrow *m_next = nullptr;
    QList<ShowcaseDot *> m_dots;
};

} // namespace orvella
