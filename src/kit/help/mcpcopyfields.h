#pragma once

// The panel shown once, right after a connection has been created: the new
// access token in the three forms an MCP client may ask for, each with its own
// copy button, framed by the warning that this is the only chance to copy it.

#include <QList>
#include <QUrl>
#include <QWidget>

class QClipboard;

namespace orvella {

class CopyRow;

class McpCopyFields : public QWidget
{
    Q_OBJECT

public:
    // `baseUrl` is the service's origin; `token` is inserted exactly as received.
    McpCopyFields(const QUrl &baseUrl, const QString &token, QClipboard *clipboard,
                  QWidget *parent = nullptr);

    QList<CopyRow *> rows() const { return m_rows; }

private:
    QList<CopyRow *> m_rows;
};

} // namespace orvella
