#pragma once

// The foot of the AI connections card: a field to name a new connection and
// the button that creates it, with the last creation's failure under them;
// or, once every slot is taken, a notice saying so.

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace orvella {

class NoticeLine;

class MintRow : public QWidget
{
    Q_OBJECT

public:
    explicit MintRow(QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QPushButton *generateButton() const { return m_generate; }
    // The typed name without spaces and tabs at either end.
    QString trimmedName() const;
    void clearName();

    // While a creation is under way neither the button nor Return starts another.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    void setFailure(const std::optional<QString> &failure);
    std::optional<QString> failure() const;

    // The notice replaces the field when `count` connections fill `max` slots.
    void setSlots(qsizetype count, qint64 max);
    bool isFull() const;
    QString noticeText() const;

Q_SIGNALS:
    // The button, or Return in the field, with a name to create.
    void mintRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // "Generate token" beside the field where its hint fits beside the
    // button, on a line of its own below where it does not.
    void placeButton();

    // The field sits on the row's own background, in our colours rather than the desktop's text-field ones.
    void applyFieldColours();
    void updateButton();
    void submit();

    QWidget *m_entry;
    QLineEdit *m_name;
    QPushButton *m_generate;
    QHBoxLayout *m_line;
    QHBoxLayout *m_buttonLine;
    bool m_buttonBeside = true;
    NoticeLine *m_failure;
    NoticeLine *m_notice;
    bool m_busy = false;
};

} // namespace orvella
