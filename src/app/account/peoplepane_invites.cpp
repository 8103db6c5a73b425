// The working middle of the people pane: the invitation block, the connected
// people and the invitations still out, and what their buttons do.

#include "api/apiclient.h"
#include "app/account/peoplepane.h"
#include "app/account/peoplerowlist.h"
#include "app/account/peopletexts.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "kit/controls/announcer.h"
#include "kit/controls/pressedagain.h"
#include "kit/theme/formstyle.h"
#include "app/context/clientfactory.h"
#include "kit/text/outsidetext.h"
#include "kit/text/pasteboard.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "model/peoplewords.h"
#include "platform/spawn.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

// Builds every control of the block once. Afterwards showInviteBlock() only changes their texts,
// visibility and enabled state, so this has to run before it. The block is made without a parent,
// so the caller has to put it in a layout or give it one.
QWidget *PeoplePane::buildInviteBlock()
{
    auto *block = new QWidget;
    block->setObjectName(u"inviteBlock"_s);
    m_invite = new QPushButton(PeopleWords::invite.toString(), block);
    m_invite->setObjectName(u"invite"_s);

    m_mintedBox = new QWidget(block);
    auto *heading = new ToneLabel(PeopleTexts::invitationHeading.toString(), systemFont(12, QFont::DemiBold),
                                  &Palette::text, m_mintedBox);
    m_message = new QLabel(m_mintedBox);
    m_message->setObjectName(u"invitationMessage"_s);
    // A QLabel left to itself guesses whether its text is rich text. Plain text shows any markup
    // in the message as typed characters.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setWordWrap(true);
    m_message->setFont(monospacedFont(12));
    m_copy = new QPushButton(PeopleWords::copyMessage.toString(), m_mintedBox);
    m_copy->setObjectName(u"copyInvitation"_s);
    m_code = new ToneLabel(QString(), monospacedFont(12), &Palette::muted, m_mintedBox);
    m_code->setObjectName(u"code"_s);
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lifetime = new ToneLabel(QString(), systemFont(11), &Palette::muted, m_mintedBox);
    m_lifetime->setObjectName(u"lifetime"_s);
    // The code over its lifetime beside the button, so the row fits the
    // narrowest pane.
    auto *codeLines = new QVBoxLayout;
    codeLines->setSpacing(0);
    codeLines->addWidget(m_code);
    codeLines->addWidget(m_lifetime);
    auto *copyRow = new QHBoxLayout;
    copyRow->addWidget(m_copy, 0, Qt::AlignVCenter);
    copyRow->addLayout(codeLines);
    copyRow->addStretch();
    auto *minted = new QVBoxLayout(m_mintedBox);
    minted->setContentsMargins(0, 0, 0, 0);
    minted->setSpacing(10);
    minted->addWidget(heading);
    minted->addWidget(m_message);
    minted->addLayout(copyRow);

    m_codeField = new QLineEdit(block);
    m_codeField->setObjectName(u"codeField"_s);
    m_codeField->setPlaceholderText(PeopleWords::enterCode.toString());
    m_codeField->setAccessibleName(u"Code"_s);
    m_codeField->setFont(monospacedFont(12));
    m_codeField->setMaximumWidth(160);
    m_connect = new QPushButton(PeopleWords::connect.toString(), block);
    m_connect->setObjectName(u"connect"_s);
    auto *codeRow = new QHBoxLayout;
    // The field takes the free width up to its cap of 160, and the stretch at the end takes what
    // is left, so the button stays next to the field instead of drifting to the far edge.
    codeRow->addWidget(m_codeField, 1);
    codeRow->addWidget(m_connect);
    codeRow->addStretch();

    m_refusalLine = new ToneLabel(QString(), systemFont(12), &Palette::overdue, block);
    m_refusalLine->setObjectName(u"refusal"_s);
    m_refusalLine->setWordWrap(true);

    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_invite, 0, Qt::AlignLeft);
    layout->addWidget(m_mintedBox);
    layout->addLayout(codeRow);
    layout->addWidget(m_refusalLine);

    // Nothing here stops a second press: mint() and redeem() both return at once while m_busy is
    // set.
    connect(m_invite, &QPushButton::clicked, this, [this] { spawn(this, mint()); });
    connect(m_copy, &QPushButton::clicked, this, &PeoplePane::copyInvitation);
    // textEdited comes only from the user's own edits, not from setText(). So when
    // showInviteBlock() writes the field, this handler is not entered again.
    connect(m_codeField, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_typedCode = text;
        showInviteBlock();
    });
    // redeem() takes the code by value, so the request keeps the text as it was at the press even
    // if m_typedCode changes while it waits.
    connect(m_connect, &QPushButton::clicked, this, [this] { spawn(this, redeem(m_typedCode)); });
    // QPushButton::click() does nothing while the button is disabled.
    connect(m_codeField, &QLineEdit::returnPressed, m_connect, &QPushButton::click);
    return block;
}

