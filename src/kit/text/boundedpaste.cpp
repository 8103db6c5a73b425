#include "kit/text/boundedpaste.h"

#include "kit/controls/applicationfilter.h"
#include "kit/controls/keyboardmenu.h"
#include "kit/text/fieldeditmenu.h"
#include "platform/copiedtext.h"
#include "platform/spawn.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

namespace orvella {

namespace {

// The line edit a spin box (a date picker) edits its text in.
QLineEdit *lineOf(const QAbstractSpinBox &spin)
{
    return spin.findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

bool takesPaste(const QObject *watched)
{
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(watched))
        return !spin->isReadOnly() && lineOf(*spin);
    if (const auto *line = qobject_cast<const QLineEdit *>(watched))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(watched))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(watched))
        return !rich->isReadOnly();
    return false;
}

// The editable field a mouse or menu event is meant for: a text edit's
// events arrive at its viewport, a spin box's at its line edit.
QWidget *fieldOf(QObject *watched)
{
    if (!watched->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(watched);
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget->parentWidget());
        spin && qobject_cast<QLineEdit *>(widget) && lineOf(*spin) == widget)
        return takesPaste(spin) ? spin : nullptr;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget->parentWidget());
        area && area->viewport() == widget && takesPaste(area))
        return area;
    return takesPaste(widget) ? widget : nullptr;
}

// A line edit ends the step to undo it is in whenever its cursor moves; its
// own paste is a step of its own, so this one is made one too. Removing a
// selection ends the step before it already.
void endUndoStep(QLineEdit &line)
{
    if (line.hasSelectedText())
        return;
    const int at = line.cursorPosition();
    if (at > 0) {
        line.setCursorPosition(at - 1);
        line.setCursorPosition(at);
    } else if (!line.text().isEmpty()) {
        line.setCursorPosition(1);
        line.setCursorPosition(0);
    }
}

// The field is handed the text as its own paste would hand it: over the
// selection as one step to undo, and into a text edit as plain text.
QCoro::Task<> pasteStart(QPointer<QWidget> field, CopiedFrom from)
{
    const CopiedText copied = co_await readCopiedText(BoundedPaste::readBytes, from);
    if (!field || copied.text.isEmpty() || !takesPaste(field.data()))
        co_return;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field.data()))
        field = lineOf(*spin);
    if (auto *line = qobject_cast<QLineEdit *>(field.data())) {
        endUndoStep(*line);
        line->insert(copied.text);
        endUndoStep(*line);
        co_return;
    }
    auto *plain = qobject_cast<QPlainTextEdit *>(field.data());
    auto *rich = qobject_cast<QTextEdit *>(field.data());
    QTextCursor step = plain ? plain->textCursor() : rich->textCursor();
    step.beginEditBlock();
    if (plain)
        plain->insertPlainText(copied.text);
    else
        rich->insertPlainText(copied.text);
    step.endEditBlock();
}

// The field's edit menu, opened once the clipboard's owner has said whether
// it holds text, which Qt's own menu finds out by reading all of it.
QCoro::Task<> openEditMenu(QPointer<QWidget> field, QPoint at, bool byKeyboard)
{
    const bool canPaste = co_await offersCopiedText(CopiedFrom::Clipboard);
    if (!field || !field->isVisible())
        co_return;
    QMenu *menu = FieldEditMenu::create(*field, canPaste, [field] {
        if (field)
            spawn(field.data(), pasteStart(field, CopiedFrom::Clipboard));
    });
    if (!menu)
        co_return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    popUpMenu(menu, at, byKeyboard);
}

// Where the menu opens: at the pointer, or from the keyboard where Qt's own
// opens it (a spin box's over its middle).
QPoint menuPlace(const QWidget &field, const QContextMenuEvent &asked)
{
    if (!qobject_cast<const QAbstractSpinBox *>(&field) || asked.reason() == QContextMenuEvent::Mouse)
        return asked.globalPos();
    const QPoint inField = field.mapFromGlobal(asked.globalPos());
    return field.mapToGlobal(QPoint(inField.x(), 0)) + QPoint(field.width() / 2, field.height() / 2);
}

// Where the middle button puts the selection: a line edit has put its
// cursor there on the press; a text edit is told here.
void placeCursorAt(QWidget &field, QPoint inViewport)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(&field))
        lineOf(*spin)->deselect();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(&field))
        plain->setTextCursor(plain->cursorForPosition(inViewport));
    else if (auto *rich = qobject_cast<QTextEdit *>(&field))
        rich->setTextCursor(rich->cursorForPosition(inViewport));
    else if (auto *line = qobject_cast<QLineEdit *>(&field))
        line->deselect();
}

} // namespace

BoundedPaste::BoundedPaste(QObject *parent)
    : QObject(parent)
{
}

void BoundedPaste::watch(QObject *application)
{
    installApplicationFilterOnce<BoundedPaste>(application, [](QObject *parent) { return new BoundedPaste(parent); });
}

bool BoundedPaste::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched->isWidgetType() && takesPaste(watched) &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            spawn(watched,
                  pasteStart(QPointer<QWidget>(static_cast<QWidget *>(watched)), CopiedFrom::Clipboard));
            return true;
        }
        break;
    case QEvent::ContextMenu:
        if (QWidget *field = fieldOf(watched);
            field && field->contextMenuPolicy() == Qt::DefaultContextMenu) {
            event->accept();
            const auto *asked = static_cast<QContextMenuEvent *>(event);
            spawn(field, openEditMenu(QPointer<QWidget>(field), menuPlace(*field, *asked),
                                      asked->reason() == QContextMenuEvent::Keyboard));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (QWidget *field = fieldOf(watched); field &&
            static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection()) {
            placeCursorAt(*field, static_cast<QMouseEvent *>(event)->position().toPoint());
            spawn(field, pasteStart(QPointer<QWidget>(field), CopiedFrom::Selection));
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvella
