#include "app/window/leavingquestion.h"

#include "app/context/alertdialog.h"
#include "app/context/raiseddialog.h"
#include "app/editing/itemdetail.h"
#include "app/window/windowtexts.h"
#include "model/servicetext.h"
#include "platform/spawn.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace orvella {

QString LeavingTexts::title(const QString &taskTitle, Leaving leaving)
{
    const QString task = WindowTexts::undoLabel(ServiceText::shownLine(taskTitle));
    return u"Save your edit of \u201C"_s + task +
        (leaving == Leaving::Quit ? u"\u201D before quitting?"_s : u"\u201D before signing out?"_s);
}

namespace {

void tellEditWaitsToBeSent(QWidget &window)
{
    auto *alert = new AlertDialog(QString::fromUtf16(LeavingTexts::waitsTitle), &window);
    alert->setObjectName(u"editWaitsToBeSent"_s);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setMessage(QString::fromUtf16(LeavingTexts::waitsMessage));
    alert->addAnswer(u"OK"_s, QDialogButtonBox::AcceptRole);
    alert->open();
}

} // namespace

AlertDialog *askAboutUnsavedEdit(QWidget &window, ItemDetail &editor, Leaving leaving, std::function<void()> leave,
                                 std::function<void()> stay)
{
    if (!editor.isDirty() || !editor.item())
        return nullptr;
    // Asked where the edit is: the window comes back from the tray to ask.
    if (window.isMinimized())
        window.showNormal();
    else
        window.show();
    window.raise();
    window.activateWindow();
    auto *box = new AlertDialog(LeavingTexts::title(editor.item()->title, leaving), &window);
    box->setObjectName(u"unsavedEditQuestion"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setMessage(QString::fromUtf16(LeavingTexts::message));
    QPushButton *save = box->addAnswer(QString::fromUtf16(LeavingTexts::save), QDialogButtonBox::AcceptRole);
    save->setObjectName(u"saveAndLeave"_s);
    // A title left blank cannot be saved: the edit is kept or let go, by the user.
    save->setEnabled(editor.copies().canSave());
    QPushButton *discard =
        box->addAnswer(QString::fromUtf16(LeavingTexts::discard), QDialogButtonBox::DestructiveRole);
    discard->setObjectName(u"discardAndLeave"_s);
    QPushButton *cancel = box->addAnswer(QString::fromUtf16(LeavingTexts::cancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"stay"_s);
    (save->isEnabled() ? save : cancel)->setDefault(true);
    const QPointer<ItemDetail> edited(&editor);
    const QPointer<QWidget> owner(&window);
    QObject::connect(save, &QPushButton::clicked, box, [edited, owner, leaving, leave, stay] {
        if (!edited || !owner) {
            if (leave)
                leave();
            return;
        }
        // Quitting leaves the edit on disk, on its way; the next start sends
        // it if it did not arrive. A sign-out sends nothing more of the
        // account and forgets what waits: it goes once the service has the
        // edit. Refused, the user stays signed in with the edit still typed
        // and the refusal said.
        if (leaving == Leaving::Quit) {
            edited->save();
            if (leave)
                leave();
            return;
        }
        spawn(owner.data(), edited->saveAndWait(), [owner, leave, stay](ItemDetail::SavedWhere where) {
            if (where == ItemDetail::SavedWhere::OnTheService) {
                if (leave)
                    leave();
                return;
            }
            // Kept only on this computer, the edit would go with the
            // sign-out that forgets what waits: the user stays signed in,
            // told why, and a sign-out asked for again warns of it as unsent.
            if (where == ItemDetail::SavedWhere::OnThisComputer && owner)
                tellEditWaitsToBeSent(*owner);
            if (stay)
                stay();
        });
    });
    QObject::connect(discard, &QPushButton::clicked, box, [leave] {
        if (leave)
            leave();
    });
    QObject::connect(box, &QDialog::rejected, box, [stay] {
        if (stay)
            stay();
    });
    box->open();
    // Asked also from the tray, over a window just shown again: the
    // question has the keyboard, not the window behind it.
    RaisedDialog::takeKeyboardOnceShown(*box);
    return box;
}

} // namespace orvella
