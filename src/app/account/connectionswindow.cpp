/*
 * Builds the pane once, then keeps it in step with the service through three coroutines: reload,
 * runMint and revoke. A loaded answer goes through apply into the token lists and maxima, and
 * updateSections redraws titles, lists and the mint row from those members. The coroutines copy
 * what they need out of the pane before their first await and check a QPointer afterwards, since
 * the pane can be destroyed while a request runs. Loads are numbered so that a late answer can be
 * told from a current one. A successful creation, or the revocation of another token, ends in a
 * fresh load; revoking this computer's own token ends in the store signing out.
 */
#include "app/account/connectionswindow.h"

#include "api/apiclient.h"
#include "api/errortext.h"
#include "app/account/accountcard.h"
#include "app/account/connectionlist.h"
#include "app/account/connectiontexts.h"
#include "app/account/mintedsheet.h"
#include "app/account/mintrow.h"
#include "app/account/noticeline.h"
#include "app/account/samplepromptspanel.h"
#include "app/account/weblink.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "app/context/windowcontext.h"
#include "kit/chrome/paneheading.h"
#include "kit/controls/roleaccess.h"
#include "kit/drawing/drawing.h"
#include "kit/help/helplabel.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/helpstyle.h"
#include "platform/linkopener.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

// Serves both as the anchor value a caller passes in and as the object name of the prompts panel.
const QString promptsAnchor = u"prompts"_s;

} // namespace

ConnectionsWindow::ConnectionsWindow(const WindowContext &ctx, std::optional<QString> anchor, QWidget *parent)
    : QWidget(parent)
    , m_store(ctx.store)
    , m_clients(ctx.clients)
    , m_links(ctx.links)
    , m_anchor(std::move(anchor))
{
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // Named by its heading, the pane is said as the keyboard comes into it,
    // and only that: its notes are many and read where they stand.
    setAccessibleName(u"Connections"_s);
    exposeAsForm(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(new DividerLine(this));

    m_scroll = new QScrollArea(this);
    // Tab goes to the controls inside, and the area scrolls to them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long paragraphs wrap; with the horizontal bar
    // switched off nothing could scroll sideways to reach them.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    // Given to the area while empty: an area sizes a widget it is given to
    // its size hint, which for the whole pane lays every paragraph out at a
    // width it never shows at.
    m_scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(20);

    // The three notice lines are created hidden and stay in the column for the pane's whole life.
    // Later code only changes their text and visibility, so their place above the lists is fixed
    // here.
    m_loadFailure = new NoticeLine(u"wifi.slash"_s, systemFont(12), &Palette::muted, content);
    m_loadFailure->setText(u"Couldn't load connections — check the network and reopen."_s);
    m_loadFailure->hide();
    column->addWidget(m_loadFailure);
    m_revokeFailure =
        new NoticeLine(u"exclamationmark.triangle.fill"_s, systemFont(12), &Palette::overdue, content);
    m_revokeFailure->hide();
    column->addWidget(m_revokeFailure);
    m_revokeNoticeLine = new NoticeLine(u"info.circle"_s, systemFont(12), &Palette::muted, content);
    m_revokeNoticeLine->hide();
    column->addWidget(m_revokeNoticeLine);

    column->addWidget(buildConnectionsPanel());
    column->addWidget(buildDevicesPanel());
    m_prompts = new SamplePromptsPanel(m_clients, QGuiApplication::clipboard(), content);
    m_prompts->setObjectName(promptsAnchor);
    m_prompts->setMotion(&ctx.motion);
    column->addWidget(m_prompts);
    column->addWidget(buildDeleteAccountPanel());
    // Takes up the spare height in a tall pane, so the sections stay together at the top.
    column->addStretch();
    layout->addWidget(m_scroll, 1);

    // Needs every widget built above, as it writes to both titles, both lists and the mint row.
    // Before the first answer it shows the member defaults: 0 of 1 connections and 0 of 2 devices.
    updateSections();

    // A sign-in or sign-out makes what is loading stale: load afresh for the new token.
    connect(&m_store, &Store::hasTokenChanged, this, [this] {
        // Must come before the new load starts. The other way round, the new load's number would
        // be marked as taken too and its own answer thrown away.
        forgetRunningLoads();
        spawn(this, reload());
    });
    // Keeps the lost-edits warning in an open confirmation current while edits are queued or sent
    // behind it.
    connect(&m_store, &Store::queuedEditsChanged, this, &ConnectionsWindow::showUnsentEdits);
    spawn(this, reload());
}

ConnectionsWindow::~ConnectionsWindow() = default;

QWidget *ConnectionsWindow::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        new HelpLabel(u"Connections"_s, textStyleFont(TextStyle::Headline), &Palette::text, header));
    texts->addWidget(new HelpLabel(
        u"Your AI agent, your devices — each gets its own token, so losing one costs a single revoke."_s,
        textStyleFont(TextStyle::Caption), &Palette::muted, header));
    row->addLayout(texts, 1);
    auto *manage =
        new WebLink(u"Manage on the web…"_s, textStyleFont(TextStyle::Callout), &Palette::accent, header);
    manage->setToolTip(plainToolTip(u"The website adds a data export"_s));
    // The address is put together at the click, so it follows the base URL the factory has at that
    // moment.
    connect(manage, &QAbstractButton::clicked, this,
            [this] { m_links.open(APIClient::endpointURL(m_clients.baseURL(), u"connections"_s)); });
    row->addWidget(manage, 0, Qt::AlignTop);
    markPaneHeading(header);
    return header;
}

