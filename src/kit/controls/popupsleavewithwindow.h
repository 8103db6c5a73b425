#pragma once

#include <QObject>

namespace orvella {

// A popup of ours (a menu, a drop-down's list, a month grid, the Send to
// popover) closes when the window it opened from is moved or resized under
// it, as the desktop's own menus do: left where it was, it would stand over
// whatever now lies there, pointing at nothing.
class PopupsLeaveWithWindow : public QObject
{
    Q_OBJECT

public:
    // Watches every window of the application from now on; once is enough.
    static void watch(QObject *application);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PopupsLeaveWithWindow(QObject *parent);
};

} // namespace orvella