// The line for an empty list and the list itself share one place, and showLists() shows exactly
// one of them. A press on a row's button comes back through listPressed() with the id the row was
// given.
QWidget *PeoplePane::buildPeopleBlock()
{
    auto *block = new QWidget;
    block->setObjectName(u"peopleBlock"_s);
    auto *heading = new ToneLabel(PeopleWords::title.toString().toUpper(), systemFont(11, QFont::DemiBold),
                                  &Palette::muted, block);
    m_nobody = new ToneLabel(PeopleWords::empty.toString(), systemFont(12), &Palette::muted, block);
    m_nobody->setObjectName(u"nobody"_s);
    m_nobody->setWordWrap(true);
    m_peopleList = new PeopleRowList(PeopleRowStyle::Plain, 8, block);
    m_peopleList->setObjectName(u"peopleList"_s);
    // Read by the heading over it, as the screen shows it.
    m_peopleList->setAccessibleName(PeopleWords::title.toString());
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(heading);
    layout->addWidget(m_nobody);
    layout->addWidget(m_peopleList);
    connect(m_peopleList, &PeopleRowList::triggered, this, &PeoplePane::listPressed);
    return block;
}

// This block is kept in a member, unlike the other two, because showLists() hides it whole,
// heading included, when no invitation is out.
QWidget *PeoplePane::buildInvitesBlock()
{
    m_invitesBlock = new QWidget;
    m_invitesBlock->setObjectName(u"invitesBlock"_s);
    auto *heading = new ToneLabel(PeopleTexts::invitesHeading.toString(), systemFont(11, QFont::DemiBold),
                                  &Palette::muted, m_invitesBlock);
    m_invitesList = new PeopleRowList(PeopleRowStyle::Plain, 8, m_invitesBlock);
    m_invitesList->setObjectName(u"invitesList"_s);
    m_invitesList->setAccessibleName(PeopleTexts::invitesListName.toString());
    auto *layout = new QVBoxLayout(m_invitesBlock);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(heading);
    layout->addWidget(m_invitesList);
    connect(m_invitesList, &PeopleRowList::triggered, this, &PeoplePane::invitePressed);
    return m_invitesBlock;
}

// Finds the person by id in the present snapshot rather than by row number, so a press for someone
// who has since left the list does nothing. The second argument, the button's index, is ignored
// because each row has a single button.
void PeoplePane::listPressed(const QString &id, int)
{
    if (!m_snapshot)
        return;
    // as_const keeps the loop from detaching the shared list, which would copy every entry just to
    // read them.
    for (const Person &person : std::as_const(m_snapshot->people)) {
        if (person.id == id) {
            askToRemove(person);
            return;
        }
    }
}

// The id of an invitation's row is its codeHash, as showLists() sets it. cancel() takes the
// invitation by value, so it does not depend on the snapshot's entry while it waits for the
// service.
void PeoplePane::invitePressed(const QString &codeHash, int)
{
    if (!m_snapshot)
        return;
    for (const OutstandingInvite &invite : std::as_const(m_snapshot->invites)) {
        if (invite.codeHash == codeHash) {
            spawn(this, cancel(invite));
            return;
        }
    }
}

// The text needs both the minted invitation and the origin from the snapshot. Without either there
// is no message: copyInvitation() then does nothing, and showInviteBlock() shows an empty text.
std::optional<QString> PeoplePane::invitationMessage() const
{
    if (!m_minted || !m_snapshot)
        return std::nullopt;
    return m_minted->message(m_snapshot->origin);
}

