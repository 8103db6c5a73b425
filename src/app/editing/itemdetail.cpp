#include "app/editing/itemdetail.h"

#include "app/context/windowcontext.h"
#include "kit/controls/readablestop.h"
#include "kit/theme/formstyle.h"
#include "app/editing/editingtexts.h"
#include "app/editing/itemchoices.h"
#include "app/editing/linkseditor.h"
#include "app/editing/plaintextfield.h"
#include "app/context/windowcontext.h"
#include "kit/controls/announcer.h"
#include "kit/controls/fieldreading.h"
#include "kit/controls/defaultkey.h"
#include "kit/controls/divider.h"
#include "kit/controls/segmentedcontrol.h"
#include "kit/pickers/duedateedit.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/theme.h"
#include "model/graphemes.h"
#include "platform/clock.h"
#include "platform/spawn.h"
#include "store/store.h"
#include "store/undocenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace orvella {

ItemDetail::ItemDetail(const WindowContext &context, std::function<void(const Item &)> onDelete,
                       ItemEditLimits limits, QWidget *parent)
    : QWidget(parent)
    , m_store(context.store)
    , m_listView(context.listView)
    , m_undo(context.undo)
    , m_opener(context.links)
    , m_clock(context.clock)
    , m_onDelete(std::move(onDelete))
    , m_limits(limits)
{
    auto *content = new QWidget;
    QVBoxLayout *column = formColumn(content);
    column->addWidget(buildTitleBlock());
    column->addWidget(new Divider(content));
    column->addWidget(buildDetails());
    column->addWidget(new Divider(content));
    m_linksEditor = new LinksEditor(m_opener, m_limits.maxLinks, content);
    column->addWidget(m_linksEditor);
    column->addWidget(new Divider(content));
    column->addWidget(buildNoteBlock(), 1);

    QScrollArea *scroller = formScroller(content, this);
    scroller->setObjectName(u"detailScroller"_s);

    // The task's own actions stay under the form, in view however far the
    // form scrolls and whether or not the Save bar shows; they line up with
    // the fields, which keep the scroll bar's width free on their right.
    auto *footing = new QWidget(this);
    footing->setObjectName(u"detailFooter"_s);
    auto *footingRow = new QVBoxLayout(footing);
    footingRow->setContentsMargins(20, 8, 20 + scroller->verticalScrollBar()->sizeHint().width(), 12);
    footingRow->addWidget(buildFooter());

    m_revert = new QPushButton(u"Revert"_s, this);
    m_revert->setObjectName(u"revert"_s);
    m_revert->setAutoDefault(false);
    m_save = new QPushButton(u"Save"_s, this);
    m_save->setObjectName(u"save"_s);
    m_save->setDefault(true);
    m_saveBar = new ButtonBar(m_revert, m_save, this);
    m_saveBar->setObjectName(u"saveBar"_s);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(scroller, 1);
    outer->addWidget(footing);
    outer->addWidget(m_saveBar);

    connectEdits();
    applyColours();
    refresh();
}

ItemDetail::~ItemDetail() = default;

QWidget *ItemDetail::buildTitleBlock()
{
    auto *block = new QWidget;
    m_title = new PlainTextField(PlainTextField::Kind::Title, u"Title"_s, EditingType::title3(), block);
    m_title->setObjectName(u"title"_s);
    m_title->setAccessibleName(u"Title"_s);
    m_title->setCharacterLimit(m_limits.titleMax);

    m_limitRow = new QWidget(block);
    m_limitRow->setObjectName(u"limitCaption"_s);
    m_limitText = new ToneLabel(EditingTexts::limitReached(m_limits.titleMax), EditingType::caption(),
                                &Palette::star, m_limitRow);
    auto *caption = new QHBoxLayout(m_limitRow);
    caption->setContentsMargins(0, 0, 0, 0);
    caption->setSpacing(4);
    const int side = m_limitText->fontMetrics().ascent();
    caption->addWidget(new SymbolView(u"exclamationmark.triangle"_s, side, &Palette::star, m_limitRow));
    caption->addWidget(m_limitText);
    caption->addStretch();

    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_title);
    layout->addWidget(m_limitRow);
    return block;
}

