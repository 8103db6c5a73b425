#pragma once

#include <QString>
#include <QWidget>

namespace orvella {

// A few words that say how things stand (an account's status, a balance,
// what an update holds), made one Tab stop round what shows them: between
// controls a screen reader reaches only what takes the keyboard, and plain
// text is never met there. Read as its reading, as text; ringed while the
// keyboard is on it.
class ReadableStop : public QWidget
{
    Q_OBJECT

public:
    // Holds `shown`, which stays what the eye reads.
    explicit ReadableStop(QWidget *shown, QWidget *parent = nullptr);

    QString reading() const { return m_reading; }
    // What a reader says on reaching it; told anew while the keyboard is there.
    void setReading(const QString &reading);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_reading;
};

} // namespace orvella
