#pragma once

#include <QObject>

class QSocketNotifier;

namespace orvella {

// Tells a benchmark driving the window from outside where its controls are
// and what they show, so that it aims at them and checks that each action
// did what it says. Each line "probe" on standard input is answered with one
// line on standard output: "probe " and a JSON object, in the main window's
// coordinates: the search field and its text, the list's viewport, scroll
// position and visible rows (each with its item's id, its check and title,
// whether it is done or selected), the item in the editor, the side pane
// shown, the toolbar's AI and People buttons, the side pane's Back button,
// and whether an update's review and its glow are on screen. "probe <id>"
// adds whether that item's row is done. Each time an update's review paints
// its lines, it says "drawn review lines" on standard output, unasked: a
// driver timing the review's opening waits for the frame that shows them.
class WindowProbe : public QObject
{
public:
    explicit WindowProbe(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readCommands();

    QSocketNotifier *m_input;
    QByteArray m_pending;
};

} // namespace orvella
