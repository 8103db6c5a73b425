#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace orvella {

// A banner that explains a screen to a first-time user: a bold title, one
// line (a link to help when the screen has help to show) and "Got it". It
// never hides itself: the screen decides, usually on dismissRequested().
class ScreenHint : public QWidget
{
    Q_OBJECT

public:
    enum class Help { None, Offered };

    ScreenHint(const QString &title, const QString &line, Help help, QWidget *parent = nullptr);

    bool offersHelp() const { return m_help == Help::Offered; }

Q_SIGNALS:
    void helpRequested();
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    Help m_help;
    QLabel *m_title;
    QWidget *m_line;
    QAbstractButton *m_dismiss;
};

} // namespace orvella
