#include "app/account/connectionlistmodel.h"

#include "app/account/connectiontexts.h"

using namespace Qt::StringLiterals;

namespace orvella {

ConnectionListModel::ConnectionListModel(QString revokeLabel, QObject *parent)
    : QAbstractListModel(parent)
    , m_revokeLabel(std::move(revokeLabel))
{
}

void ConnectionListModel::setTokens(QList<TokenInfo> tokens)
{
    if (tokens == m_tokens)
        return;
    beginResetModel();
    m_tokens = std::move(tokens);
    endResetModel();
}

int ConnectionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tokens.size());
}

QVariant ConnectionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TokenInfo &token = m_tokens.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return ConnectionTexts::displayName(token);
    case SubtitleRole:
        // Read afresh each time: the date follows the locale and time zone of the moment.
        return ConnectionTexts::subtitle(token);
    case CurrentRole:
        return token.current;
    case Qt::ToolTipRole:
        return ConnectionTexts::revokeToolTip(m_revokeLabel);
    case Qt::AccessibleTextRole: {
        const QString name = ConnectionTexts::displayName(token);
        QString text = name;
        // The badge is read in words, and not again after a name that says it already.
        const QString badge = ConnectionTexts::thisComputerBadge().toLower();
        if (token.current && name.trimmed().compare(badge, Qt::CaseInsensitive) != 0)
            text += u", "_s + badge;
        return text + u", "_s + ConnectionTexts::subtitle(token);
    }
    default:
        return {};
    }
}

} // namespace orvella