QWidget *ItemDetail::buildDetails()
{
    auto *grid = new QWidget;
    QGridLayout *layout = formGrid(grid);
    m_who = whoField(QString(), m_limits.sourceMax, grid);

    auto *due = new QWidget(grid);
    auto *dueRow = new QHBoxLayout(due);
    dueRow->setContentsMargins(0, 0, 0, 0);
    dueRow->setSpacing(8);
    m_duePicker = new DueDateEdit(due);
    m_duePicker->setObjectName(u"duePicker"_s);
    m_duePicker->setFont(EditingType::callout());
    m_duePicker->setAccessibleName(u"Due"_s);
    m_clearDue = new TextLinkButton(u"Clear"_s, EditingType::callout(), due);
    m_clearDue->setObjectName(u"clearDue"_s);
    m_clearDue->setToolTip(u"Leave it undated — it stops appearing in Today"_s);
    m_setDue = new TextLinkButton(u"Set a date…"_s, EditingType::callout(), due);
    m_setDue->setObjectName(u"setDue"_s);
    // Heard apart from its row, the button says which date it sets.
    m_setDue->setAccessibleName(u"Due: Set a date…"_s);
    m_noDate = new ToneLabel(u"No date"_s, EditingType::callout(), &Palette::faint, due);
    dueRow->addWidget(m_duePicker);
    dueRow->addWidget(m_clearDue);
    dueRow->addWidget(m_setDue);
    dueRow->addWidget(m_noDate);
    dueRow->addStretch();

    QStringList names;
    for (const Priority priority : ItemChoices::priorities)
        names << EditingTexts::priorityName(priority);
    m_priority = new SegmentedControl(names, EditingType::callout(), grid);
    m_priority->setObjectName(u"priority"_s);
    m_priority->setAccessibleName(u"Priority"_s);
    m_priority->setToolTip(u"High shows stars in the list; medium is the default and shows none"_s);

    m_section = new ToneLabel(QString(), EditingType::callout(), &Palette::text, grid);
    m_section->setObjectName(u"section"_s);
    m_added = new ToneLabel(QString(), EditingType::callout(), &Palette::muted, grid);
    m_added->setObjectName(u"added"_s);

    m_originRow = new QWidget(grid);
    m_originRow->setObjectName(u"origin"_s);
    auto *origin = new QHBoxLayout(m_originRow);
    origin->setContentsMargins(0, 0, 0, 0);
    origin->setSpacing(4);
    auto *originText = new ToneLabel(u"Suggested by your AI agent, accepted by you"_s, EditingType::callout(),
                                     &Palette::muted, m_originRow);
    origin->addWidget(
        new SymbolView(u"sparkles"_s, originText->fontMetrics().ascent(), &Palette::muted, m_originRow));
    origin->addWidget(originText);
    origin->addStretch();
    m_originLabel = formRowLabel(u"Source"_s, grid);

    int row = 0;
    const auto addRow = [&](const QString &label, QWidget *control) {
        layout->addWidget(formRowLabel(label, grid), row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(control, row, 1, Qt::AlignVCenter);
        ++row;
    };
    addRow(u"Who"_s, m_who);
    addRow(u"Due"_s, due);
    addRow(u"Priority"_s, m_priority);
    layout->itemAtPosition(row - 1, 1)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    addRow(u"Section"_s, m_section);
    addRow(u"Added"_s, m_added);
    layout->addWidget(m_originLabel, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_originRow, row, 1, Qt::AlignVCenter);
    return grid;
}

void ItemDetail::connectEdits()
{
    connect(m_title, &PlainTextField::edited, this, [this](const QString &text) {
        m_copies.title = text;
        noteEdited(&EditedFields::title);
        refresh();
    });
    connect(m_title, &PlainTextField::submitted, this, &ItemDetail::submit);
    // Read from the field: a cut to the limit sends a change of its own in between.
    connect(m_who, &QLineEdit::textChanged, this, [this] {
        m_copies.source = m_who->text();
        noteEdited(&EditedFields::source);
        refresh();
    });
    connect(m_duePicker, &QDateEdit::dateChanged, this, [this](QDate day) {
        m_copies.due = day;
        noteEdited(&EditedFields::due);
        refresh();
    });
    // The button pressed hides: the keyboard goes on to what takes its
    // place, before Qt would move it past the row.
    const auto handOnKeyboard = [](QWidget *pressed, QWidget *next) {
        if (!pressed->hasFocus())
            return;
        next->show();
        next->setFocus(Qt::TabFocusReason);
    };
    connect(m_setDue, &QAbstractButton::clicked, this, [this] {
        m_copies.due = m_clock.now().toLocalTime().date();
        noteEdited(&EditedFields::due);
        showCopies();
        // By key or by pointer, the keyboard goes to the date just set, to
        // change it from there.
        m_duePicker->show();
        m_duePicker->setFocus(Qt::TabFocusReason);
        refresh();
    });
    connect(m_clearDue, &QAbstractButton::clicked, this, [this, handOnKeyboard] {
        m_copies.due.reset();
        noteEdited(&EditedFields::due);
        showCopies();
        handOnKeyboard(m_clearDue, m_setDue);
        refresh();
    });
    connect(m_priority, &SegmentedControl::activated, this, [this](int index) {
        m_copies.priority = ItemChoices::choiceAt(ItemChoices::priorities, index);
        noteEdited(&EditedFields::priority);
        refresh();
    });
    connect(m_linksEditor, &LinksEditor::linksEdited, this, [this](const QList<ItemLink> &links) {
        m_copies.links = links;
        noteEdited(&EditedFields::links);
        refresh();
    });
    connect(m_linksEditor, &LinksEditor::newLinkChanged, this, &ItemDetail::followTyping);
    connect(m_linksEditor, &LinksEditor::newLinkTyped, this, &ItemDetail::endOfferOfDroppedEdit);
    connect(m_note, &PlainTextField::edited, this, [this](const QString &text) {
        m_copies.note = text;
        noteEdited(&EditedFields::note);
        refresh();
    });
    connect(m_copyNote, &QAbstractButton::clicked, this, &ItemDetail::copyNote);
    connect(m_toggle, &QPushButton::clicked, this, &ItemDetail::toggleDone);
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (!m_item)
            return;
        m_sendingId = m_item->id();
        Q_EMIT sendRequested(*m_item);
    });
    connect(m_delete, &QPushButton::clicked, this, &ItemDetail::confirmDelete);
    connect(m_revert, &QPushButton::clicked, this, &ItemDetail::revert);
    connect(m_save, &QPushButton::clicked, this, &ItemDetail::save);
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        button->installEventFilter(this);
    for (QWidget *field : std::initializer_list<QWidget *> {m_title, m_who, m_note})
        field->installEventFilter(this);
}