void PeoplePane::copyInvitation()
{
    const std::optional<QString> message = invitationMessage();
    if (!message)
        return;
    Pasteboard::copy(QGuiApplication::clipboard(), *message);
    sayPressedAgain(m_copy, PeopleWords::copied.toString());
    // Set before showInviteBlock(), which picks the button's title from it. Later redraws
    // therefore keep the copied title, until mint() resets the flag.
    m_copied = true;
    showInviteBlock();
}

// Asks the service for an invitation, keeps it in m_minted and reloads, or leaves a refusal to
// show. It shares m_busy with redeem(), so only one of the two runs at a time; a call made
// meanwhile is dropped, not queued.
QCoro::Task<> PeoplePane::mint()
{
    if (m_busy)
        co_return;
    // The pane can be destroyed while the coroutine is suspended. Every path has to test this
    // pointer after an await and before it touches a member again.
    const QPointer self(this);
    // Pressed by key, Invite someone hands the keyboard on as it turns off.
    const bool byKeyboard = m_invite->hasFocus();
    // The flag, the old refusal and the copied mark are settled before the state is shown and
    // before the first await, so an earlier attempt's refusal does not stand beside the new
    // request. Whether the button had the keyboard was read above this, since disabling a focused
    // button moves the focus away.
    m_busy = true;
    m_refusal.reset();
    m_copied = false;
    showState();
    ClientFactory &clients = m_clients;
    std::optional<MintedInvite> made;
    std::optional<QString> failure;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        made = co_await client->mintInvite();
    } catch (const PeopleRefusal &error) {
        // A refusal brings its own wording for the user. Any other failure is logged with its
        // reason and shown as a general sentence instead.
        failure = error.message();
    } catch (...) {
        qCWarning(lcApp).noquote() << "making an invitation failed:" << loggedReason();
        failure = PeopleTexts::mintFailed.toString();
    }
    // The handlers above use only locals and globals, so one test after the try block is enough
    // for success and failure alike.
    if (!self)
        co_return;
    if (made) {
        // Moving from an optional leaves it engaged, with only its content moved out. That is why
        // the later tests of made still tell success from failure.
        m_minted = std::move(made);
        // m_busy stays set during the reload, so neither another invitation nor a redemption can
        // start until it has finished.
        co_await load();
        if (!self)
            co_return;
    } else {
        m_refusal = failure;
    }
    m_busy = false;
    showState();
    if (!made)
        co_return;
    // The button is gone for good: the keyboard goes on from where it was
    // handed to the invitation's Copy, which stands in its place, and the
    // invitation is said as it shows.
    if (byKeyboard && QApplication::focusWidget() == m_codeField && m_copy->isVisibleTo(this))
        m_copy->setFocus(Qt::OtherFocusReason);
    // Spoken from the labels, which showInviteBlock() fills, so what is heard is what stands on
    // the screen. This has to come after the state is shown.
    announceText(this, PeopleTexts::mintedNotice(m_code->text(), m_lifetime->text()));
}

// Sends the code and reloads on success. It does not check for an empty code itself: Connect is
// disabled without text, and Return in the field goes through that same button.
QCoro::Task<> PeoplePane::redeem(QString code)
{
    if (m_busy)
        co_return;
    const QPointer self(this);
    m_busy = true;
    m_refusal.reset();
    showState();
    ClientFactory &clients = m_clients;
    std::optional<QString> failure;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        // As typed: no trimming, no change of case.
        co_await client->redeemInvite(code);
    } catch (const PeopleRefusal &error) {
        failure = error.message();
    } catch (...) {
        qCWarning(lcApp).noquote() << "redeeming an invitation failed:" << loggedReason();
        failure = PeopleTexts::redeemFailed.toString();
    }
    if (!self)
        co_return;
    if (!failure) {
        // Emptied and shown before the reload, so the accepted code leaves the field at once
        // instead of standing there until the lists arrive.
        m_typedCode.clear();
        showState();
        co_await load();
        if (!self)
            co_return;
    } else {
        // The typed code is left in the field here, so it can be corrected and sent again.
        m_refusal = failure;
    }
    m_busy = false;
    showState();
}

