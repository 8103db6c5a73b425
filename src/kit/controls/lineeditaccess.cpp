/*
 * Answers assistive technology about line edits and spin boxes with its own readings, which Qt
 * gets from one factory installed by readLineFieldsWhole. When an object is first asked about, the
 * factory picks the line reading or the spin box reading, or declines and leaves the object to
 * other factories. The spin box reading owns a line reading for the box's inner line and hands it
 * the text, caret, selection and edit calls, while value calls go to the box. Neither keeps a copy
 * of the text, so answers follow the widget as it is when asked. Ranges include their start offset
 * and exclude their end.
 */
#include "kit/controls/lineeditaccess.h"

#include "kit/controls/plaintextrun.h"

#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

#include <memory>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// QAccessibleWidget supplies the name, place and relations of the field; the two text interfaces
// are reached through interface_cast. With no state of its own here, nothing has to be refreshed
// when the field changes.
class LineFieldInterface : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit LineFieldInterface(QLineEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
        // QAccessibleWidget looks up what is connected to these signals when it is asked which
        // objects the field controls. They are matched by signature, so the strings must name real
        // signals of QLineEdit.
        addControllingSignal(u"textChanged(const QString&)"_s);
        addControllingSignal(u"returnPressed()"_s);
    }

    QLineEdit *field() const { return static_cast<QLineEdit *>(widget()); }
    // A password's letters are never given out, only how many there are.
    bool shown() const { return field()->echoMode() == QLineEdit::Normal; }

    // The casts matter: each base sits at its own address within the object, and a plain `this`
    // turned into void * would point the caller at the wrong one.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Works in three steps: the field's own value, then the widget's general answer where that is
    // empty, then the hint for a description. A masked field holding five letters has the value
    // "*****"; with NoEcho even the count is withheld from the value.
    QString text(QAccessible::Text t) const override
    {
        QString read;
        if (t == QAccessible::Value) {
            if (shown())
                read = field()->text();
            else if (field()->echoMode() != QLineEdit::NoEcho)
                read = QString(field()->text().size(), u'*');
        }
        if (read.isEmpty())
            read = QAccessibleWidget::text(t);
        // An empty field's hint is what it asks for; once the field holds
        // text, the hint is gone from the screen and is not read either.
        if (t == QAccessible::Description && (read.isEmpty() || read == field()->placeholderText()))
            read = field()->text().isEmpty() ? field()->placeholderText() : QString();
        return read;
    }
    // The validator may rewrite `given`, and it is the rewritten text that goes into the field.
    // Anything short of Acceptable leaves the field as it was, Intermediate included: with a
    // QIntValidator for 10 to 99, "5" is dropped although a user could type it on the way to "50".
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t != QAccessible::Value)
            return QAccessibleWidget::setText(t, text);
        QString given = text;
        int position = 0;
        if (const QValidator *validator = field()->validator();
            validator && validator->validate(given, position) != QValidator::Acceptable)
            return;
        field()->setText(given);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = field()->isReadOnly();
        state.editable = !field()->isReadOnly();
        // Set for every echo mode but Normal, so a field that shows letters just while they are
        // typed counts as a password too.
        state.passwordEdit = !shown();
        state.selectableText = true;
        return state;
    }

    // Text.
    QString text(int startOffset, int endOffset) const override
    {
        // In "parking", 2 to 5 gives "rki". Equal offsets give an empty text, and an end past the
        // last letter is cut to it by mid. The boundary readings and characterRect get their
        // letters through here, so hiding them here covers those as well.
        if (!shown() || startOffset > endOffset)
            return {};
        return field()->text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        // For "parking", offset 3 gets the run 0 to 7 and offset 7, past the last letter, the
        // empty run 7 to 7. The empty result means no formatting to report, and the run is still
        // filled in for a masked field.
        plainTextRun(offset, characterCount(), startOffset, endOffset);
        return {};
    }
    // Finding the word or sentence is left to Qt's default, which works from text() and
    // characterCount(). It has no notion of the caret offset, hence atCaret first; a masked field
    // is answered before that, as its text() is empty while its count is not. The next two
    // readings follow the same pattern.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        if (!shown())
            return hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textBeforeOffset(atCaret(offset), boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        if (!shown())
            return hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textAfterOffset(atCaret(offset), boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        if (!shown())
            return hidden(startOffset, endOffset);
        return QAccessibleTextInterface::textAtOffset(atCaret(offset), boundary, startOffset, endOffset);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    // A line edit has at most one selection, so the selection methods accept index 0 and ignore
    // other indexes.
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    // With "king" selected in "parking" this gives 3 and 7. Both ends are set to 0 first, so a
    // caller reads an empty range when there is no such selection.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !field()->hasSelectedText())
            return;
        *startOffset = field()->selectionStart();
        *endOffset = field()->selectionEnd();
    }
    // There is no second selection to add, so this replaces the one the field has.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            field()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // QLineEdit takes a start and a length, not an end: 3 to 7 becomes start 3, length 4. An
        // end before the start gives a negative length, which selects backwards.
        if (selectionIndex == 0)
            field()->setSelection(startOffset, endOffset - startOffset);
    }
    // Takes and gives screen coordinates on the far side: the rectangle is worked out within the
    // field and moved by the field's global origin at the end. A masked field or an offset outside
    // the text has no character to measure and gives an empty rectangle.
    QRect characterRect(int offset) const override
    {
        const QString character = text(offset, offset + 1);
        if (character.isEmpty())
            return {};
        // Measured from the caret, whose place the field gives out, so the
        // field's scrolling and margins count as drawn.
        const QFontMetrics metrics(field()->font());
        const QRect caret = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int caretAt = field()->cursorPosition();
        const QString all = field()->text();
        // With the caret at 2, character 5 starts the width of characters 2 to 4 to the right of
        // it, and character 0 the width of characters 0 and 1 to the left. At the caret itself the
        // width added is zero.
        const int x = offset >= caretAt ? caret.x() + metrics.horizontalAdvance(all.mid(caretAt, offset - caretAt))
                                        : caret.x() - metrics.horizontalAdvance(all.mid(offset, caretAt - offset));
        const QRect rect(x, caret.y(), metrics.horizontalAdvance(character), metrics.height());
        return rect.translated(field()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // The point comes in screen coordinates, while the field counts from its own corner.
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // Moving the caret is what makes the field scroll. The end goes first so that the start
        // has the last word when the range is wider than the field; the caret stays at the start,
        // and a selection is lost.
        field()->setCursorPosition(endIndex);
        field()->setCursorPosition(startIndex);
    }

    // Editable text.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, QString()); }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    // Insertion is a replacement of nothing at one offset, and deletion a replacement by nothing.
    // In "parking", replacing 0 to 4 with "mark" gives "marking". The whole text is set anew, so
    // QLineEdit moves the caret to the end and clears its undo history.
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        field()->setText(field()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // Offset -2 asks at the caret.
    int atCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }
    // Both ends at -1 say that there is no range, unlike 0 and 0, which would be an empty one at
    // the start.
    static QString hidden(int *startOffset, int *endOffset)
    {
        *startOffset = *endOffset = -1;
        return {};
    }
};

