/*
 * Runs the new-task form around one DraftSeed. The constructor fills the controls from it and only
 * then connects them, after which edits are written back, so add() reads the seed and not the
 * widgets. add() copies the values into an item and hands it to a coroutine that waits for the
 * store, while a flag keeps a second add out until the answer comes. A change to the title or to
 * that flag must end in refresh(), which sets the Add button to match.
 */
#include "app/editing/draftpane.h"

#include "app/context/windowcontext.h"
#include "kit/theme/formstyle.h"
#include "app/editing/editingtexts.h"
#include "app/editing/itemchoices.h"
#include "app/editing/notebox.h"
#include "app/editing/plaintextfield.h"
#include "kit/controls/announcer.h"
#include "kit/controls/defaultkey.h"
#include "kit/controls/divider.h"
#include "kit/controls/segmentedcontrol.h"
#include "kit/drawing/drawing.h"
#include "kit/pickers/duedaterow.h"
#include "model/optionaltext.h"
#include "model/whitespace.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// A snapshot taken when Add runs, owned by the coroutine. Edits made in the form while the store
// is still answering do not reach the item being sent.
struct NewItem
{
    QString title;
    std::optional<QString> note;
    std::optional<QString> source;
    Section section;
    std::optional<QDate> due;
    Priority priority;
    QList<ItemLink> links;
};

// Runs to its end whether or not the form is still there: the store keeps
// the item it took, and the host hears of it.
// `answered` must check for itself whether the form is still there.
QCoro::Task<> addThroughStore(Store &store, NewItem item, std::function<void()> onDone,
                              std::function<void()> answered)
{
    // The store is held by reference across this wait, so it must outlive the coroutine; the item
    // and both callbacks are the coroutine's own copies. A false result skips onDone, and the form
    // keeps its values for another try.
    const bool added = co_await store.add(item.title, item.note, item.source, item.section, item.due,
                                          item.priority, item.links, LocalID::make());
    // Runs on success and failure alike and ahead of onDone, so the form is no longer adding when
    // the host is told and perhaps closes it.
    answered();
    if (added && onDone)
        onDone();
}

} // namespace

