#pragma once

class QWidget;

namespace orvella {

// Lets assistive technology read the popups that open from a control (a
// menu opened from a button or a list, a month grid opened from its field)
// as part of that control. Qt gives every popup window the application as
// its parent, so a screen reader going back from the popup to the control
// finds the main window new to it and says its title first, though the user
// never left it. Watches every menu of the application from now on; a menu
// that belongs to a menu bar or another menu keeps Qt's reading.
void readPopupsWithinTheirControls();

// The same for a popup window that is not a menu: `popup` reads as part of
// the widget it belongs to, the one it opens from.
void readPopupWithinItsParent(QWidget *popup);

} // namespace orvella
