#pragma once

#include "app/context/alertdialog.h"
#include "app/editing/itemcopies.h"
#include "model/item.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;

class QPushButton;

namespace orvella {

class ButtonBar;
class Clock;
class LinkOpener;
class LinksEditor;
class ListViewState;
class PlainTextField;
class SegmentedControl;
class Store;
class TextLinkButton;
class ReadableStop;
class ToneLabel;
class UndoCenter;
struct WindowContext;

// The editor of the selected item. It works on its own copies of the item's
// fields and changes nothing until Save; the actions of its footer (done,
// send, delete) act at once on the item as the store holds it.
//
// The host keeps one editor and hands it the store's current copy of the
// selected item after every change of the store. The copies are taken afresh
// when the item's id changes; an unsaved edit dropped so, or by Revert or
// Escape, is offered back on the window's undo toast. A new copy of the same item moves each field
// the user has not touched to its value and leaves each field the user edited
// as the user left it; the copies compared with it may show or hide the Save bar.
class ItemDetail : public QWidget
{
    Q_OBJECT

public:
    // `onDelete` receives the store's copy of the item once the user has
    // confirmed; the host deletes it (with an offer to undo).
    ItemDetail(const WindowContext &context, std::function<void(const Item &)> onDelete,
               ItemEditLimits limits = {}, QWidget *parent = nullptr);
    ~ItemDetail() override;

    void setItem(const Item &item);
    const std::optional<Item> &item() const { return m_item; }

    const ItemCopies &copies() const { return m_copies; }
    const ItemEditLimits &limits() const { return m_limits; }
    bool isDirty() const;

    // Takes the copies from the item as the store holds it now.
    void reset();
    // Hands the copies to the store; does nothing while Save is not offered.
    void save();
    // Where an edit saved by saveAndWait() stands: nowhere (nothing to save,
    // or the service refused it and the fields keep what was typed), on this
    // computer only (queued, to send once the service can be reached), or on
    // the service.
    enum class SavedWhere { Nowhere, OnThisComputer, OnTheService };
    // Saves as Save does and ends once the service has answered, or the edit is queued.
    QCoro::Task<SavedWhere> saveAndWait();
    // Drops the unsaved edit, with an offer to put it back.
    void revert();
    // Asks the store for the opposite of the item's status.
    void toggleDone();
    // Asks for the confirmation; the item goes only once it is given.
    void confirmDelete();
    // Puts the note as typed on the clipboard.
    void copyNote();

    // Where the send-task popover is anchored.
    QWidget *sendAnchor() const;
    // The open delete confirmation, if any.
    AlertDialog *deleteConfirmation() const { return m_confirmation; }

Q_SIGNALS:
    // "Send to…" was pressed for this item.
    void sendRequested(const Item &item);
    // The control that had the keyboard is about to go (the Save bar after a
    // save or revert, "Send to…" once the item is shared), or Escape asked to
    // leave an editor with nothing to drop: the host puts the focus somewhere
    // safe before Qt moves it on to the next control, which may be Delete.
    void focusGivenBack();
    // The editor came to hold typing of its item not yet saved (an unsaved
    // edit, or a link half typed in the add row), or no longer does.
    void holdsTypingChanged(bool holds);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTitleBlock();
    QWidget *buildDetails();
    QWidget *buildNoteBlock();
    QWidget *buildFooter();
    void connectEdits();

    // Puts the copies into the fields without announcing them.
    void showCopies();
    // Everything that follows from the copies and the item.
    void refresh();
    void applyColours();
    void submit();
    QCoro::Task<bool> saveAndSettle(Item item, ItemChanges changes);
    // An unsaved edit about to be dropped is offered back, on its item.
    void offerEditBack();
    // A link half typed in the add row, which goes with the edit.
    struct NewLink
    {
        QString label;
        QString address;
        bool isEmpty() const { return label.isEmpty() && address.isEmpty(); }
    };
    void putEditBack(const QString &id, const ItemCopies &copies, const EditedFields &edited, const NewLink &link);
    // The user edited `field` of the item shown.
    void noteEdited(bool EditedFields::*field);
    // What the user types into the item whose edit was dropped ends the offer to put it back.
    void endOfferOfDroppedEdit();
    bool fieldCanUndo(const QObject *field) const;
    void followTyping();

    Store &m_store;
    ListViewState &m_listView;
    UndoCenter &m_undo;
    LinkOpener &m_opener;
    const Clock &m_clock;
    std::function<void(const Item &)> m_onDelete;
    ItemEditLimits m_limits;
    std::optional<Item> m_item;
    // The dropped edit this editor last offered to put back: its item and the offer's words.
    struct DroppedEdit
    {
        QString id;
        QString message;
    };
    std::optional<DroppedEdit> m_editBack;
    ItemCopies m_copies;
    EditedFields m_edited;
    bool m_holdsTyping = false;

    PlainTextField *m_title = nullptr;
    QWidget *m_limitRow = nullptr;
    ToneLabel *m_limitText = nullptr;
    QLineEdit *m_who = nullptr;
    QDateEdit *m_duePicker = nullptr;
    TextLinkButton *m_clearDue = nullptr;
    TextLinkButton *m_setDue = nullptr;
    ToneLabel *m_noDate = nullptr;
    SegmentedControl *m_priority = nullptr;
    ToneLabel *m_section = nullptr;
    ToneLabel *m_added = nullptr;
    QWidget *m_originLabel = nullptr;
    QWidget *m_originRow = nullptr;
    LinksEditor *m_linksEditor = nullptr;
    PlainTextField *m_note = nullptr;
    TextLinkButton *m_copyNote = nullptr;
    QPushButton *m_toggle = nullptr;
    ToneLabel *m_sharedStatus = nullptr;
    // The shared status as a Tab stop a reader reaches and hears.
    ReadableStop *m_sharedStop = nullptr;
    QPushButton *m_send = nullptr;
    // The item a send was asked for from here, until the list shows it sent.
    QString m_sendingId;
    QPushButton *m_delete = nullptr;
    ButtonBar *m_saveBar = nullptr;
    QPushButton *m_revert = nullptr;
    QPushButton *m_save = nullptr;
    QPointer<AlertDialog> m_confirmation;
    // The item shown when a button's press began: the second click of a
    // double-click on a button whose first click showed another item acts
    // on nothing.
    QString m_pressedOn;
    QElapsedTimer m_lastPress;
};

} // namespace orvella