bool ItemDetail::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Ctrl+Z in a field with nothing of its own to undo (Escape's revert
    // leaves it so) is the window's: it takes back what the toast offers,
    // the edit Escape dropped among them.
    if (type == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo) &&
        m_undo.offer() && !fieldCanUndo(watched)) {
        event->ignore();
        return true;
    }
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) ||
        !qobject_cast<QAbstractButton *>(watched))
        return QWidget::eventFilter(watched, event);
    // Qt gives a pressed button the keyboard before the press reaches it. A
    // press swallowed here acts on nothing, and leaves the keyboard on
    // nothing either: on the button, the next Space or Return would press
    // it for a task the user never looked at. It goes to the list's row.
    const auto swallow = [this, watched] {
        if (watched == QApplication::focusWidget())
            Q_EMIT focusGivenBack();
        return true;
    };
    // A double-click on "Mark as done" marks once: its second click would
    // undo the first, or mark the task shown next once done ones are hidden.
    if (watched == m_toggle && type == QEvent::MouseButtonDblClick)
        return swallow();
    const QString shown = m_item ? m_item->id() : QString();
    // The second click of a double-click whose first showed another item.
    const bool second = m_lastPress.isValid() && m_lastPress.elapsed() < QApplication::doubleClickInterval();
    if (second && !m_pressedOn.isEmpty() && m_pressedOn != shown)
        return swallow();
    if (type == QEvent::MouseButtonPress) {
        m_pressedOn = shown;
        m_lastPress.start();
    }
    return QWidget::eventFilter(watched, event);
}

bool ItemDetail::fieldCanUndo(const QObject *field) const
{
    if (field == m_who)
        return m_who->isUndoAvailable();
    if (field == m_title || field == m_note)
        return static_cast<const PlainTextField *>(field)->document()->isUndoAvailable();
    return true;
}

void ItemDetail::setItem(const Item &item)
{
    if (!m_item || m_item->id() != item.id()) {
        // Choosing another item drops the edit of this one; the toast offers it back.
        offerEditBack();
        m_item = item;
        // A question asked about the item shown before must not act on this one.
        if (m_confirmation)
            m_confirmation->reject();
        // An action that shows another item here ("Mark as done" with done
        // items hidden) leaves the keyboard on a button that would now act
        // on that item, unseen: the keyboard goes to the list's row instead.
        // The window's own focus counts, active or not: a click reaches the
        // button before the window manager makes the window active, and the
        // keyboard lands where the window's focus was.
        const bool keyboardHere = isAncestorOf(window()->focusWidget());
        reset();
        if (keyboardHere)
            Q_EMIT focusGivenBack();
        return;
    }
    // A newer copy of the same item: what the user has not edited follows
    // it, so that Save does not put back values changed elsewhere meanwhile.
    // What the user edited stays, also where it equals the store's copy: that
    // may be the save the store shows before the service has answered, which
    // a refusal takes back.
    m_item = item;
    const ItemCopies followed = m_copies.following(m_edited, ItemCopies::of(item, m_limits));
    if (followed != m_copies) {
        m_copies = followed;
        showCopies();
    }
    refresh();
}

