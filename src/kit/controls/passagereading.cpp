#include "kit/controls/passagereading.h"

#include "kit/controls/roleaccess.h"

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

namespace orvella {

namespace {

// The reading a passage is heard as; an empty one is read with the next.
constexpr char passageProperty[] = "orvellaReaderPassage";

class PassageInterface : public QAccessibleWidget
{
public:
    explicit PassageInterface(QWidget *widget)
        : QAccessibleWidget(widget, reading(widget).isEmpty() ? QAccessible::Client : QAccessible::StaticText)
    {
    }

    static QString reading(const QWidget *widget) { return widget->property(passageProperty).toString(); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return reading(widget());
        return QAccessibleWidget::text(t);
    }
    // The pieces are in the reading already.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface *passageInterface(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !widget->property(passageProperty).isValid())
        return nullptr;
    return new PassageInterface(widget);
}

void mark(QWidget *widget, const QString &reading)
{
    // One factory for the process; it answers only for the widgets marked here.
    static const bool installed = [] {
        QAccessible::installFactory(passageInterface);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(passageProperty, reading);
    remakeReading(widget);
}

} // namespace

void exposeAsPassage(QWidget *passage, const QString &reading)
{
    mark(passage, reading);
}

void exposeAsReadWithNext(QWidget *widget)
{
    mark(widget, QString());
}

} // namespace orvella
