#pragma once

// Putting text on the system clipboard, replacing whatever it held.

#include <QString>

class QClipboard;

namespace orvella::Pasteboard {

void copy(QClipboard *clipboard, const QString &text);

// For a token or a URL that carries one: the text goes with the hint that
// tells clipboard managers not to keep it in their history.
void copySecret(QClipboard *clipboard, const QString &text);

} // namespace orvella::Pasteboard
