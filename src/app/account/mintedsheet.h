#pragma once

// The sheet that follows the creation of an AI connection: the only place
// its secret is ever shown, in the three forms an agent may need, each with
// a copy button. Closing the sheet deletes it and with it the secret.

#include "api/tokenrecords.h"

#include <QDialog>
#include <QUrl>

class QClipboard;
class QPushButton;

namespace orvella {

class McpCopyFields;

class MintedSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr int sheetWidth = 480;

    // `baseUrl` is the service's origin the connection URL starts with.
    MintedSheet(const CreatedToken &created, const QUrl &baseUrl, QClipboard *clipboard, QWidget *parent);

    McpCopyFields *copyFields() const { return m_fields; }
    QPushButton *doneButton() const { return m_done; }

private:
    McpCopyFields *m_fields;
    QPushButton *m_done;
};

} // namespace orvella
