#include "app/account/settingsaccount.h"

#include "app/account/connectiontexts.h"
#include "app/account/settingsform.h"
#include "kit/controls/readablestop.h"
#include "kit/drawing/symbolview.h"
#include "kit/help/helplabel.h"
#include "kit/text/outsidetext.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "platform/spawn.h"
#include "store/store.h"
#include "model/shorttime.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

HelpLabel *secondaryValue(QWidget *parent = nullptr)
{
    auto *value = new HelpLabel(QString(), textStyleFont(TextStyle::Body), &Palette::muted, parent);
    value->setWordWrap(false);
    return value;
}

// "Connected" in green, after its check mark.
QWidget *connectedMark()
{
    auto *mark = new QWidget;
    auto *row = new QHBoxLayout(mark);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new SymbolView(u"checkmark.circle.fill"_s, 14, &Palette::done, mark));
    auto *text = new HelpLabel(u"Connected"_s, textStyleFont(TextStyle::Body), &Palette::done, mark);
    text->setWordWrap(false);
    row->addWidget(text);
    return mark;
}

} // namespace

AccountSettingsTab::AccountSettingsTab(Store &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *connected = new SettingsPage(this);
    m_connected = connected;
    SettingsSection *who = connected->addSection();
    m_who = who;
    // The account's name and address are the service's text: plain, always.
    // Reached by Tab with the lines below them, as a reader moves.
    m_name = new HelpLabel(QString(), textStyleFont(TextStyle::Body), &Palette::text);
    m_nameStop = new ReadableStop(m_name);
    who->addRow(m_nameStop);
    m_email = new HelpLabel(QString(), textStyleFont(TextStyle::Body), &Palette::muted);
    m_emailStop = new ReadableStop(m_email);
    who->addRow(m_emailStop);
    // How the account stands is reached by Tab, as a reader moves.
    auto *status = new ReadableStop(connectedMark());
    status->setReading(u"Status: Connected"_s);
    who->addLabelledRow(u"Status"_s, status);
    m_lastRefreshed = secondaryValue();
    m_lastRefreshedStop = new ReadableStop(m_lastRefreshed);
    who->addLabelledRow(u"Last refreshed"_s, m_lastRefreshedStop);
    m_items = secondaryValue();
    m_itemsStop = new ReadableStop(m_items);
    who->addLabelledRow(u"Items"_s, m_itemsStop);

    SettingsSection *leave = connected->addSection();
    m_disconnect = new QPushButton(u"Disconnect…"_s);
    auto *buttonRow = new QWidget;
    auto *buttonLine = new QHBoxLayout(buttonRow);
    buttonLine->setContentsMargins(0, 0, 0, 0);
    buttonLine->addWidget(m_disconnect);
    buttonLine->addStretch(1);
    leave->addRow(buttonRow);
    leave->addCaption(
        u"Removes the token from your keyring. Nothing on the server changes — revoke the connection in the Connections window if you want it to stop working everywhere."_s);
    layout->addWidget(m_connected);

    auto *notConnected = new SettingsPage(this);
    m_notConnected = notConnected;
    SettingsSection *none = notConnected->addSection();
    // Signed out, this is all the tab says: reached by Tab like the lines of an
    // account, and read with the caption under it, what to do about it (a
    // reader says no description of a text).
    auto *notConnectedStop =
        new ReadableStop(new HelpLabel(notConnectedLine, textStyleFont(TextStyle::Body), &Palette::muted));
    notConnectedStop->setReading(notConnectedLine + u' ' + signInHint);
    none->addRow(notConnectedStop);
    none->addCaption(signInHint);
    layout->addWidget(m_notConnected);

    colourDisconnect();
    showStore();
    connect(m_disconnect, &QPushButton::clicked, this, &AccountSettingsTab::confirmDisconnect);
    for (auto changed :
         {&Store::hasTokenChanged, &Store::usageChanged, &Store::lastRefreshChanged, &Store::documentChanged})
        connect(&m_store, changed, this, &AccountSettingsTab::showStore);
    connect(&m_store, &Store::queuedEditsChanged, this, [this] {
        // The warning counts what is queued now, not what was queued when the dialog opened.
        if (m_dialog)
            m_dialog->setMessage(disconnectMessage(m_store.queuedEdits()));
    });
}