// Qt's object name for the line inside a spin box. The factory uses it both to find that line and
// to decline it when it is asked about by itself.
constexpr QStringView spinLineName = u"qt_spinbox_lineedit";

// A spin box (a date field) reads as a spin box whose text is its line's,
// as Qt reads it, with the line read whole.
class SpinFieldInterface : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface,
                           public QAccessibleValueInterface
{
public:
    // `line` must be the box's own inner line, as the text calls answer from it and the value
    // calls from the box.
    SpinFieldInterface(QAbstractSpinBox *box, QLineEdit *line)
        : QAccessibleWidget(box, QAccessible::SpinBox)
        , m_line(std::make_unique<LineFieldInterface>(line))
    {
    }

    QAbstractSpinBox *box() const { return static_cast<QAbstractSpinBox *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        // The box's text carries its prefix and suffix, so a value of 5 with the suffix " km" is
        // read as "5 km".
        return t == QAccessible::Value ? box()->text() : QAccessibleWidget::text(t);
    }

    // Value, as the box's own properties give it; a date field's, which has
    // none, as its moment in seconds. A reader speaks a change only when the
    // value it reads differs from the one read before: without one the same
    // nothing is read after every step, and no step after the first is said.
    QVariant currentValue() const override
    {
        // A time of 00:00:30 UTC on 1 January 1970 gives 30, and a step of one day adds 86400
        // unless the clocks change between. Other boxes are read by property name, so whole and
        // decimal ones share this path with their own number types.
        if (const auto *moments = dateField())
            return moments->dateTime().toSecsSinceEpoch();
        return box()->property("value");
    }
    // Undoes currentValue and must keep its unit: seconds for a date field, the box's own number
    // otherwise.
    void setCurrentValue(const QVariant &value) override
    {
        if (auto *moments = dateField())
            moments->setDateTime(QDateTime::fromSecsSinceEpoch(value.toLongLong()));
        else
            box()->setProperty("value", value);
    }
    // Both limits use the unit of currentValue, so a reader can compare the three.
    QVariant maximumValue() const override
    {
        if (const auto *moments = dateField())
            return moments->maximumDateTime().toSecsSinceEpoch();
        return box()->property("maximum");
    }
    QVariant minimumValue() const override
    {
        if (const auto *moments = dateField())
            return moments->minimumDateTime().toSecsSinceEpoch();
        return box()->property("minimum");
    }
    QVariant minimumStepSize() const override { return box()->property("stepSize"); }

    // Text, the line's.
    QString text(int startOffset, int endOffset) const override { return m_line->text(startOffset, endOffset); }
    // From here on offsets pass through unchanged. They count in the line's text, prefix and
    // suffix included, not in the bare number.
    int characterCount() const override { return m_line->characterCount(); }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        return m_line->attributes(offset, startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return m_line->textBeforeOffset(offset, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return m_line->textAfterOffset(offset, boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        return m_line->textAtOffset(offset, boundary, startOffset, endOffset);
    }
    int cursorPosition() const override { return m_line->cursorPosition(); }
    void setCursorPosition(int position) override { m_line->setCursorPosition(position); }
    int selectionCount() const override { return m_line->selectionCount(); }
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        m_line->selection(selectionIndex, startOffset, endOffset);
    }
    void addSelection(int startOffset, int endOffset) override { m_line->addSelection(startOffset, endOffset); }
    void removeSelection(int selectionIndex) override { m_line->removeSelection(selectionIndex); }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        m_line->setSelection(selectionIndex, startOffset, endOffset);
    }
    QRect characterRect(int offset) const override { return m_line->characterRect(offset); }
    int offsetAtPoint(const QPoint &point) const override { return m_line->offsetAtPoint(point); }
    void scrollToSubstring(int startIndex, int endIndex) override { m_line->scrollToSubstring(startIndex, endIndex); }

    // Editable text.
    void deleteText(int startOffset, int endOffset) override { m_line->deleteText(startOffset, endOffset); }
    void insertText(int offset, const QString &text) override { m_line->insertText(offset, text); }
    // Edits rewrite the line's text, whereas setCurrentValue goes through the box's value or
    // moment.
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        m_line->replaceText(startOffset, endOffset, text);
    }

