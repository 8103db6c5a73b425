#include "app/account/showcaseview.h"

#include "app/account/showcasepanels.h"
#include "app/account/showcasesamples.h"
#include "kit/controls/announcer.h"
#include "kit/theme/formstyle.h"
#include "kit/drawing/drawing.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/motiondriver.h"
#include "kit/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace orvella {

ShowcaseArrow::ShowcaseArrow(int step, QWidget *parent)
    : QAbstractButton(parent)
    , m_step(step)
{
    setAccessibleName(Showcase::arrowLabel(step));
    // Only a symbol: the name shows on hover too.
    setToolTip(plainToolTip(Showcase::arrowLabel(step)));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void ShowcaseArrow::paintEvent(QPaintEvent *)
{
    const Palette &palette = paletteOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The accent in full: at half strength the ring hardly stood out from the page.
    const bool ring = showsFocusRing(this);
    painter.setPen(QPen(palette.accent, ring ? 2 : 1));
    painter.setBrush(palette.surface);
    const qreal inset = ring ? 1 : 0.5;
    painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));

    // The chevron: about as tall as an 11-point symbol, pointing the step's way.
    const QPointF centre = QRectF(rect()).center();
    const qreal half = 3.5;
    const qreal tip = m_step < 0 ? -2.0 : 2.0;
    QPainterPath chevron;
    chevron.moveTo(centre + QPointF(-tip, -half));
    chevron.lineTo(centre + QPointF(tip, 0));
    chevron.lineTo(centre + QPointF(-tip, half));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.accent, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

ShowcaseDot::ShowcaseDot(int panel, QWidget *parent)
    : QAbstractButton(parent)
{
    setAccessibleName(Showcase::dotLabel(panel));
    setToolTip(Showcase::dotLabel(panel));
    // Checkable so a screen reader hears which panel shows.
    setCheckable(true);
    // Too small to ring; the arrows beside them step through the panels from the keyboard.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void ShowcaseDot::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    setChecked(active);
    update();
}

QColor ShowcaseDot::colour() const
{
    const Palette &palette = paletteOf(*this);
    // The dots are buttons: an idle one still stands out from the page.
    return m_active ? palette.accent : controlEdge(palette);
}

void ShowcaseDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour());
    painter.drawEllipse(QRectF(rect()));
}

ShowcaseFade::ShowcaseFade(QWidget *parent)
    : QWidget(parent)
{
    // A picture only: clicks and the layout checks see the live panel under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ShowcaseFade::start(const QPixmap &outgoing)
{
    m_outgoing = outgoing;
    m_opacity = 1.0;
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    raise();
    show();
    update();
}

void ShowcaseFade::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void ShowcaseFade::finish()
{
    hide();
    m_outgoing = QPixmap();
    m_opacity = 0.0;
}

void ShowcaseFade::paintEvent(QPaintEvent *)
{
    if (m_outgoing.isNull() || m_opacity <= 0.0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(0, 0, m_outgoing);
}

ShowcaseView::ShowcaseView(MotionDriver &motion, QWidget *parent)
    : QWidget(parent)
    , m_motion(&motion)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    column->addSpacing(12);
    QFont captionFont = systemFont(11, QFont::DemiBold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    auto *eyebrow = new ToneLabel(u"WHAT IT LOOKS LIKE"_s, captionFont, &Palette::faint, this);
    eyebrow->setReadable(true);
    column->addWidget(eyebrow);

    auto *carousel = new QHBoxLayout;
    carousel->setSpacing(8);
    m_previous = new ShowcaseArrow(-1, this);
    m_next = new ShowcaseArrow(+1, this);

    m_stackHolder = new QWidget(this);
    m_stack = new QStackedLayout(m_stackHolder);
    const QList<QWidget *> panels {ShowcasePanels::list(m_stackHolder), ShowcasePanels::review(m_stackHolder),
                                   ShowcasePanels::rules(m_stackHolder)};
    // A stacked layout measures every panel, shown or not, so the stack keeps
    // the size of the largest.
    for (QWidget *panel : panels)
        m_stack->addWidget(panel);
    m_stack->setCurrentIndex(m_panel);
    m_fadeOver = new ShowcaseFade(m_stackHolder);
    // A resize mid-fade would stretch the outgoing picture: the fade ends there.
    m_stackHolder->installEventFilter(this);

    carousel->addWidget(m_previous, 0, Qt::AlignVCenter);
    carousel->addWidget(m_stackHolder, 1);
    carousel->addWidget(m_next, 0, Qt::AlignVCenter);
    column->addLayout(carousel);

    auto *dots = new QHBoxLayout;
    dots->setSpacing(6);
    dots->addStretch(1);
    for (int i = 0; i < Showcase::panelCount; ++i) {
        auto *dot = new ShowcaseDot(i, this);
        connect(dot, &ShowcaseDot::clicked, this, [this, i] { showPanel(i); });
        m_dots.append(dot);
        dots->addWidget(dot, 0, Qt::AlignVCenter);
    }
    dots->addStretch(1);
    column->addLayout(dots);

    connect(m_previous, &ShowcaseArrow::clicked, this, [this] { stepBy(-1); });
    connect(m_next, &ShowcaseArrow::clicked, this, [this] { stepBy(+1); });

    m_fadeAnimation = new QVariantAnimation(this);
    m_fadeAnimation->setStartValue(0.0);
    m_fadeAnimation->setEndValue(1.0);
    m_fadeAnimation->setEasingCurve(QEasingCurve::InOutQuad);

    m_advance.setInterval(advanceInterval);
    // The advance itself asks for no motion: the stack fades as for any change.
    connect(&m_advance, &QTimer::timeout, this, [this] {
        if (!m_pinned)
            setPanel(Showcase::step(m_panel, 1));
    });
    connect(&motion, &MotionDriver::reduceMotionChanged, this, &ShowcaseView::followMotion);

    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setProgress(value.toReal()); });
    connect(m_fadeAnimation, &QVariantAnimation::finished, this, &ShowcaseView::endFade);

    m_dots.at(m_panel)->setActive(true);
}

