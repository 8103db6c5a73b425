/*
 * Builds the edit menu of a line edit, a text edit or a spin box. create() picks the builder by
 * the field's type, and the builders fill the menu through add(). Which entries are enabled is
 * settled while building, so a menu describes the field at that moment and should be built afresh
 * for each opening. Whether Paste is enabled and what it does come from the caller; the clipboard
 * is not asked here. The menu is a child of its field, and showing it is left to the caller.
 */
#include "kit/text/fieldeditmenu.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <utility>

using namespace Qt::StringLiterals;

namespace orvella::FieldEditMenu {

namespace {


struct Entry
{
    // The untranslated source text, ampersand included. Together with the context it is the key to
    // Qt's own translations, so a changed spelling would leave the entry untranslated.
    const char *text;
    QKeySequence::StandardKey key;
    const char *name; // Qt's name of the action
    const char *icon; // the theme's name of its icon
    bool enabled;
    std::function<void()> run;
};

void add(QMenu &menu, const char *context, Entry entry)
{
    QAction *action = menu.addAction(QCoreApplication::translate(context, entry.text));
    // The shortcut is shown in the menu's own column, as Qt's own menu shows
    // it after a tab, but kept out of the entry's name: a screen reader says
    // the name and the shortcut apart. It works while the menu has the keys.
    if (const QKeySequence sequence(entry.key); !sequence.isEmpty()) {
        // QKeySequence::UnknownKey yields an empty sequence, so Delete gets no shortcut.
        action->setShortcut(sequence);
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    action->setEnabled(entry.enabled);
    action->setObjectName(QString::fromLatin1(entry.name));
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(entry.icon));
    if (!icon.isNull())
        action->setIcon(icon);
    // The menu is the connection's context, so the handler goes when the menu does. `run` is moved
    // out of the entry, which is why this comes last.
    QObject::connect(action, &QAction::triggered, &menu, std::move(entry.run));
}

QMenu *lineMenu(QLineEdit &line, bool canPaste, std::function<void()> paste)
{
    constexpr char context[] = "QLineEdit";
    // As a child of the line edit the menu cannot outlive it, which the handlers rely on: they
    // hold the line by reference.
    auto *menu = new QMenu(&line);
    menu->setObjectName(u"qt_edit_menu"_s);
    const bool selected = line.hasSelectedText();
    // Cut and Copy are offered only when the text is shown as typed, so a password field does not
    // give its content to the clipboard.
    const bool shown = line.echoMode() == QLineEdit::Normal;
    const bool empty = line.text().isEmpty();
    // Comparing lengths is enough once the selection starts at 0: with "abcd" and three characters
    // selected, 3 is not 4 and Select All stays enabled.
    const bool allSelected =
        !empty && line.selectionStart() == 0 && line.selectedText().size() == line.text().size();
    add(*menu, context,
        {"&Undo", QKeySequence::Undo, "edit-undo", "edit-undo", line.isUndoAvailable(), [&line] {
             line.undo();
         }});
    add(*menu, context,
        {"&Redo", QKeySequence::Redo, "edit-redo", "edit-redo", line.isRedoAvailable(), [&line] {
             line.redo();
         }});
    menu->addSeparator();
    add(*menu, context, {"Cu&t", QKeySequence::Cut, "edit-cut", "edit-cut", selected && shown, [&line] {
                             line.cut();
                         }});
    add(*menu, context, {"&Copy", QKeySequence::Copy, "edit-copy", "edit-copy", selected && shown, [&line] {
                             line.copy();
                         }});
    add(*menu, context,
        {"&Paste", QKeySequence::Paste, "edit-paste", "edit-paste", canPaste, std::move(paste)});
    add(*menu, context,
        {"Delete", QKeySequence::UnknownKey, "edit-delete", "edit-delete", !empty && selected, [&line] {
             // Asked again when chosen, because del() without a selection would remove the
             // character after the cursor.
             if (line.hasSelectedText())
                 line.del();
         }});
    menu->addSeparator();
    // This has to stay the last entry: spinMenu() finds it by its place and replaces it.
    add(*menu, context,
        {"Select All", QKeySequence::SelectAll, "select-all", "edit-select-all", !empty && !allSelected,
         [&line] {
             line.selectAll();
         }});
    return menu;
}

// What a plain and a rich text edit share for their menu.
struct TextEditing
{
    QWidget *field;
    QTextDocument *document;
    // Hands out a copy of the field's cursor. A moved cursor or changed selection reaches the
    // field only through setCursor.
    std::function<QTextCursor()> cursor;
    std::function<void(const QTextCursor &)> setCursor;
    std::function<void()> undo, redo, cut, copy, selectAll;
};

QMenu *textMenu(const TextEditing &edit, bool canPaste, std::function<void()> paste)
{
    constexpr char context[] = "QWidgetTextControl";
    auto *menu = new QMenu(edit.field);
    const bool selected = edit.cursor().hasSelection();
    add(*menu, context,
        {"&Undo", QKeySequence::Undo, "edit-undo", "edit-undo", edit.document->isUndoAvailable(), edit.undo});
    add(*menu, context,
        {"&Redo", QKeySequence::Redo, "edit-redo", "edit-redo", edit.document->isRedoAvailable(), edit.redo});
    menu->addSeparator();
    add(*menu, context, {"Cu&t", QKeySequence::Cut, "edit-cut", "edit-cut", selected, edit.cut});
    add(*menu, context, {"&Copy", QKeySequence::Copy, "edit-copy", "edit-copy", selected, edit.copy});
    add(*menu, context,
        {"&Paste", QKeySequence::Paste, "edit-paste", "edit-paste", canPaste, std::move(paste)});
    // `edit` is captured by value, since the caller's object is a temporary that is gone before
    // the menu is used. The copied functions still refer to the field, which is the menu's parent.
    add(*menu, context, {"Delete", QKeySequence::UnknownKey, "edit-delete", "edit-delete", selected, [edit] {
                             QTextCursor cursor = edit.cursor();
                             if (!cursor.hasSelection())
                                 return;
                             cursor.removeSelectedText();
                             edit.setCursor(cursor);
                         }});
    menu->addSeparator();
    // Unlike in a line edit's menu, this stays enabled when everything is selected already; only
    // an empty document disables it.
    add(*menu, context,
        {"Select All", QKeySequence::SelectAll, "select-all", "edit-select-all", !edit.document->isEmpty(),
         edit.selectAll});
    return menu;
}

// Whether a spin box may step up and down now; Qt asks it the same.
QAbstractSpinBox::StepEnabled stepsOf(const QAbstractSpinBox &spin)
{
    struct Steps : QAbstractSpinBox
    {
        using QAbstractSpinBox::stepEnabled;
    };
    // stepEnabled() is protected, and the using declaration makes its name reachable. The member
    // pointer still belongs to QAbstractSpinBox, so it applies to `spin` without a cast, and the
    // virtual call reaches the override of the actual spin box.
    return (spin.*(&Steps::stepEnabled))();
}

// A spin box's menu is its line edit's, with a Select All of its own and its steps.
QMenu *spinMenu(QAbstractSpinBox &spin, QLineEdit &line, bool canPaste, std::function<void()> paste)
{
    constexpr char context[] = "QAbstractSpinBox";
    QMenu *menu = lineMenu(line, canPaste, std::move(paste));
    // Taken before anything else is added, while the line edit's Select All is still last.
    QAction *lineSelectAll = menu->actions().constLast();
    auto *selectAll = new QAction(QCoreApplication::translate(context, "&Select All"), menu);
    QObject::connect(selectAll, &QAction::triggered, &spin, &QAbstractSpinBox::selectAll);
    // The new action goes in first, because the old one marks the place. removeAction() only takes
    // the old one off the list; the menu still owns it and deletes it in the end.
    menu->insertAction(lineSelectAll, selectAll);
    menu->removeAction(lineSelectAll);
    menu->addSeparator();
    const QAbstractSpinBox::StepEnabled steps = stepsOf(spin);
    QAction *up = menu->addAction(QCoreApplication::translate(context, "&Step up"));
    // The steps are read once: at its maximum, a spin box that does not wrap has Step up disabled
    // for as long as this menu exists.
    up->setEnabled(steps.testFlag(QAbstractSpinBox::StepUpEnabled));
    QObject::connect(up, &QAction::triggered, &spin, &QAbstractSpinBox::stepUp);
    QAction *down = menu->addAction(QCoreApplication::translate(context, "Step &down"));
    down->setEnabled(steps.testFlag(QAbstractSpinBox::StepDownEnabled));
    QObject::connect(down, &QAction::triggered, &spin, &QAbstractSpinBox::stepDown);
    menu->addSeparator();
    return menu;
}

template<typename Edit>
TextEditing editingOf(Edit &edit)
{
    // The two edit classes offer these functions under the same names but not through a common
    // base, hence the template. Each function refers to `edit`, so the result must not be used
    // after the field is gone.
    return TextEditing {
        &edit,
        edit.document(),
        [&edit] { return edit.textCursor(); },
        [&edit](const QTextCursor &cursor) { edit.setTextCursor(cursor); },
        [&edit] { edit.undo(); },
        [&edit] { edit.redo(); },
        [&edit] { edit.cut(); },
        [&edit] { edit.copy(); },
        [&edit] { edit.selectAll(); },
    };
}

} // namespace

QMenu *create(QWidget &field, bool canPaste, std::function<void()> paste)
{
    // A spin box is handled as a whole, so that its menu gets the steps; passing its inner line
    // edit instead would give a plain line menu.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(&field); spin && !spin->isReadOnly()) {
        auto *line = spin->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
        return line ? spinMenu(*spin, *line, canPaste, std::move(paste)) : nullptr;
    }
    if (auto *line = qobject_cast<QLineEdit *>(&field); line && !line->isReadOnly())
        return lineMenu(*line, canPaste, std::move(paste));
    if (auto *plain = qobject_cast<QPlainTextEdit *>(&field); plain && !plain->isReadOnly())
        return textMenu(editingOf(*plain), canPaste, std::move(paste));
    if (auto *rich = qobject_cast<QTextEdit *>(&field); rich && !rich->isReadOnly())
        return textMenu(editingOf(*rich), canPaste, std::move(paste));
    // Read-only fields and other widgets end here. The caller has to expect null, also for a spin
    // box without a line edit as its direct child.
    return nullptr;
}

} // namespace orvella::FieldEditMenu