private:
    // Null for a box that holds no date or time. QDateEdit and QTimeEdit derive from
    // QDateTimeEdit, so they are found too.
    QDateTimeEdit *dateField() const { return qobject_cast<QDateTimeEdit *>(box()); }

    // Only ever asked through the box: not one of the readings Qt keeps.
    std::unique_ptr<LineFieldInterface> m_line;
};

// The class name Qt passes is ignored in favour of casts, which take in subclasses. Null means
// declined, and Qt goes on to another factory; an interface returned belongs to Qt.
QAccessibleInterface *lineFieldInterface(const QString &, QObject *object)
{
    if (auto *box = qobject_cast<QAbstractSpinBox *>(object)) {
        // Direct children only, so that a line edit nested deeper in the box is not taken for its
        // own.
        auto *line = box->findChild<QLineEdit *>(spinLineName.toString(), Qt::FindDirectChildrenOnly);
        return line ? new SpinFieldInterface(box, line) : nullptr;
    }
    auto *field = qobject_cast<QLineEdit *>(object);
    // A spin box's own line is read through the box.
    if (!field || field->objectName() == spinLineName)
        return nullptr;
    return new LineFieldInterface(field);
}

} // namespace

void readLineFieldsWhole()
{
    // The initialiser runs on the first call, so further calls install nothing.
    static const bool installed = [] {
        QAccessible::installFactory(lineFieldInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace orvella
