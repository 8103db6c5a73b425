#pragma once

// The one-time sheet that greets a new account: what the sample tasks are for,
// where to ask for the first briefing, and a plea to delete the samples. The
// host decides when the sheet goes away; the view only reports the press.

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace orvella {

class WelcomeView : public QWidget
{
    Q_OBJECT

public:
    // `briefingsLabel` names where the user asks for a briefing, worded to sit
    // mid-sentence; it is shown verbatim. `onDismiss` runs on every press of
    // the button.
    WelcomeView(const QString &briefingsLabel, std::function<void()> onDismiss, QWidget *parent = nullptr);

    // The padded column is never wider than this.
    static constexpr int maximumColumnWidth = 420;

    QWidget *column() const { return m_column; }
    // Whether the account holds the free credit the second paragraph offers
    // (it does until told otherwise).
    void setCreditHeld(bool held);
    QAbstractButton *button() const { return m_button; }

    // As wide as the capped column, as tall as its text needs at that width.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Return and Enter press the sheet's one button, as in a dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_column;
    QAbstractButton *m_button;
    std::function<void()> m_onDismiss;
    QString m_briefingsLabel;
    QLabel *m_briefingParagraph = nullptr;
};

} // namespace orvella
