#pragma once

#include <QWidget>

#include <functional>

namespace orvella {

// A page the user leaves with Escape from wherever the keyboard is in it (a
// help page over the screen it explains). `leave` runs once the key has been
// handled, so it may delete the page.
class EscapeLeaves : public QWidget
{
    Q_OBJECT

public:
    EscapeLeaves(std::function<void()> leave, QWidget *parent);

    // Puts the keyboard on the page's first control, so Escape reaches the
    // page however it was opened (a click on a button that takes no focus).
    void takeKeyboard();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_leave;
};

} // namespace orvella
