#pragma once

#include "app/context/alertdialog.h"
#include "api/peoplerecords.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace orvella {

class ClientFactory;
class PeopleRowList;
class ToneLabel;
struct WindowContext;

// Where the user names themselves for the people they connect with, makes
// and redeems invitations, and sees and removes connected people. It talks to
// the service alone, with a client of its own for each request, and after
// every change reloads the whole picture rather than patching it.
//
// A side pane: the host builds it afresh each time it is shown; it loads when
// it comes on screen. Actions started here run to their end even when the
// pane closes meanwhile.
class PeoplePane : public QWidget
{
    Q_OBJECT

public:
    explicit PeoplePane(const WindowContext &context, QWidget *parent = nullptr);
    ~PeoplePane() override;

    const std::optional<PeopleSnapshot> &snapshot() const { return m_snapshot; }
    const std::optional<MintedInvite> &minted() const { return m_minted; }
    const QString &typedCode() const { return m_typedCode; }
    const QString &nameField() const { return m_nameField; }
    bool isBusy() const { return m_busy; }
    // After a failed make or connect.
    const std::optional<QString> &refusal() const { return m_refusal; }
    // After a failed save of the display name.
    const std::optional<QString> &nameRefusal() const { return m_nameRefusal; }
    bool loadFailed() const { return m_loadFailed; }
    const std::optional<Person> &confirmRemove() const { return m_confirmRemove; }
    bool copied() const { return m_copied; }
    // The invitation message as copied, once one was made.
    std::optional<QString> invitationMessage() const;

    AlertDialog *removeConfirmation() const { return m_confirmation; }
    PeopleRowList *peopleList() const { return m_peopleList; }
    PeopleRowList *invitesList() const { return m_invitesList; }

    QCoro::Task<> load();
    QCoro::Task<> saveName();
    // Removes the person awaiting confirmation, if any.
    QCoro::Task<> remove();
    QCoro::Task<> mint();
    QCoro::Task<> redeem(QString code);
    QCoro::Task<> cancel(OutstandingInvite invite);
    void copyInvitation();
    // A person's Remove button: asks first.
    void askToRemove(const Person &person);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildNamePrompt();
    QWidget *buildNameBlock();
    QWidget *buildInviteBlock();
    QWidget *buildPeopleBlock();
    QWidget *buildInvitesBlock();
    QLineEdit *nameFieldWidget(QWidget *parent);
    void nameTyped(const QString &text);
    void listPressed(const QString &id, int action);
    void invitePressed(const QString &codeHash, int action);

    void showState();
    // Where the keyboard goes when `leaving`, which had it, went away or was
    // disabled by the latest change; null when it stays.
    QWidget *keyboardHeirOf(const QWidget *leaving) const;
    void showInviteBlock();
    void showLists();
    void applyColours();

    ClientFactory &m_clients;

    std::optional<PeopleSnapshot> m_snapshot;
    std::optional<MintedInvite> m_minted;
    QString m_typedCode;
    QString m_nameField;
    // The name the service filled the field with, while the user leaves the
    // field alone: the field shows it cleaned, and Save sends it as it came.
    std::optional<QString> m_nameAsGiven;
    bool m_busy = false;
    std::optional<QString> m_refusal;
    std::optional<QString> m_nameRefusal;
    bool m_loadFailed = false;
    std::optional<Person> m_confirmRemove;
    bool m_copied = false;
    quint64 m_loads = 0;
    quint64 m_landed = 0;

    QWidget *m_failure = nullptr;
    QWidget *m_namePrompt = nullptr;
    QWidget *m_named = nullptr;
    QLineEdit *m_promptField = nullptr;
    QPushButton *m_promptSave = nullptr;
    ToneLabel *m_promptRefusal = nullptr;
    QLineEdit *m_blockField = nullptr;
    QPushButton *m_blockSave = nullptr;
    ToneLabel *m_blockRefusal = nullptr;

    QPushButton *m_invite = nullptr;
    QWidget *m_mintedBox = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_copy = nullptr;
    ToneLabel *m_code = nullptr;
    ToneLabel *m_lifetime = nullptr;
    QLineEdit *m_codeField = nullptr;
    QPushButton *m_connect = nullptr;
    ToneLabel *m_refusalLine = nullptr;

    ToneLabel *m_nobody = nullptr;
    PeopleRowList *m_peopleList = nullptr;
    QWidget *m_invitesBlock = nullptr;
    PeopleRowList *m_invitesList = nullptr;

    QPointer<AlertDialog> m_confirmation;
};

} // namespace orvella
