/*
 * Gives marked text fields an accessible interface that works on the field's whole plain text,
 * with offsets that are also cursor positions in its document. Marking a field sets a property on
 * it and, the first time, registers a factory with Qt; when Qt later asks for the field's
 * interface, the factory finds the property and builds the template for the widget's type. Reads
 * and edits then go straight to the live field through text cursors, with offsets clamped to the
 * text, so nothing has to be kept in step. Qt holds on to an interface once made, so the mark must
 * be set before anything asks for one.
 */
#include "kit/controls/wholetextaccess.h"

#include "kit/controls/plaintextrun.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace orvella {

namespace {

constexpr char wholeProperty[] = "orvellaWholeLines";

// The two Qt text widgets offer the same calls without sharing a base that has them.
template <class Field>
class WholeTextInterface : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit WholeTextInterface(Field *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    // The cast relies on the constructor, which takes nothing but a Field.
    Field *field() const { return static_cast<Field *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The result travels as a bare void pointer, and each base sits at its own address within
        // the object, so the cast to the exact base must come first.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        // A read-only field offers no editing interface, in step with the editable flag in
        // state(). The field is asked on each call, so switching it to read-only later is
        // respected.
        if (type == QAccessible::EditableTextInterface)
            return field()->isReadOnly() ? nullptr : static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.editable = !field()->isReadOnly();
        state.readOnly = field()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return field()->toPlainText();
        // A description that only repeats the empty field's hint goes with
        // the hint, once the field holds text.
        if (t == QAccessible::Description) {
            const QString read = QAccessibleWidget::text(t);
            return read == field()->placeholderText() && !field()->document()->isEmpty() ? QString() : read;
        }
        return QAccessibleWidget::text(t);
    }

    // Text: the base class's line boundaries are the text's own line breaks.
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = field()->toPlainText();
        // The start is clamped first because it is the lower bound for the end, and std::clamp
        // needs its bounds in order. A negative end means the end of the text. With 10 characters,
        // (4, -1) gives the last six, and (7, 3) has its end raised to 7 and gives an empty
        // string.
        startOffset = std::clamp(startOffset, 0, int(all.size()));
        endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(field()->toPlainText().size()); }
    int cursorPosition() const override { return field()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        // textCursor() returns a copy, so a change to it reaches the field only through
        // setTextCursor. The same holds for the other methods that move or select.
        QTextCursor cursor = field()->textCursor();
        cursor.setPosition(std::clamp(position, 0, characterCount()));
        field()->setTextCursor(cursor);
    }
    int selectionCount() const override { return field()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        const QTextCursor cursor = field()->textCursor();
        // A text field has at most one selection, so index 0 is the only one that can exist; other
        // indexes leave both offsets at 0.
        if (selectionIndex != 0 || !cursor.hasSelection())
            return;
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex != 0)
            return;
        QTextCursor cursor = field()->textCursor();
        cursor.clearSelection();
        field()->setTextCursor(cursor);
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        const int count = characterCount();
        QTextCursor cursor = field()->textCursor();
        // The first call drops the anchor and the second drags the caret away from it. Offsets 8
        // and 3 therefore leave the caret at 3, while selection() still reports 3 to 8.
        cursor.setPosition(std::clamp(startOffset, 0, count));
        cursor.setPosition(std::clamp(endOffset, 0, count), QTextCursor::KeepAnchor);
        field()->setTextCursor(cursor);
    }
    QRect characterRect(int offset) const override
    {
        // A separate cursor on the document, so that measuring a character does not move the
        // user's caret.
        QTextCursor cursor(field()->document());
        cursor.setPosition(std::clamp(offset, 0, characterCount()));
        const QRect at = field()->cursorRect(cursor);
        const QPoint global = field()->viewport()->mapToGlobal(at.topLeft());
        // cursorRect gives a caret's rectangle, too thin to stand for a character, so the width is
        // the font's average, at least 1 pixel.
        return {global, QSize(std::max(1, field()->fontMetrics().averageCharWidth()), at.height())};
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return field()->cursorForPosition(field()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int) override
    {
        setCursorPosition(startIndex);
        field()->ensureCursorVisible();
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        plainTextRun(offset, characterCount(), startOffset, endOffset);
        return {};
    }

    // Editable text, as typing would change it.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    // An empty range replaces nothing, which makes this a plain insertion; deleteText is the
    // opposite case, a range replaced by empty text.
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        // A cursor can edit the document even when the widget is read-only, so the check has to be
        // made here.
        if (field()->isReadOnly())
            return;
        const int count = characterCount();
        QTextCursor cursor = field()->textCursor();
        cursor.setPosition(std::clamp(startOffset, 0, count));
        cursor.setPosition(std::clamp(endOffset, 0, count), QTextCursor::KeepAnchor);
        cursor.insertText(text);
        field()->setTextCursor(cursor);
    }
};

QAccessibleInterface *wholeTextInterface(const QString &, QObject *object)
{
    // Qt offers objects of all kinds to its factories; null passes this one on to the next.
    if (!object || !object->property(wholeProperty).toBool())
        return nullptr;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(object))
        return new WholeTextInterface<QPlainTextEdit>(plain);
    if (auto *rich = qobject_cast<QTextEdit *>(object))
        return new WholeTextInterface<QTextEdit>(rich);
    return nullptr;
}

void install(QWidget *field)
{
    // One factory for the process; it answers only for the fields marked here.
    static const bool installed = [] {
        // The static's initialiser runs once, so marking many fields does not register the factory
        // again.
        QAccessible::installFactory(wholeTextInterface);
        return true;
    }();
    Q_UNUSED(installed);
    field->setProperty(wholeProperty, true);
}

} // namespace

void readWrappedLinesWhole(QPlainTextEdit *field)
{
    install(field);
}

void readWrappedLinesWhole(QTextEdit *field)
{
    install(field);
}

} // namespace orvella