// Neither reads nor sets m_busy, so an invitation can be cancelled while another request runs. A
// failure is only logged, and the reload follows in both cases.
QCoro::Task<> PeoplePane::cancel(OutstandingInvite invite)
{
    const QPointer self(this);
    ClientFactory &clients = m_clients;
    try {
        const std::unique_ptr<APIClient> client = co_await clients.make();
        co_await client->cancelInvite(invite.codeHash);
    } catch (...) {
        qCWarning(lcApp).noquote() << "cancelling an invitation failed:" << loggedReason();
        // The reload shows the invitation still out when the service kept it.
    }
    if (self)
        co_await load();
}

// Derives the whole block from the members and changes none of them, so it may be called after any
// change and as often as needed. Code that alters m_minted, m_busy, m_copied, m_typedCode or
// m_refusal has to lead here for the change to be seen.
void PeoplePane::showInviteBlock()
{
    m_invite->setVisible(!m_minted);
    m_invite->setEnabled(!m_busy);
    m_mintedBox->setVisible(m_minted.has_value());
    if (m_minted) {
        showOutsideText(*m_message, invitationMessage().value_or(QString()));
        m_code->setText(m_minted->code);
        m_lifetime->setText(m_snapshot ? PeopleTexts::lifetimeLine(m_snapshot->ttlDays) : QString());
        m_copy->setText(m_copied ? PeopleWords::copied.toString() : PeopleWords::copyMessage.toString());
    }
    // Written only when the two differ, because setText() puts the caret at the end. While someone
    // types in the middle of the code, m_typedCode already equals the field, so the caret stays
    // where it is.
    if (m_codeField->text() != m_typedCode)
        m_codeField->setText(m_typedCode);
    m_connect->setEnabled(!m_busy && PeopleTexts::hasText(m_typedCode));
    showOutsideText(*m_refusalLine, m_refusal.value_or(QString()));
    m_refusalLine->setVisible(m_refusal.has_value());
}

// Without a snapshot both lists count as empty: the line for nobody shows and the invitations
// block hides. The rows are rebuilt in full each time, and PeopleRowList finds the keyboard's row
// again by id.
void PeoplePane::showLists()
{
    const QList<Person> people = m_snapshot ? m_snapshot->people : QList<Person>();
    const QList<OutstandingInvite> invites = m_snapshot ? m_snapshot->invites : QList<OutstandingInvite>();
    m_nobody->setVisible(people.isEmpty());
    m_peopleList->setVisible(!people.isEmpty());
    m_invitesBlock->setVisible(!invites.isEmpty());

    QList<PeopleRow> rows;
    for (const Person &person : people) {
        rows << PeopleRow {person.id,
                           {{person.name, systemFont(13), &Palette::text},
                            {PeopleTexts::connectedLine(person), systemFont(11), &Palette::faint}},
                           {{PeopleWords::remove.toString(), false, true}},
                           true};
    }
    m_peopleList->setRows(std::move(rows));

    QList<PeopleRow> out;
    for (const OutstandingInvite &invite : invites) {
        // The code itself is known only for the invitation held in m_minted; the others are told
        // apart by their hash. Passing a list of just this one invitation makes stillOut() answer
        // for this row rather than for the whole list.
        const std::optional<QString> shownCode =
            m_minted && PeopleTexts::stillOut(*m_minted, {invite}) ? std::optional(m_minted->code) : std::nullopt;
        out << PeopleRow {invite.codeHash,
                          {{PeopleTexts::inviteRowLine(invite, invites, shownCode), systemFont(12),
                            &Palette::muted}},
                          {{PeopleWords::cancelInvite.toString(), false, true}},
                          true};
    }
    m_invitesList->setRows(std::move(out));
}

// The colours are written into the style sheet as fixed names, so the label does not follow a
// change of palette by itself. This has to run again after one.
void PeoplePane::applyColours()
{
    const Palette &colours = paletteOf(*this);
    // The invitation sits on a sunken, rounded ground.
    m_message->setStyleSheet(
        u"QLabel { background: %1; color: %2; border-radius: 8px; padding: 10px; }"_s.arg(
            colours.surfaceSunk.name(), colours.text.name()));
}

} // namespace orvella
