#include "kit/help/helppage.h"

#include "kit/controls/divider.h"
#include "kit/controls/roleaccess.h"
#include "kit/help/pagereading.h"

#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace orvella {

namespace {

constexpr int pagePadding = 20;
constexpr int blockSpacing = 20;

// The page's background, under every block and the space around them.
class PageCanvas : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), paletteOf(*this).bg);
    }
};

} // namespace

HelpPage::HelpPage(QWidget *parent)
    : QScrollArea(parent)
    , m_canvas(new PageCanvas)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidgetResizable(true);
    // Scrolled from the controls on it or beside it (the keys they leave come
    // up to the page, or are handed over from its way back): a stop of its
    // own would be one where a reader hears nothing.
    setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(m_canvas);
    layout->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding);
    layout->setSpacing(blockSpacing);
    layout->addStretch(1); // keeps the blocks at the top of a page taller than they are
    setWidget(m_canvas);
}

void HelpPage::addBlock(QWidget *block, const QString &anchor)
{
    auto *layout = static_cast<QVBoxLayout *>(m_canvas->layout());
    layout->insertWidget(layout->count() - 1, block);
    if (!anchor.isEmpty())
        m_anchors.insert(anchor, block);
    // A page polished already is being shown: read anew with the block.
    if (testAttribute(Qt::WA_WState_Polished))
        readInPassages(blocks());
}

void HelpPage::addDivider()
{
    addBlock(new Divider);
}

QList<QWidget *> HelpPage::blocks() const
{
    QList<QWidget *> list;
    const QLayout *layout = m_canvas->layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget *widget = layout->itemAt(i)->widget())
            list << widget;
    }
    return list;
}

QWidget *HelpPage::block(const QString &anchor) const
{
    return m_anchors.value(anchor);
}

bool HelpPage::scrollTo(const QString &anchor)
{
    if (!block(anchor))
        return false;
    if (isVisible()) {
        scrollNow(anchor);
    } else {
        m_pendingAnchor = anchor;
    }
    return true;
}

void HelpPage::showUnder(QWidget *back, QWidget *holder, const QString &name)
{
    if (m_back)
        m_back->removeEventFilter(this);
    m_back = back;
    back->installEventFilter(this);
    exposeAsNamedPane(holder, name);
}

bool HelpPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_back && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_PageDown) {
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            return true;
        }
        if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_PageUp) {
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

bool HelpPage::event(QEvent *event)
{
    // Polished just before it first shows, with every block in place: a
    // reader learns of the page's parts as they show, and hears its
    // passages from the first.
    if (event->type() == QEvent::Polish)
        readInPassages(blocks());
    return QScrollArea::event(event);
}

void HelpPage::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    if (m_pendingAnchor.isEmpty())
        return;
    // The page has its final size only once the show has been processed.
    QTimer::singleShot(0, this, [this] {
        const QString anchor = std::exchange(m_pendingAnchor, QString());
        if (!anchor.isEmpty())
            scrollNow(anchor);
    });
}

void HelpPage::scrollNow(const QString &anchor)
{
    QWidget *target = block(anchor);
    if (!target)
        return;
    m_canvas->layout()->activate();
    verticalScrollBar()->setValue(target->mapTo(m_canvas, QPoint(0, 0)).y());
}

} // namespace orvella
