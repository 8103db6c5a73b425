#include "kit/text/boundedpaste.h"

#include "platform/copiedtext.h"
#include "platform/spawn.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace orvella {

namespace {

bool takesPaste(QObject *watched)
{
    if (const auto *line = qobject_cast<QLineEdit *>(watched))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<QPlainTextEdit *>(watched))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<QTextEdit *>(watched))
        return !rich->isReadOnly();
    return false;
}

// The field is handed the text as its own paste would hand it: a line edit
// inserts it over the selection as one step to undo, a text edit as plain text.
QCoro::Task<> pasteStart(QPointer<QWidget> field)
{
    const CopiedText copied = co_await readCopiedText(BoundedPaste::readBytes);
    if (!field || copied.text.isEmpty() || !takesPaste(field.data()))
        co_return;
    if (auto *line = qobject_cast<QLineEdit *>(field.data()))
        line->insert(copied.text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field.data()))
        plain->insertPlainText(copied.text);
    else if (auto *rich = qobject_cast<QTextEdit *>(field.data()))
        rich->insertPlainText(copied.text);
}

} // namespace

BoundedPaste::BoundedPaste(QObject *parent)
    : QObject(parent)
{
}

void BoundedPaste::watch(QObject *application)
{
    if (!application || application->findChild<BoundedPaste *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new BoundedPaste(application));
}

bool BoundedPaste::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !takesPaste(watched))
        return QObject::eventFilter(watched, event);
    if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
        return QObject::eventFilter(watched, event);
    spawn(watched, pasteStart(QPointer<QWidget>(static_cast<QWidget *>(watched))));
    return true;
}

} // namespace orvella
