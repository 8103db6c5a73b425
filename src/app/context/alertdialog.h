#pragma once

#include <QDialog>
#include <QDialogButtonBox>

class QLabel;
class QPushButton;
class QScrollArea;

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
    // What holds the message: a long one scrolls inside it.
    QScrollArea *messageArea() const { return m_messageArea; }

    // The message's width, and the wider one a long message takes so it
    // reads in fewer lines; beyond the tallest height it scrolls.
    static constexpr int messageWidth = 340;
    static constexpr int wideMessageWidth = 480;
    static constexpr int tallestMessage = 320;

    // Escape and the window's close button then do nothing.
    void setIgnoresCloseRequests(bool ignores) { m_ignoresClose = ignores; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_message;
    QScrollArea *m_messageArea;
    QDialogButtonBox *m_buttons;
    bool m_ignoresClose = false;
};

} // namespace orvella
