#pragma once

#include <QDialog>

namespace orvella {

// A sheet or an alert asks for an answer: the window manager gives it a title
// and a way to close it, not the buttons that shrink or fill the screen.
inline void useDialogFrame(QDialog &dialog)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
}

} // namespace orvella