HelpLabel *ConnectionsWindow::sectionTitle(const QString &text, QWidget *parent)
{
    return new HelpLabel(text, systemFont(12, QFont::DemiBold), &Palette::muted, parent);
}

QWidget *ConnectionsWindow::buildConnectionsPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Left empty here: the title carries a count and a limit, which updateSections fills in.
    m_connectionsTitle = sectionTitle(QString(), panel);
    column->addWidget(m_connectionsTitle);

    auto *card = new AccountCard(panel);
    m_connectionList = new ConnectionList(ConnectionTexts::revokeLabel(), true, card);
    card->content()->addWidget(m_connectionList);
    m_mintRow = new MintRow(card);
    card->content()->addWidget(m_mintRow);
    column->addWidget(card);
    // Both lists report to the same slot. confirmRevoke tells a connection from a device by the
    // token itself, not by the list it came from.
    connect(m_connectionList, &ConnectionList::revokeRequested, this, &ConnectionsWindow::confirmRevoke);
    connect(m_mintRow, &MintRow::mintRequested, this, &ConnectionsWindow::mint);

    column->addWidget(new HelpLabel(
        u"This is what an AI agent uses to reach your list — create a connection named for it and paste its Connection URL wherever your agent takes a custom connector. The URL and token are shown once, when you generate them, and never again."_s,
        systemFont(11), &Palette::faint, panel));
    return panel;
}

QWidget *ConnectionsWindow::buildDevicesPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_devicesTitle = sectionTitle(QString(), panel);
    column->addWidget(m_devicesTitle);

    auto *card = new AccountCard(panel);
    m_deviceList = new ConnectionList(ConnectionTexts::signOutLabel(), false, card);
    card->content()->addWidget(m_deviceList);
    QFont italic = systemFont(12);
    italic.setItalic(true);
    // Stands in the same card as the device list, and updateSections shows exactly one of the two.
    m_noDevices = new HelpLabel(u"No devices signed in yet."_s, italic, &Palette::muted, card);
    m_noDevices->setContentsMargins(12, 10, 12, 10);
    card->content()->addWidget(m_noDevices);
    column->addWidget(card);
    connect(m_deviceList, &ConnectionList::revokeRequested, this, &ConnectionsWindow::confirmRevoke);

    column->addWidget(new HelpLabel(
        u"The iPhone, iPad and Mac apps appear here once you sign in on them. Signing one out revokes it — that device asks for a sign-in next time. The website needs no slot."_s,
        systemFont(11), &Palette::faint, panel));
    return panel;
}