bool ItemDetail::isDirty() const
{
    return m_item && m_copies.differsFrom(*m_item);
}

void ItemDetail::reset()
{
    if (!m_item)
        return;
    m_copies = ItemCopies::of(*m_item, m_limits);
    m_edited = {};
    m_linksEditor->clearNewLink();
    showCopies();
    refresh();
}

void ItemDetail::revert()
{
    offerEditBack();
    reset();
}

void ItemDetail::offerEditBack()
{
    const NewLink link {m_linksEditor->newLabel(), m_linksEditor->newAddress()};
    if (!isDirty() && link.isEmpty())
        return;
    const QString id = m_item->id();
    // Nothing to put it back on once the item itself has gone.
    if (!m_store.item(id))
        return;
    const QPointer self(this);
    m_editBack = DroppedEdit {id, EditingTexts::editDiscarded(m_item->title)};
    m_undo.propose(m_editBack->message,
                   [self, id, copies = m_copies, edited = m_edited, link]() -> QCoro::Task<> {
                       if (self)
                           self->putEditBack(id, copies, edited, link);
                       co_return;
                   });
}

void ItemDetail::noteEdited(bool EditedFields::*field)
{
    m_edited.*field = true;
    endOfferOfDroppedEdit();
}

void ItemDetail::endOfferOfDroppedEdit()
{
    // Typing again into the item whose edit was dropped ends the offer to
    // put that edit back: taken later, it would throw away what was typed since.
    if (m_editBack && m_item && m_editBack->id == m_item->id() &&
        m_undo.offer() == std::optional<UndoCenter::Offer>(UndoCenter::Action {m_editBack->message}))
        m_undo.clear();
    m_editBack.reset();
}

void ItemDetail::putEditBack(const QString &id, const ItemCopies &copies, const EditedFields &edited,
                             const NewLink &link)
{
    // The item is chosen again where another was chosen since; what the
    // user edited comes back over the item as it is now.
    if (!m_store.item(id))
        return;
    m_listView.setSelection(id);
    if (!m_item || m_item->id() != id)
        setItem(*m_store.item(id));
    m_copies = copies.following(edited, ItemCopies::of(*m_item, m_limits));
    m_edited = edited;
    showCopies();
    m_linksEditor->setNewLink(link.label, link.address);
    refresh();
}

void ItemDetail::showCopies()
{
    m_title->setTextQuietly(m_copies.title);
    {
        const QSignalBlocker quiet(m_who);
        if (m_who->text() != m_copies.source)
            m_who->setText(m_copies.source);
    }
    {
        const QSignalBlocker quiet(m_duePicker);
        m_duePicker->setDate(m_copies.due.value_or(m_clock.now().toLocalTime().date()));
    }
    m_priority->setCurrentIndex(ItemChoices::segmentOf(ItemChoices::priorities, m_copies.priority));
    m_linksEditor->setLinks(m_copies.links);
    m_note->setTextQuietly(m_copies.note);
}

void ItemDetail::refresh()
{
    const bool dated = m_copies.due.has_value();
    m_duePicker->setVisible(dated);
    m_clearDue->setVisible(dated);
    m_setDue->setVisible(!dated);
    m_noDate->setVisible(!dated);
    m_limitRow->setVisible(Graphemes::count(m_copies.title) >= m_limits.titleMax);
    m_copyNote->setEnabled(!m_copies.note.isEmpty());

    const bool dirty = isDirty();
    if (!dirty && (m_save->hasFocus() || m_revert->hasFocus()))
        Q_EMIT focusGivenBack();
    const bool barComes = dirty && m_saveBar->isHidden();
    m_saveBar->setVisible(dirty);
    m_save->setEnabled(m_copies.canSave());
    // The bar comes up below the field being typed in, out of a reader's
    // way: said once as it comes, in the words its buttons show.
    if (barComes)
        announceText(this, m_revert->text() + u", "_s + m_save->text());
    followTyping();

    if (!m_item)
        return;
    const Item &item = *m_item;
    m_section->setText(EditingTexts::sectionName(item.section));
    m_added->setText(EditingTexts::added(item.createdAt()));
    const bool suggested = item.origin == Origin::Ai;
    m_originLabel->setVisible(suggested);
    m_originRow->setVisible(suggested);
    m_toggle->setText(EditingTexts::toggleTitle(item.status));
    m_sharedStop->setVisible(item.shared.has_value());
    // The window's own focus counts, active or not: after Send the window may
    // still wait to be made active again, and would then give the keyboard to
    // the control after the hidden button, the editor's Delete.
    if (item.shared && window()->focusWidget() == m_send)
        Q_EMIT focusGivenBack();
    m_send->setVisible(!item.shared.has_value());
    if (item.shared) {
        showOutsideText(*m_sharedStatus, EditingTexts::sharedStatus(*item.shared), TextPlace::OneLine);
        m_sharedStop->setReading(m_sharedStatus->text());
    }
    // The send went through where the popover has closed: a reader hears
    // the line that now stands in place of "Send to…", once.
    if (item.shared && item.id() == m_sendingId) {
        m_sendingId.clear();
        announceText(this, m_sharedStatus->text());
    }
    // The service knows the item only once it has its own id.
    m_send->setEnabled(!LocalID::isLocal(item.id()));
}

