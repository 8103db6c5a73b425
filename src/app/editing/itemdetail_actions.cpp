// The note block and the footer of the item editor, and what their buttons do.

#include "app/context/alertdialog.h"
#include "kit/theme/formstyle.h"
#include "app/editing/editingtexts.h"
#include "app/editing/itemdetail.h"
#include "app/editing/notebox.h"
#include "app/editing/plaintextfield.h"
#include "app/editing/taskdeleteconfirmation.h"
#include "app/editing/toggleandsay.h"
#include "kit/controls/readablestop.h"
#include "kit/text/pasteboard.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

QWidget *ItemDetail::buildNoteBlock()
{
    auto *block = new QWidget;
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new ToneLabel(u"Note"_s, EditingType::callout(), &Palette::muted, block));
    header->addStretch();
    m_copyNote = new TextLinkButton(u"Copy"_s, EditingType::caption(), block);
    m_copyNote->setObjectName(u"copyNote"_s);
    m_copyNote->setSymbol(u"doc.on.doc"_s);
    m_copyNote->setToolTip(u"Copy the note to the clipboard"_s);
    header->addWidget(m_copyNote);

    auto *box = new NoteBox(110, block);
    m_note = box->field();
    m_note->setObjectName(u"note"_s);
    m_note->setCharacterLimit(ItemEditLimits::note);

    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(header);
    layout->addWidget(box, 1);
    return block;
}

QWidget *ItemDetail::buildFooter()
{
    auto *footer = new QWidget;
    m_toggle = formButton(EditingTexts::toggleTitle(ItemStatus::Open), u"toggleDone"_s, footer);
    m_sharedStatus = new ToneLabel(QString(), EditingType::small(), &Palette::muted, footer);
    m_sharedStatus->setObjectName(u"sharedStatus"_s);
    // The person's name makes the text as long as it likes: it wraps rather
    // than widening the editor past its column.
    m_sharedStatus->setWordWrap(true);
    m_sharedStop = new ReadableStop(m_sharedStatus, footer);
    m_send = formButton(u"Send to…"_s, u"sendTo"_s, footer);
    m_delete = formButton(u"Delete"_s, u"delete"_s, footer);

    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(m_toggle);
    row->addWidget(m_sharedStop, 1);
    row->addWidget(m_send);
    row->addStretch();
    row->addWidget(m_delete);
    return footer;
}

QWidget *ItemDetail::sendAnchor() const
{
    return m_send;
}

void ItemDetail::toggleDone()
{
    // The status as the store holds it, whatever the copies say.
    if (m_item)
        spawn(this, toggleAndSay(window(), m_store, *m_item));
}

void ItemDetail::copyNote()
{
    // The whole note, also where the field shows only its start.
    if (!m_copies.note.isEmpty())
        Pasteboard::copy(QGuiApplication::clipboard(), m_copies.wholeNote());
}

void ItemDetail::confirmDelete()
{
    if (!m_item || m_confirmation)
        return;
    AlertDialog *box = taskDeleteConfirmation(this);
    auto *remove = box->findChild<QPushButton *>(u"confirmDelete"_s);
    m_confirmation = box;
    // Only a press of "Delete" deletes: a dialog closed any other way (or
    // because another item is shown) keeps the item.
    // The task asked about, once: a double-click's second click, landing
    // as the question goes, must not remove the task shown next.
    const QString asked = m_item->id();
    connect(
        remove, &QPushButton::clicked, this,
        [this, asked] {
            // The store's copy, not the edited values.
            if (m_item && m_item->id() == asked && m_onDelete)
                m_onDelete(*m_item);
        },
        Qt::SingleShotConnection);
    // Kept: the keyboard goes back to the list, not to Delete, where the
    // next Space would ask again.
    connect(box, &QDialog::rejected, this, [this] { Q_EMIT focusGivenBack(); });
    box->open();
}

} // namespace orvella