QWidget *ConnectionsWindow::buildDeleteAccountPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new DividerLine(panel));
    column->addSpacing(4);
    column->addWidget(sectionTitle(u"Delete account"_s, panel));
    column->addWidget(new HelpLabel(
        u"This ends the account itself, not just this computer’s sign-in: every item, rule and connection on it is erased everywhere, and it cannot be undone. It happens on the website, where you can take a copy of your data first."_s,
        systemFont(12), &Palette::muted, panel));
    auto *remove = new WebLink(u"Delete my account on the web…"_s, textStyleFont(TextStyle::Callout),
                               &Palette::overdue, panel);
    // The program itself never asks the service to delete the account.
    connect(remove, &QAbstractButton::clicked, this,
            [this] { m_links.open(APIClient::endpointURL(m_clients.baseURL(), u"account/delete"_s)); });
    column->addWidget(remove, 0, Qt::AlignLeft);
    return panel;
}

std::optional<QString> ConnectionsWindow::mintFailed() const
{
    // The failure text of a creation is kept by the mint row alone; the pane holds no copy that
    // could drift from it.
    return m_mintRow->failure();
}

QString ConnectionsWindow::connectionsTitle() const
{
    return m_connectionsTitle->text();
}

QString ConnectionsWindow::devicesTitle() const
{
    return m_devicesTitle->text();
}

bool ConnectionsWindow::showsNoDevicesLine() const
{
    // Asks isHidden rather than isVisible, because a child of a window not yet on screen is not
    // visible even when nothing has hidden it. The answer is thus about this line's own state, not
    // the window's.
    return !m_noDevices->isHidden();
}

bool ConnectionsWindow::showsLoadFailure() const
{
    return !m_loadFailure->isHidden();
}

namespace {

// Each list reads as the heading over it: both are lists of connections, and
// a reader told only that could not say which one it is in.
void nameByHeading(QWidget *list, const HelpLabel *heading)
{
    // Skips a name that is already right, so a refresh that changes no count leaves the accessible
    // name untouched.
    if (list->accessibleName() != heading->text())
        list->setAccessibleName(heading->text());
}

} // namespace

// Redraws everything that depends on the two lists and the two maxima. Whoever changes one of
// those members calls this afterwards, as apply and dropRow do.
void ConnectionsWindow::updateSections()
{
    m_connectionsTitle->setText(ConnectionTexts::connectionsTitle(m_tokens.size(), m_mcpMax));
    m_devicesTitle->setText(ConnectionTexts::devicesTitle(m_devices.size(), m_deviceMax));
    // Comes after the titles are set, since the names are copied from the heading texts, counts
    // included.
    nameByHeading(m_connectionList, m_connectionsTitle);
    nameByHeading(m_deviceList, m_devicesTitle);
    m_connectionList->setTokens(m_tokens);
    m_deviceList->setTokens(m_devices);
    m_deviceList->setVisible(!m_devices.isEmpty());
    m_noDevices->setVisible(m_devices.isEmpty());
    m_mintRow->setSlots(m_tokens.size(), m_mcpMax);
}

// Replaces both lists and both maxima together before anything is redrawn, so a title never pairs
// a new count with an old limit. A good answer also takes down the failure line of an earlier
// load.
void ConnectionsWindow::apply(const Connections &connections)
{
    m_tokens = connections.tokens;
    m_devices = connections.devices;
    m_mcpMax = connections.mcpMax;
    m_deviceMax = connections.deviceMax;
    updateSections();
    setLoadFailed(false);
}

// Leaves the lists alone: after a failed load the rows from the last good answer stay under the
// failure line.
void ConnectionsWindow::setLoadFailed(bool failed)
{
    m_loadFailed = failed;
    m_loadFailure->setVisible(failed);
}