// m_values must be set before the build calls, which read it, and those must come before the
// connections, which need the controls they create.
DraftPane::DraftPane(const WindowContext &context, DraftSeed seed, std::function<void()> onDone,
                     std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
    , m_store(context.store)
    , m_clock(context.clock)
    , m_onDone(std::move(onDone))
    , m_onCancel(std::move(onCancel))
    , m_values(std::move(seed))
{
    auto *content = new QWidget;
    QVBoxLayout *column = formColumn(content);
    column->addWidget(buildHeading());
    column->addWidget(new Divider(content));
    column->addWidget(buildDetails());
    column->addWidget(new Divider(content));

    auto *noteBlock = new QVBoxLayout;
    noteBlock->setSpacing(6);
    noteBlock->addWidget(formRowLabel(u"Note"_s, content));
    auto *box = new NoteBox(120, content);
    m_note = box->field();
    m_note->setObjectName(u"note"_s);
    m_note->setTextQuietly(m_values.note);
    noteBlock->addWidget(box, 1);
    column->addLayout(noteBlock, 1);

    QScrollArea *scroller = formScroller(content, this);

    m_cancel = formButton(u"Cancel"_s, u"cancel"_s, this);
    m_add = new QPushButton(u"Add"_s, this);
    m_add->setObjectName(u"add"_s);
    // Qt acts on a default button only inside a dialog, so elsewhere this alone does not make
    // Return work; keyPressEvent() does.
    m_add->setDefault(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(scroller, 1);
    outer->addWidget(new ButtonBar(m_cancel, m_add, this));

    connect(m_cancel, &QPushButton::clicked, this, &DraftPane::cancel);
    connect(m_add, &QPushButton::clicked, this, &DraftPane::add);
    connect(m_title, &PlainTextField::submitted, this, &DraftPane::add);
    connect(m_title, &PlainTextField::edited, this, [this](const QString &text) {
        m_values.title = text;
        refresh();
    });
    // Read from the field: a cut to the limit sends a change of its own in between.
    connect(m_who, &QLineEdit::textChanged, this, [this] { m_values.source = m_who->text(); });
    connect(m_due, &DueDateRow::dueChanged, this, [this](std::optional<QDate> due) { m_values.due = due; });
    connect(m_priority, &SegmentedControl::activated, this,
            [this](int index) { m_values.priority = ItemChoices::choiceAt(ItemChoices::priorities, index); });
    connect(m_section, &SegmentedControl::activated, this,
            [this](int index) { m_values.section = ItemChoices::choiceAt(ItemChoices::sections, index); });
    connect(m_note, &PlainTextField::edited, this, [this](const QString &text) { m_values.note = text; });
    refresh();
}

DraftPane::~DraftPane() = default;

// Keeps values() and the label in step. No notice hides the label, while one that is present but
// empty leaves it visible with no text.
void DraftPane::setNotice(std::optional<QString> notice)
{
    m_values.notice = std::move(notice);
    m_notice->setText(m_values.notice.value_or(QString()));
    m_notice->setVisible(m_values.notice.has_value());
}

QWidget *DraftPane::buildHeading()
{
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_heading = new ToneLabel(u"New Task"_s, EditingType::headline(), &Palette::muted, block);
    layout->addWidget(m_heading);
    m_notice = new ToneLabel(m_values.notice.value_or(QString()), EditingType::callout(), &Palette::muted, block);
    m_notice->setObjectName(u"notice"_s);
    m_notice->setWordWrap(true);
    m_notice->setVisible(m_values.notice.has_value());
    layout->addWidget(m_notice);
    if (!m_values.links.isEmpty()) {
        auto *attached = new QWidget(block);
        attached->setObjectName(u"linksAttached"_s);
        auto *text = new ToneLabel(EditingTexts::linksAttached(m_values.links.size()), EditingType::callout(),
                                   &Palette::muted, attached);
        auto *row = new QHBoxLayout(attached);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(new SymbolView(u"link"_s, text->fontMetrics().ascent(), &Palette::muted, attached));
        row->addWidget(text);
        row->addStretch();
        attached->setToolTip(plainToolTip(EditingTexts::linkLabels(m_values.links)));
        layout->addWidget(attached);
    }
    m_title =
        new PlainTextField(PlainTextField::Kind::Title, u"What needs doing?"_s, EditingType::title3(), block);
    m_title->setObjectName(u"title"_s);
    m_title->setAccessibleName(u"Title"_s);
    // The field's only words on screen while it is empty.
    m_title->setAccessibleDescription(m_title->placeholderText());
    // Shown whole as handed in; the limit binds from the first edit on.
    m_title->setTextQuietly(m_values.title);
    m_title->setCharacterLimit(m_values.titleMax);
    layout->addWidget(m_title);
    return block;
}

QWidget *DraftPane::buildDetails()
{
    auto *grid = new QWidget;
    QGridLayout *layout = formGrid(grid);
    m_who = whoField(m_values.source, m_values.sourceMax, grid);

    m_due = new DueDateRow(u"Due Date"_s, DueDateRow::Caption::NameOnly, m_clock, grid);
    m_due->setObjectName(u"due"_s);
    m_due->setFont(EditingType::callout());
    m_due->setDue(m_values.due);

    // Labels and values come from the same array, so segment and priority agree: Medium is at
    // index 1, and a press on segment 1 gives Medium back.
    QStringList priorityNames;
    for (const Priority priority : ItemChoices::priorities)
        priorityNames << EditingTexts::priorityName(priority);
    m_priority = new SegmentedControl(priorityNames, EditingType::callout(), grid);
    m_priority->setObjectName(u"priority"_s);
    m_priority->setAccessibleName(u"Priority"_s);
    m_priority->setCurrentIndex(ItemChoices::segmentOf(ItemChoices::priorities, m_values.priority));

    // These labels are written out by hand and must keep the order of ItemChoices::sections.
    // Waiting selects segment 1; with the labels swapped, a press would store a section other than
    // the one shown.
    m_section = new SegmentedControl({u"Action"_s, u"Waiting"_s, u"Note"_s}, EditingType::callout(), grid);
    m_section->setObjectName(u"section"_s);
    m_section->setAccessibleName(u"Section"_s);
    m_section->setToolTip(u"Action: you move next. Waiting: someone owes you. Note: just worth knowing."_s);
    m_section->setCurrentIndex(ItemChoices::segmentOf(ItemChoices::sections, m_values.section));

    const std::pair<QString, QWidget *> rows[] = {
        {u"Who"_s, m_who}, {u"Due"_s, m_due}, {u"Priority"_s, m_priority}, {u"Section"_s, m_section}};
    int row = 0;
    for (const auto &[label, control] : rows) {
        layout->addWidget(formRowLabel(label, grid), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        // With no horizontal alignment a widget fills its grid cell's width, so the who field
        // stretches while the other controls stay at the left.
        const Qt::Alignment where = control == m_who ? Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter;
        layout->addWidget(control, row, 1, where);
        ++row;
    }
    return grid;
}

// False while an add is under way, which is what stops a second click or Return from sending the
// task twice.
bool DraftPane::canAdd() const
{
    return !m_adding && !Whitespace::trimmedHorizontally(m_values.title).isEmpty();
}

void DraftPane::refresh()
{
    const bool enabled = canAdd();
    // Add goes off while its item is sent; the keyboard waits in the title
    // rather than being handed on out of the form.
    if (!enabled && window()->focusWidget() == m_add)
        m_title->setFocus(Qt::OtherFocusReason);
    m_add->setEnabled(enabled);
}

void DraftPane::setAdding(bool adding)
{
    m_adding = adding;
    refresh();
}

void DraftPane::add()
{
    if (!canAdd())
        return;
    const QString title = Whitespace::trimmedWithLineBreaks(m_values.title);
    // A title of only line breaks leaves Add enabled but sends nothing.
    if (title.isEmpty())
        return;
    // Must precede spawn(): a coroutine that finishes without suspending calls setAdding(false) at
    // once, and setting the flag afterwards would leave Add off for good.
    setAdding(true);
    NewItem item {title,
                  textOrNothing(m_values.note),
                  textOrNothing(m_values.source),
                  m_values.section,
                  m_values.due,
                  m_values.priority,
                  m_values.links};
    // Turns null when the form is destroyed, so a late answer finds nothing to update. The
    // coroutine gets its own copy of m_onDone, which therefore outlasts the form too.
    const QPointer self(this);
    spawn(this, addThroughStore(m_store, std::move(item), m_onDone, [self] {
              if (self)
                  self->setAdding(false);
          }));
}

void DraftPane::cancel()
{
    if (m_onCancel)
        m_onCancel();
}

void DraftPane::keyPressEvent(QKeyEvent *event)
{
    // Escape reaches the form when the field that has the focus leaves it alone.
    if (event->matches(QKeySequence::Cancel)) {
        cancel();
        event->accept();
        return;
    }
    // Add is the default: Return that no control used for itself adds, as in a dialog.
    if (isDefaultKey(*event)) {
        // The event is accepted even when add() sends nothing, so Return on an empty title does
        // not travel on to a parent widget.
        add();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DraftPane::takeKeyboard()
{
    // Not shown yet, the form takes the keyboard as it shows.
    if (!m_focused)
        return;
    // Marks the window as driven by the keyboard, which styles consult to decide whether to draw a
    // focus frame.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    m_title->setFocus(Qt::ShortcutFocusReason);
}

void DraftPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_focused)
        return;
    // Set once and never cleared, so hiding and showing the form again neither repeats the
    // announcement nor moves the focus.
    m_focused = true;
    const QPointer title(m_title);
    // Waits for the event loop, so the show is complete before the focus moves. With `this` as
    // context the call is dropped if the form goes first.
    QTimer::singleShot(0, this, [this, title] {
        if (!title)
            return;
        // The form has no window of its own to be told by: a reader hears
        // its heading, and the notice it opened with, as the pane opens.
        QString opened = m_heading->text();
        // Asks only whether the notice is hidden within the form, whatever the state of the
        // widgets above it. With a notice the reader is given "New Task. " and then the notice.
        if (m_notice->isVisibleTo(this))
            opened += u". "_s + m_notice->text();
        announceText(this, opened);
        title->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace orvella
