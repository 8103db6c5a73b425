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

private:
    WelcomeView *m_view;
};

} // namespace orvella