qreal ShowcaseView::opacityOf(int panel) const
{
    if (panel == m_panel)
        return m_progress;
    return panel == m_from ? 1.0 - m_progress : 0.0;
}

void ShowcaseView::stepBy(int by)
{
    setPanel(Showcase::step(m_panel, by));
    pin();
    // The keyboard stays on the arrow; the panels hold nothing it reaches.
    announceText(arrow(by), Showcase::panelNotice(m_panel));
}

void ShowcaseView::showPanel(int panel)
{
    setPanel(Showcase::step(panel, 0));
    pin();
    announceText(dot(m_panel), Showcase::panelNotice(m_panel));
}

void ShowcaseView::setTimings(std::chrono::milliseconds advance, std::chrono::milliseconds fade)
{
    m_advance.setInterval(advance);
    m_fade = fade;
}

void ShowcaseView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followMotion();
}

void ShowcaseView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_advance.stop();
}

void ShowcaseView::setPanel(int panel)
{
    if (panel == m_panel)
        return;
    const int from = m_panel;
    m_panel = panel;
    for (int i = 0; i < m_dots.size(); ++i)
        m_dots.at(i)->setActive(i == panel);

    // A fade still running ends where it was going; the new one starts from what shows now.
    m_fadeAnimation->stop();
    endFade();
    const bool animate = m_motion && !m_motion->reduceMotion() && m_fade.count() > 0 && isVisible();
    if (animate) {
        m_fadeOver->start(m_stack->currentWidget()->grab());
        m_from = from;
        m_progress = 0.0;
    }
    m_stack->setCurrentIndex(panel);
    if (animate) {
        // The stack raises the panel it shows; the picture stays over it.
        m_fadeOver->raise();
        m_fadeAnimation->setDuration(int(m_fade.count()));
        m_fadeAnimation->start();
    }
    Q_EMIT panelChanged(panel);
}

void ShowcaseView::pin()
{
    m_pinned = true;
    m_advance.stop();
}

void ShowcaseView::followMotion()
{
    const bool run = isVisible() && !m_pinned && m_motion && !m_motion->reduceMotion();
    if (run && !m_advance.isActive())
        m_advance.start();
    else if (!run)
        m_advance.stop();
}

void ShowcaseView::setProgress(qreal progress)
{
    m_progress = progress;
    m_fadeOver->setOpacity(1.0 - progress);
}

void ShowcaseView::endFade()
{
    m_progress = 1.0;
    m_from = m_panel;
    m_fadeOver->finish();
}

bool ShowcaseView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stackHolder && event->type() == QEvent::Resize &&
        m_fadeAnimation->state() != QAbstractAnimation::Stopped) {
        m_fadeAnimation->stop();
        endFade();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orvella
