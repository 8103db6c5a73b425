#include "kit/controls/readablestop.h"

#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace orvella {

namespace {

// Text, not a control: a reader says the words and no role to work.
class ReadableStopInterface : public QAccessibleWidget
{
public:
    explicit ReadableStopInterface(ReadableStop *stop)
        : QAccessibleWidget(stop, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const ReadableStop *>(widget())->reading();
        return QAccessibleWidget::text(t);
    }
    // The words shown inside are the reading already: not read twice.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

QAccessibleInterface *readableStopInterface(const QString &, QObject *object)
{
    if (auto *stop = qobject_cast<ReadableStop *>(object))
        return new ReadableStopInterface(stop);
    return nullptr;
}

// Room for the ring round what is shown.
constexpr int ringRoom = 3;

} // namespace

ReadableStop::ReadableStop(QWidget *shown, QWidget *parent)
    : QWidget(parent)
{
    // One factory for the process; it answers only for these stops.
    static const bool installed = [] {
        QAccessible::installFactory(readableStopInterface);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(ringRoom, ringRoom, ringRoom, ringRoom);
    layout->setSpacing(0);
    layout->addWidget(shown);
}

void ReadableStop::setReading(const QString &reading)
{
    if (reading == m_reading)
        return;
    m_reading = reading;
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

void ReadableStop::paintEvent(QPaintEvent *)
{
    if (!showsFocusRing(this))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(paletteOf(*this).accent, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

void ReadableStop::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void ReadableStop::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace orvella
