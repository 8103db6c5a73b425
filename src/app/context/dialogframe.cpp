#include "app/context/dialogframe.h"

#include "kit/chrome/titlestrip.h"
#include "platform/windowframes.h"

#include <QDialog>

namespace orvella {

namespace {

// The window's own title bar over its top, with a close button only: a
// compositor that is asked to maximise a window of one size (weston grants
// it whatever size hints say) ends the program when the window keeps its
// size, and one that minimises it loses it where no taskbar brings it back.
void drawOwnFrame(QWidget &window, Qt::WindowFlags type)
{
    window.setWindowFlags(type | Qt::FramelessWindowHint);
    window.setContentsMargins(0, TitleStrip::stripHeight(), 0, 0);
    new TitleStrip(window);
}

} // namespace

void useDialogFrame(QDialog &dialog)
{
    if (!windowSystemHonoursFrameButtons()) {
        drawOwnFrame(dialog, Qt::Dialog);
        return;
    }
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
}

void useFixedWindowFrame(QWidget &window)
{
    if (!windowSystemHonoursFrameButtons())
        drawOwnFrame(window, window.windowFlags());
}

} // namespace orvella
