#pragma once

#include <QDialog>

#include <functional>

namespace orvella {

class WelcomeView;

// The first-run welcome over the main window. It stays until its own button
// is pressed and its owner takes it away: Escape and the window's close
// button do nothing.
class WelcomeSheet : public QDialog
{
    Q_OBJECT

public:
    WelcomeSheet(std::function<void()> onDismiss, QWidget *window);

    WelcomeView *view() const { return m_view; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Centred over its window and whole on that window's screen; it follows
    // the window as it is placed, moved or resized while the sheet shows.
    void centre();

    WelcomeView *m_view;
};

} // namespace orvella
