#pragma once

// The start of the text on the clipboard, read without taking all of it: any
// program of the desktop can put hundreds of megabytes there, and Qt's
// clipboard hands over the whole of it, converted, while the window waits.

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

// At most `maxBytes` of the clipboard's text. On X11 the owner of the
// clipboard is asked over a connection of our own, piece by piece, and the
// reading stops as soon as it has enough or `wait` has passed; the event
// loop runs all the while. Elsewhere Qt's clipboard is asked, whose data is
// then already this process's own.
QCoro::Task<CopiedText> readCopiedText(qsizetype maxBytes,
                                       std::chrono::milliseconds wait = std::chrono::seconds(2));

} // namespace orvella