QString AccountSettingsTab::lastRefreshedText(const std::optional<QDateTime> &lastRefresh,
                                              const QLocale &locale)
{
    if (!lastRefresh)
        return u"Never"_s;
    return shortTime(locale, lastRefresh->toLocalTime().time());
}

QString AccountSettingsTab::disconnectMessage(qint64 queuedEdits)
{
    const QString message = u"Sign in again to reconnect."_s;
    if (queuedEdits <= 0)
        return message;
    return message + u"\n\n"_s + ConnectionTexts::unsentEditsWarning(queuedEdits);
}

QString AccountSettingsTab::signedOutNotice()
{
    return u"Signed out. "_s + notConnectedLine + u' ' + signInHint;
}

bool AccountSettingsTab::showsConnected() const
{
    return !m_connected->isHidden();
}

bool AccountSettingsTab::showsName() const
{
    return m_who->isRowVisible(m_name);
}

bool AccountSettingsTab::showsEmail() const
{
    return m_who->isRowVisible(m_email);
}

void AccountSettingsTab::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colourDisconnect();
}

void AccountSettingsTab::colourDisconnect()
{
    // Destructive, so in the warning colour of the scheme shown.
    QPalette warning = m_disconnect->palette();
    warning.setColor(QPalette::ButtonText, paletteOf(*this).overdue);
    m_disconnect->setPalette(warning);
}

void AccountSettingsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The account's name and address may have changed on the service; a
    // failure keeps what is shown.
    spawn(this, m_store.refreshUsage());
}

void AccountSettingsTab::showStore()
{
    const bool connected = m_store.hasToken();
    m_connected->setVisible(connected);
    m_notConnected->setVisible(!connected);
    const std::optional<Usage> &usage = m_store.usage();
    const QString name = usage ? usage->name.value_or(QString()) : QString();
    const QString email = usage ? usage->email.value_or(QString()) : QString();
    showOutsideText(*m_name, name, TextPlace::OneLine);
    showOutsideText(*m_email, email, TextPlace::OneLine);
    // Heard without the screen's layout, each line says which it is.
    m_nameStop->setReading(u"Name: "_s + name);
    m_emailStop->setReading(u"E-mail: "_s + email);
    m_who->setRowVisible(m_name, !name.isEmpty());
    m_who->setRowVisible(m_email, !email.isEmpty());
    m_lastRefreshed->setText(lastRefreshedText(m_store.lastRefresh()));
    m_lastRefreshedStop->setReading(u"Last refreshed: "_s + m_lastRefreshed->text());
    m_items->setText(QString::number(m_store.document().items.size()));
    m_itemsStop->setReading(u"Items: "_s + m_items->text());
}

void AccountSettingsTab::confirmDisconnect()
{
    if (m_dialog)
        m_dialog->close();
    auto *box = new AlertDialog(u"Disconnect this device?"_s, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setMessage(disconnectMessage(m_store.queuedEdits()));
    QPushButton *action = box->addAnswer(u"Disconnect"_s, QDialogButtonBox::DestructiveRole);
    QPushButton *cancel = box->addAnswer(u"Cancel"_s, QDialogButtonBox::RejectRole);
    cancel->setDefault(true);
    connect(action, &QPushButton::clicked, this, [this] {
        // An unsaved edit in the main window is asked about first.
        const QPointer self(this);
        const auto proceed = [self] {
            if (self)
                self->disconnectAccount();
        };
        if (!m_beforeSignOut || !m_beforeSignOut(proceed))
            disconnectAccount();
    });
    connect(box, &QDialog::rejected, this, &AccountSettingsTab::disconnectKept);
    m_dialog = box;
    box->open();
}

void AccountSettingsTab::disconnectAccount()
{
    // The store's own task: it runs to its end even when the window closes meanwhile.
    m_disconnecting = true;
    spawn(this, m_store.disconnectAccount(), [this] {
        m_disconnecting = false;
        Q_EMIT disconnected();
    });
}

} // namespace orvella
