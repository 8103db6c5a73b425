#pragma once

#include <QDialog>
#include <QDialogButtonBox>

class QLabel;
class QPushButton;

namespace orvella {

// A window-modal alert over the main window: a bold title, a message and a
// row of buttons. Both texts are shown as plain text, whatever they hold. An
// alert that ignores close requests goes away only when its owner closes it.
class AlertDialog : public QDialog
{
    Q_OBJECT

public:
    AlertDialog(const QString &title, QWidget *window);

    void setMessage(const QString &message);
    QString message() const;
    QString title() const;
    QPushButton *addButton(const QString &text, QDialogButtonBox::ButtonRole role);
    QDialogButtonBox *buttons() const { return m_buttons; }

    // Escape and the window's close button then do nothing.
    void setIgnoresCloseRequests(bool ignores) { m_ignoresClose = ignores; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_message;
    QDialogButtonBox *m_buttons;
    bool m_ignoresClose = false;
};

} // namespace orvella
