#pragma once

// The start of the text on the clipboard or in the selection, read without
// taking all of it: any program of the desktop can put hundreds of megabytes
// there, and Qt's clipboard hands over the whole of it, converted, while the
// window waits.

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace orvella {

struct CopiedText
{
    // Whole characters of the first bytes read; empty when the clipboard
    // holds no text.
    QString text;
    // The clipboard held more than was read.
    bool cut = false;
};

enum class CopiedFrom {
    Clipboard, // what was copied (Ctrl+C)
    Selection, // what is selected, pasted by the middle button
};

// At most `maxBytes` of the text copied or selected. On X11 the owner is
// asked over a connection of our own, piece by piece; on Wayland the
// clipboard's owner writes into a pipe of ours, read only as far as needed
// and then closed. Either way the reading stops as soon as it has enough or
// `wait` has passed, and the event loop runs all the while. Elsewhere Qt's
// clipboard is asked, whose data is then already this process's own.
QCoro::Task<CopiedText> readCopiedText(qsizetype maxBytes, CopiedFrom from = CopiedFrom::Clipboard,
                                       std::chrono::milliseconds wait = std::chrono::seconds(2));

// Whether text is on offer, told from the list of forms its owner offers it
// in, without reading it. False when the owner doesn't say within `wait`.
QCoro::Task<bool> offersCopiedText(CopiedFrom from = CopiedFrom::Clipboard,
                                   std::chrono::milliseconds wait = std::chrono::milliseconds(500));

} // namespace orvella
