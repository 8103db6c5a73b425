#pragma once

#include "api/tokenrecords.h"

#include <QAbstractListModel>
#include <QList>

namespace orvella {

// The tokens of one of the connections pane's lists, in the service's order.
class ConnectionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        SubtitleRole = Qt::UserRole + 1,
        CurrentRole, // bool: the token this computer is signed in with
    };

    // `revokeLabel` is the verb of this list's revoke action.
    explicit ConnectionListModel(QString revokeLabel, QObject *parent = nullptr);

    const QString &revokeLabel() const { return m_revokeLabel; }
    const QList<TokenInfo> &tokens() const { return m_tokens; }
    void setTokens(QList<TokenInfo> tokens);
    const TokenInfo &token(int row) const { return m_tokens.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // Display: the name or "Untitled"; tool tip: the trash button's.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString m_revokeLabel;
    QList<TokenInfo> m_tokens;
};

} // namespace orvella