void ItemDetail::followTyping()
{
    const bool holds = isDirty() || !m_linksEditor->newLabel().isEmpty() || !m_linksEditor->newAddress().isEmpty();
    if (std::exchange(m_holdsTyping, holds) != holds)
        Q_EMIT holdsTypingChanged(holds);
}

void ItemDetail::submit()
{
    // Return acts like the Save button: only while the bar offers it.
    if (!isDirty() || !m_copies.canSave())
        return;
    save();
    // As after a press of Save, the keyboard goes back to the list's row.
    Q_EMIT focusGivenBack();
}

void ItemDetail::save()
{
    if (!m_item || !isDirty())
        return;
    const std::optional<ItemChanges> changes = m_copies.changes();
    if (!changes)
        return;
    // The store shows the change at once; the host then hands in the changed
    // item, which clears the bar. The editor itself waits for nothing.
    spawn(this, saveAndSettle(*m_item, *changes));
}

QCoro::Task<ItemDetail::SavedWhere> ItemDetail::saveAndWait()
{
    if (!m_item || !isDirty())
        co_return SavedWhere::Nowhere;
    const std::optional<ItemChanges> changes = m_copies.changes();
    if (!changes)
        co_return SavedWhere::Nowhere;
    // The store outlives the editor, which may go while the save is answered.
    Store &store = m_store;
    const qint64 queuedBefore = store.queuedEdits();
    if (!co_await saveAndSettle(*m_item, *changes))
        co_return SavedWhere::Nowhere;
    // Offline, or behind edits that wait, the edit is in the queue: it stands
    // on this computer only until the queue is sent.
    const bool queued = store.isOffline() || store.queuedEdits() > queuedBefore;
    co_return queued ? SavedWhere::OnThisComputer : SavedWhere::OnTheService;
}

QCoro::Task<bool> ItemDetail::saveAndSettle(Item item, ItemChanges changes)
{
    const QPointer self(this);
    const QString id = item.id();
    const ItemCopies sent = m_copies;
    Store &store = m_store;
    const bool stands = co_await store.update(std::move(item), changes.title, changes.note, changes.source,
                                              changes.due, changes.priority, changes.links);
    // Refused, the store has taken its copy back and the fields still hold
    // what was typed, the bar with them. Saved, what was sent is the item's
    // own now: those fields follow later changes made elsewhere again.
    if (!self || !stands || !m_item || m_item->id() != id)
        co_return stands;
    m_edited.forgetSaved(m_copies, sent);
    co_return true;
}

void ItemDetail::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
}

void ItemDetail::keyPressEvent(QKeyEvent *event)
{
    // Save is the default: Return that no control used for itself (the note
    // keeps it for its line breaks) saves, as in a dialog.
    if (isDefaultKey(*event)) {
        submit();
        event->accept();
        return;
    }
    // Escape is the other half, as in a dialog and the new-task form: it
    // drops what is not saved, as Revert does, and the keyboard stays to
    // type again; with nothing to drop it goes back to the task's row.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (isDirty()) {
            revert();
            // The field's own words come back unannounced.
            sayWhatTheFieldHolds(QApplication::focusWidget());
        } else
            Q_EMIT focusGivenBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ItemDetail::applyColours()
{
    QPalette destructive = m_delete->palette();
    destructive.setColor(QPalette::ButtonText, paletteOf(*this).overdue);
    m_delete->setPalette(destructive);
}

} // namespace orvella
