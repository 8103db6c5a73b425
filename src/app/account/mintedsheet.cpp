/*
 * Builds a fixed-size, window-modal dialog entirely in its constructor: title, warning, copy
 * fields fed with the base URL and token, then Done. The content has to be in the layout before
 * the last step, since the fixed height is worked out from it once and not again.
 */
#include "app/account/mintedsheet.h"

#include "app/account/connectiontexts.h"
#include "app/context/dialogframe.h"
#include "kit/help/helplabel.h"
#include "kit/help/mcpcopyfields.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace orvella {

MintedSheet::MintedSheet(const CreatedToken &created, const QUrl &baseUrl, QClipboard *clipboard,
                         QWidget *parent)
    : QDialog(parent)
{
    useDialogFrame(*this);
    setWindowModality(Qt::WindowModal);
    // Closing deletes the sheet, so it has to be created with new, and an opener that keeps a
    // pointer to it must guard that pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"New connection"_s);
    setFixedWidth(sheetWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    auto *title = new HelpLabel(ConnectionTexts::sheetTitle(created.name), textStyleFont(TextStyle::Headline),
                                &Palette::text, this);
    layout->addWidget(title);
    layout->addWidget(new HelpLabel(
        u"Copy what the connection needs — treat each like a password; anyone with it can read and change your list."_s,
        textStyleFont(TextStyle::Caption), &Palette::muted, this));
    m_fields = new McpCopyFields(baseUrl, created.token, clipboard, this);
    layout->addWidget(m_fields);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_done = new QPushButton(u"Done"_s, this);
    m_done->setDefault(true);
    m_done->setAutoDefault(true);
    buttons->addWidget(m_done);
    layout->addLayout(buttons);
    // Accepting the dialog closes it, which sets off the deletion asked for above.
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);

    // As wide as the sheet always is, as tall as its content wrapped to that width.
    setFixedHeight(layout->totalHeightForWidth(sheetWidth));
}

} // namespace orvella
