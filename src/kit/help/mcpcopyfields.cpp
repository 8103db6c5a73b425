/*
 * Builds a fixed column of a warning, a note, one copy row per text row and a footer. The
 * constructor does all of it from the address and the token, so another token needs a new panel.
 */
#include "kit/help/mcpcopyfields.h"

#include "kit/help/copyrow.h"
#include "kit/help/helplabel.h"
#include "model/mcpcopyfieldstext.h"

#include <QVBoxLayout>

namespace orvella {

McpCopyFields::McpCopyFields(const QUrl &baseUrl, const QString &token, QClipboard *clipboard,
                             QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new HelpLabel(McpCopyFieldsText::warning(), systemFont(12, QFont::DemiBold),
                                    &Palette::overdue, this));
    layout->addWidget(
        new HelpLabel(McpCopyFieldsText::note(), textStyleFont(TextStyle::Caption2), &Palette::muted, this));
    // The rows get the percent-encoded form of the address, not one prettified for display.
    const QString origin = baseUrl.toString(QUrl::FullyEncoded);
    for (const McpCopyFieldsText::Row &row : McpCopyFieldsText::rows(origin, token)) {
        auto *copyRow = new CopyRow(row.label, row.hint, row.value, clipboard, this);
        layout->addWidget(copyRow);
        // Kept in layout order for callers; the panel owns the rows as their parent.
        m_rows << copyRow;
    }
    layout->addWidget(new HelpLabel(McpCopyFieldsText::footer(), textStyleFont(TextStyle::Caption2),
                                    &Palette::faint, this));
}

} // namespace orvella
