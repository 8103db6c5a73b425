#include "kit/text/readertooltips.h"

#include "kit/controls/applicationfilter.h"

#include <QEvent>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QWidget>

namespace orvella {

namespace {

// The description this watcher last gave a widget, told apart from one set on purpose.
constexpr char givenProperty[] = "orvellaReaderToolTip";

} // namespace

ReaderToolTips::ReaderToolTips(QObject *parent)
    : QObject(parent)
{
}

void ReaderToolTips::watch(QObject *application)
{
    installApplicationFilterOnce<ReaderToolTips>(application, [](QObject *parent) { return new ReaderToolTips(parent); });
}

QString ReaderToolTips::plainText(const QString &toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    return QTextDocumentFragment::fromHtml(toolTip).toPlainText();
}

bool ReaderToolTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTipChange && watched->isWidgetType())
        describe(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}

void ReaderToolTips::describe(QWidget *widget)
{
    const QString given = widget->property(givenProperty).toString();
    const QString current = widget->accessibleDescription();
    if (!current.isEmpty() && current != given)
        return;
    const QString tip = widget->toolTip();
    const QString plain = Qt::mightBeRichText(tip) ? plainText(tip) : QString();
    // A plain tool tip is read as it is; only markup needs the words alone.
    if (plain == current)
        return;
    widget->setAccessibleDescription(plain);
    widget->setProperty(givenProperty, plain);
}

} // namespace orvella
