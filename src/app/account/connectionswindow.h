#pragma once

// The connections pane: every access token of the account in two lists, AI
// connections and signed-in devices, each revocable after a confirmation;
// creating an AI connection, whose secret shows once in a sheet; the sample
// prompts; and the links to the service's web pages for connections and for
// deleting the account. It talks to the service through a short-lived client
// per request and reads nothing of the store but whether a token is held.

#include "app/context/alertdialog.h"
#include "api/tokenrecords.h"
#include "app/account/mintedsheet.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;

namespace orvella {

class ClientFactory;
class ConnectionList;
class HelpLabel;
class LinkOpener;
class MintRow;
class NoticeLine;
class SamplePromptsPanel;
class Store;
struct WindowContext;

class ConnectionsWindow : public QWidget
{
    Q_OBJECT

public:
    // `anchor` names the part to scroll to when first shown: "prompts" for the sample prompts.
    ConnectionsWindow(const WindowContext &ctx, std::optional<QString> anchor, QWidget *parent = nullptr);
    ~ConnectionsWindow() override;

    // The service's data as last loaded.
    const QList<TokenInfo> &tokens() const { return m_tokens; }
    const QList<TokenInfo> &devices() const { return m_devices; }
    qint64 mcpMax() const { return m_mcpMax; }
    qint64 deviceMax() const { return m_deviceMax; }
    bool loadFailed() const { return m_loadFailed; }
    const std::optional<QString> &revokeFailed() const { return m_revokeFailed; }
    // What the last revocation found instead of the token: that it was gone already.
    const std::optional<QString> &revokeNotice() const { return m_revokeNotice; }
    std::optional<QString> mintFailed() const;
    bool isMinting() const { return m_minting; }

    QString connectionsTitle() const;
    QString devicesTitle() const;
    bool showsNoDevicesLine() const;
    bool showsLoadFailure() const;

    ConnectionList *connectionList() const { return m_connectionList; }
    ConnectionList *deviceList() const { return m_deviceList; }
    MintRow *mintRow() const { return m_mintRow; }
    SamplePromptsPanel *promptsPanel() const { return m_prompts; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The one-time token sheet while it is open.
    MintedSheet *mintedSheet() const { return m_sheet; }
    // The confirmation before a revocation while it is open.
    AlertDialog *revokeDialog() const { return m_revokeDialog; }

    // Asks for confirmation before `token` is revoked.
    void confirmRevoke(const TokenInfo &token);
    // What signing this computer out asks once confirmed, before it goes on:
    // `ask` returns whether it asked, and calls `proceed` if the user still
    // signs out; otherwise the sign-out goes on at once.
    void setBeforeSignOut(std::function<bool(std::function<void()>)> ask) { m_beforeSignOut = std::move(ask); }
    // Creates an AI connection under the typed name.
    void mint();
    // Shows the name `kept` holds in the new connection's field and keeps
    // what is typed there while another pane covers this one; a connection
    // made under it empties it.
    void keepNameIn(std::shared_ptr<QString> kept);

Q_SIGNALS:
    // A load, creation or revocation has had its answer (whether or not it was used).
    void reloadEnded();
    void mintEnded();
    void revokeEnded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildConnectionsPanel();
    QWidget *buildDevicesPanel();
    QWidget *buildDeleteAccountPanel();
    HelpLabel *sectionTitle(const QString &text, QWidget *parent);

    // Loads both lists and both maxima. Only an answer newer than the last
    // one taken is used, so an older load never overwrites a newer one.
    QCoro::Task<> reload();
    // Drops the answers of every load already under way.
    void forgetRunningLoads();
    QCoro::Task<> runMint(QString name);
    QCoro::Task<> revoke(TokenInfo token);

    void apply(const Connections &connections);
    void setLoadFailed(bool failed);
    void setRevokeFailed(std::optional<QString> failure);
    void setRevokeNotice(std::optional<QString> notice);
    // Takes the row of a token the service no longer holds off its list.
    void dropRow(const TokenInfo &token);
    void showSheet(const CreatedToken &created);
    void showUnsentEdits();
    void updateSections();
    void scrollToAnchor();

    Store &m_store;
    ClientFactory &m_clients;
    LinkOpener &m_links;
    std::optional<QString> m_anchor;
    bool m_anchored = false;

    QList<TokenInfo> m_tokens;
    QList<TokenInfo> m_devices;
    qint64 m_mcpMax = 1;
    qint64 m_deviceMax = 2;
    bool m_loadFailed = false;
    std::optional<QString> m_revokeFailed;
    std::optional<QString> m_revokeNotice;
    bool m_minting = false;
    quint64 m_loadsStarted = 0;
    quint64 m_loadsTaken = 0;

    QScrollArea *m_scroll = nullptr;
    NoticeLine *m_loadFailure = nullptr;
    NoticeLine *m_revokeFailure = nullptr;
    NoticeLine *m_revokeNoticeLine = nullptr;
    HelpLabel *m_connectionsTitle = nullptr;
    HelpLabel *m_devicesTitle = nullptr;
    ConnectionList *m_connectionList = nullptr;
    ConnectionList *m_deviceList = nullptr;
    HelpLabel *m_noDevices = nullptr;
    MintRow *m_mintRow = nullptr;
    std::shared_ptr<QString> m_keptName;
    SamplePromptsPanel *m_prompts = nullptr;
    QPointer<MintedSheet> m_sheet;
    QPointer<AlertDialog> m_revokeDialog;
    // The token the open confirmation is about.
    std::optional<TokenInfo> m_revoking;
    std::function<bool(std::function<void()>)> m_beforeSignOut;
};

} // namespace orvella