// The optional decides whether the line shows: no value hides and empties it, while a present but
// empty string would still show a line without words.
void ConnectionsWindow::setRevokeFailed(std::optional<QString> failure)
{
    m_revokeFailed = std::move(failure);
    m_revokeFailure->setText(m_revokeFailed.value_or(QString()));
    m_revokeFailure->setVisible(m_revokeFailed.has_value());
}

void ConnectionsWindow::setRevokeNotice(std::optional<QString> notice)
{
    m_revokeNotice = std::move(notice);
    m_revokeNoticeLine->setText(m_revokeNotice.value_or(QString()));
    m_revokeNoticeLine->setVisible(m_revokeNotice.has_value());
}

// Matches by hash, since names need not be unique, and looks in both lists so the caller need not
// know which one holds the token. With two connections of three slots, dropping one turns the
// title from 2 of 3 into 1 of 3.
void ConnectionsWindow::dropRow(const TokenInfo &token)
{
    const auto same = [&](const TokenInfo &row) {
        return row.hash == token.hash;
    };
    m_tokens.removeIf(same);
    m_devices.removeIf(same);
    updateSections();
}

void ConnectionsWindow::forgetRunningLoads()
{
    // Marks every number handed out so far as taken. With loads 3 and 4 running, this sets the
    // mark to 4: both answers are then ignored, and the next load, number 5, is the first to
    // count.
    m_loadsTaken = m_loadsStarted;
}

QCoro::Task<> ConnectionsWindow::reload()
{
    const QPointer<ConnectionsWindow> self(this);
    // A plain pointer held in the coroutine frame, so nothing is read through the pane while it
    // may be gone. The factory itself has to outlive the request.
    const ClientFactory *clients = &m_clients;
    // Numbered before the first await, so the order is that of starting, not of answering.
    const quint64 load = ++m_loadsStarted;
    std::optional<Connections> answer;
    try {
        const std::unique_ptr<APIClient> client = co_await clients->make();
        answer = co_await client->listConnections();
    } catch (...) {
        qCWarning(lcApp).noquote() << "loading connections failed:" << loggedReason();
        // Any failure, a missing token or a refused one included, shows as the one load-failure line.
    }
    // The first touch of the pane after the awaits; members and signals are off limits before this
    // check.
    if (!self)
        co_return;
    // If load 5 answers before load 4, the mark moves to 5 and load 4 is dropped when it arrives.
    // If 4 comes first it is shown, then replaced by 5. A failure takes its number as well, so an
    // older success cannot hide a newer failure.
    if (load > m_loadsTaken) {
        m_loadsTaken = load;
        if (answer)
            apply(*answer);
        else
            setLoadFailed(true);
    }
    Q_EMIT reloadEnded();
}

void ConnectionsWindow::keepNameIn(std::shared_ptr<QString> kept)
{
    m_keptName = std::move(kept);
    // Passing null ends the keeping: a handler connected by an earlier call stays connected but
    // finds no string to write to.
    if (!m_keptName)
        return;
    QLineEdit *field = m_mintRow->nameField();
    // An empty kept string leaves the field as it is. A kept name is put in before the connection
    // below is made, so this does not write it back to itself.
    if (!m_keptName->isEmpty())
        field->setText(*m_keptName);
    connect(field, &QLineEdit::textChanged, this, [this](const QString &name) {
        if (m_keptName)
            *m_keptName = name;
    });
}

void ConnectionsWindow::mint()
{
    if (m_minting)
        return;
    // A name of nothing but blanks counts as empty: no request is made and the row does not turn
    // busy.
    const QString name = m_mintRow->trimmedName();
    if (name.isEmpty())
        return;
    // Busy before the keyring is asked: a second press must not create a
    // second connection and lose the first one's secret.
    m_minting = true;
    m_mintRow->setBusy(true);
    spawn(this, runMint(name));
}

