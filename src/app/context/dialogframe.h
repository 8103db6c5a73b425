#pragma once

class QDialog;
class QWidget;

namespace orvella {

// A sheet or an alert asks for an answer: the window system gives it a title
// and a way to close it, not the buttons that shrink or fill the screen.
void useDialogFrame(QDialog &dialog);

// A window of a fixed size that is not a dialog (the settings window): where
// the window system would offer to shrink or fill the screen whatever the
// window asks, it draws its own title bar as a dialog does.
void useFixedWindowFrame(QWidget &window);

} // namespace orvella
