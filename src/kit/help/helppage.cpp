#include "kit/help/helppage.h"

#include "kit/controls/divider.h"

#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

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
    // A page with controls of its own is scrolled from them (the keys they
    // leave come up to the page) and brought to each as Tab reaches it; a
    // stop of its own besides would be one where a reader hears nothing.
    const QList<QWidget *> inside = block->findChildren<QWidget *>();
    if (std::any_of(inside.cbegin(), inside.cend(),
                    [](const QWidget *each) { return each->focusPolicy() & Qt::TabFocus; }))
        setFocusPolicy(Qt::NoFocus);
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
