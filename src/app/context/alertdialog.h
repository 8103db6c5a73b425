#pragma once

#include <QDialog>
#include <QDialogButtonBox>

class QLabel;
class QPushButton;
class QScrollArea;

namespace orvella {

// A window-modal alert over the main window: a bold title, a message and a
// row of buttons. Both texts are shown as plain text, whatever they hold. It
// is as wide as its title needs, within bounds, so a title stays on one line
// where it can and wraps, never cut, where it cannot. An alert that ignores
// close requests goes away only when its owner closes it.
class AlertDialog : public QDialog
{
    Q_OBJECT

public:
    AlertDialog(const QString &title, QWidget *window);

    void setMessage(const QString &message);
    // A new question for the alert that is already up.
    void setTitle(const QString &title);
    QString message() const;
    QString title() const;
    QPushButton *addButton(const QString &text, QDialogButtonBox::ButtonRole role);
    // A button that answers the question: a click closes the alert, accepted
    // unless the role is a rejecting one. Escape closes it as a rejection.
    QPushButton *addAnswer(const QString &text, QDialogButtonBox::ButtonRole role);

    // The narrowest and widest the texts are set in.
    static constexpr int narrowest = 340;
    static constexpr int widest = 480;
    QDialogButtonBox *buttons() const { return m_buttons; }
    // What holds the message: a long one scrolls inside it.
    QScrollArea *messageArea() const { return m_messageArea; }

    // The message's width (at least the title's), and the wider one a long
    // message takes so it reads in fewer lines; beyond the tallest height it
    // scrolls.
    static constexpr int messageWidth = narrowest;
    static constexpr int wideMessageWidth = widest;
    static constexpr int tallestMessage = 320;

    // Escape and the window's close button then do nothing.
    void setIgnoresCloseRequests(bool ignores) { m_ignoresClose = ignores; }

    void reject() override;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void colourDestructive();
    int titleWidth() const;
    void fitWidth();

private:
    QLabel *m_title;
    QLabel *m_message;
    QScrollArea *m_messageArea;
    QDialogButtonBox *m_buttons;
    bool m_ignoresClose = false;
};

} // namespace orvella