// Takes the name by value, because mint returns at the first await and its local string is gone by
// then.
QCoro::Task<> ConnectionsWindow::runMint(QString name)
{
    const QPointer<ConnectionsWindow> self(this);
    const ClientFactory *clients = &m_clients;
    // Shares ownership of the string, so it can be cleared below even when the pane has been
    // destroyed.
    const std::shared_ptr<QString> kept = m_keptName;
    // Still empty after the try block means the creation failed; the code below goes by this
    // rather than by the error text.
    std::optional<CreatedToken> created;
    QString failure;
    try {
        const std::unique_ptr<APIClient> client = co_await clients->make();
        created = co_await client->createConnection(name);
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << "making a connection failed:" << loggedReason(error);
        failure = errorText(error);
    }
    // Made, the name has served, also where a pane covered this one meanwhile.
    if (created && kept)
        kept->clear();
    // Once the pane is gone the secret has nowhere to show; it is dropped with this frame.
    if (!self)
        co_return;
    // Ends the busy state for success and failure alike, before either branch, so the row can be
    // used again in both.
    m_minting = false;
    m_mintRow->setBusy(false);
    if (!created) {
        m_mintRow->setFailure(ConnectionTexts::mintFailure(failure));
        Q_EMIT mintEnded();
        co_return;
    }
    showSheet(*created);
    // Empties this frame's copy of the secret now, as the frame lives on through the reload
    // awaited below.
    created.reset();
    m_mintRow->setFailure(std::nullopt);
    m_mintRow->clearName();
    // Sent before the reload, so a listener hears that the creation was answered while the list
    // may still lack the new row.
    Q_EMIT mintEnded();
    co_await reload();
}

void ConnectionsWindow::showSheet(const CreatedToken &created)
{
    // One sheet at a time: an earlier one is closed before m_sheet is pointed at the new one.
    if (m_sheet)
        m_sheet->close();
    auto *sheet = new MintedSheet(created, m_clients.baseURL(), QGuiApplication::clipboard(), this);
    m_sheet = sheet;
    // Closing the sheet would give the keyboard back to the connection list,
    // where the next Return revokes a token: it goes to the name field.
    connect(sheet, &QDialog::finished, this, [this] {
        QWidget *field = m_mintRow->nameField();
        // The field can be hidden or disabled, for instance when the slots are full; then the pane
        // itself takes the keyboard. isVisibleTo asks about the field within the pane, whether or
        // not the pane is on screen.
        if (field->isVisibleTo(this) && field->isEnabled())
            field->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    });
    // Opens without blocking: the call returns at once, and what follows closing runs through the
    // finished signal.
    sheet->open();
}

void ConnectionsWindow::showUnsentEdits()
{
    // The warning counts what is queued now, not what was queued when the dialog opened.
    if (!m_revokeDialog || !m_revoking)
        return;
    const ConnectionTexts::RevokeConfirmation texts =
        ConnectionTexts::revokeConfirmation(*m_revoking, m_store.queuedEdits());
    // Only the message is replaced, as title and action do not depend on the number of edits.
    m_revokeDialog->setMessage(texts.message);
}

