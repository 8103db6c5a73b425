#pragma once

// The settings window's Account tab: whether this computer is connected, who
// is signed in, when the list was last refreshed and how many items it
// holds, and disconnecting this computer after a confirmation. Everything
// it shows and does goes through the store.

#include "app/context/alertdialog.h"
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace orvella {

class ReadableStop;

class HelpLabel;
class SettingsSection;
class Store;

class AccountSettingsTab : public QWidget
{
    Q_OBJECT

public:
    explicit AccountSettingsTab(Store &store, QWidget *parent = nullptr);

    // What Disconnect asks first; see SettingsWindow::Hooks::beforeSignOut.
    void setBeforeSignOut(std::function<bool(std::function<void()>)> ask) { m_beforeSignOut = std::move(ask); }

    // The time of day of the last refresh in the locale's short style, or "Never".
    static QString lastRefreshedText(const std::optional<QDateTime> &lastRefresh,
                                     const QLocale &locale = QLocale());
    // The confirmation's message; with edits still queued it says they will be lost.
    static QString disconnectMessage(qint64 queuedEdits);
    // The page's words once the account is gone, and what a reader hears
    // then: the change, then those words.
    static inline const QString notConnectedLine = QStringLiteral("Not connected.");
    static inline const QString signInHint = QStringLiteral("Sign in with Apple or Google from the app's main window.");
    static QString signedOutNotice();
    // Its Disconnect was confirmed and the account is not yet gone.
    bool isDisconnecting() const { return m_disconnecting; }

    bool showsConnected() const;
    bool showsName() const;
    bool showsEmail() const;
    // The name and e-mail rows; hidden when the service gave none or an empty one.
    HelpLabel *nameLabel() const { return m_name; }
    HelpLabel *emailLabel() const { return m_email; }
    HelpLabel *lastRefreshedValue() const { return m_lastRefreshed; }
    HelpLabel *itemsValue() const { return m_items; }
    QPushButton *disconnectButton() const { return m_disconnect; }
    // The confirmation while it is open.
    AlertDialog *disconnectDialog() const { return m_dialog; }

    void confirmDisconnect();

Q_SIGNALS:
    // The disconnect the user confirmed has ended.
    void disconnected();
    // The user kept the connection: the keyboard goes somewhere other than
    // back to "Disconnect…".
    void disconnectKept();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showStore();
    void disconnectAccount();
    void colourDisconnect();

    Store &m_store;
    QWidget *m_connected;
    QWidget *m_notConnected;
    SettingsSection *m_who;
    HelpLabel *m_name;
    ReadableStop *m_nameStop;
    HelpLabel *m_email;
    ReadableStop *m_emailStop;
    HelpLabel *m_lastRefreshed;
    ReadableStop *m_lastRefreshedStop;
    HelpLabel *m_items;
    ReadableStop *m_itemsStop;
    QPushButton *m_disconnect;
    QPointer<AlertDialog> m_dialog;
    bool m_disconnecting = false;
    std::function<bool(std::function<void()>)> m_beforeSignOut;
};

} // namespace orvella