void ConnectionsWindow::confirmRevoke(const TokenInfo &token)
{
    if (m_revokeDialog)
        m_revokeDialog->close();
    const ConnectionTexts::RevokeConfirmation texts =
        ConnectionTexts::revokeConfirmation(token, m_store.queuedEdits());
    // The title carries the token's name as the service sent it: the alert shows it as plain text.
    auto *box = new AlertDialog(texts.title, this);
    // The dialog deletes itself on closing, and the QPointer in m_revokeDialog then turns null,
    // which is how showUnsentEdits knows that no confirmation is open.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setMessage(texts.message);
    QPushButton *action = box->addAnswer(texts.action, QDialogButtonBox::DestructiveRole);
    QPushButton *cancel = box->addAnswer(u"Cancel"_s, QDialogButtonBox::RejectRole);
    // Return on a freshly opened dialog cancels; revoking takes a deliberate choice of the other
    // button.
    cancel->setDefault(true);
    // Holds its own copy of the token, since the click comes after this call has returned and its
    // reference may no longer be good.
    connect(action, &QPushButton::clicked, this, [this, token] {
        // Signing this computer out, an unsaved edit in the main window is asked about first.
        if (token.current && m_beforeSignOut) {
            const QPointer self(this);
            // May be called long after this click, once the user has answered, so it guards
            // against a pane that is gone by then.
            const auto proceed = [self, token] {
                if (self)
                    spawn(self.data(), self->revoke(token));
            };
            // True means the question was put and proceed now carries the sign-out; going on here
            // as well would revoke twice. False falls through to the revocation below.
            if (m_beforeSignOut(proceed))
                return;
        }
        spawn(this, revoke(token));
    });
    m_revokeDialog = box;
    // Kept so that showUnsentEdits can word the message anew for the same token.
    m_revoking = token;
    box->open();
}

QCoro::Task<> ConnectionsWindow::revoke(TokenInfo token)
{
    const QPointer<ConnectionsWindow> self(this);
    // The store is reached through a local pointer because signing out must still work after the
    // pane has been destroyed.
    Store *store = &m_store;
    const ClientFactory *clients = &m_clients;
    std::optional<QString> failure;
    bool goneAlready = false;
    try {
        const std::unique_ptr<APIClient> client = co_await clients->make();
        co_await client->revokeConnection(token.hash);
    } catch (const APIError &error) {
        // The service holds no such token: revoked elsewhere meanwhile, so
        // what the user asked for is done.
        goneAlready = error.kind() == APIError::Kind::Server && error.status() == 404;
        if (!goneAlready) {
            qCWarning(lcApp).noquote() << "revoking a connection failed:" << loggedReason(error);
            failure = errorText(error);
        }
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << "revoking a connection failed:" << loggedReason(error);
        failure = errorText(error);
    }
    // On failure no row is touched, and the older notice goes so that it does not stand beside the
    // new failure. This applies to this computer's own token too: it stays signed in.
    if (failure) {
        if (self) {
            setRevokeNotice(std::nullopt);
            setRevokeFailed(ConnectionTexts::revokeFailure(token, *failure));
            Q_EMIT revokeEnded();
        }
        co_return;
    }
    if (self) {
        setRevokeFailed(std::nullopt);
        setRevokeNotice(goneAlready ? std::optional(ConnectionTexts::alreadyRevoked(token)) : std::nullopt);
        // Only a token found gone is taken off at once, so the list agrees with the notice even if
        // the reload fails. After an ordinary revocation the reload removes the row.
        if (goneAlready)
            dropRow(token);
    }
    if (token.current) {
        // This computer's own token: signing out is all that is left, even once the pane has gone.
        co_await store->disconnectAccount();
        if (self)
            Q_EMIT revokeEnded();
        co_return;
    }
    if (!self)
        co_return;
    Q_EMIT revokeEnded();
    co_await reload();
}

void ConnectionsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Scrolls on the first show only; when the pane is shown again, the user's own scroll position
    // is kept.
    if (m_anchored || !m_anchor)
        return;
    m_anchored = true;
    // Put off to the next turn of the event loop, so the show and the layout it causes can finish
    // first.
    QTimer::singleShot(0, this, &ConnectionsWindow::scrollToAnchor);
}

void ConnectionsWindow::scrollToAnchor()
{
    if (m_anchor != promptsAnchor)
        return;
    // Brings pending layout work up to date, as the panel's position read next would otherwise be
    // stale.
    m_scroll->widget()->layout()->activate();
    // The panel's top within the content is also the scroll value that brings it to the top edge:
    // a panel at 640 asks for 640. The bar clamps a value beyond its range, so a panel near the
    // end simply ends up as high as it can go.
    m_scroll->verticalScrollBar()->setValue(m_prompts->mapTo(m_scroll->widget(), QPoint(0, 0)).y());
}

} // namespace orvella
