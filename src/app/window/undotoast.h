#pragma once

#include <QImage>
#include <QWidget>

class QAbstractButton;

namespace orvella {

// The small capsule at the foot of the main window that offers to take back
// the last deletion: the offer's text, cut short when it does not fit, and an
// "Undo" button. It paints its own soft shadow, in the room around the capsule.
class UndoToast : public QWidget
{
    Q_OBJECT

public:
    explicit UndoToast(QWidget *parent = nullptr);

    QString message() const { return m_message; }
    void setMessage(const QString &message);
    QAbstractButton *undoButton() const { return m_button; }

    // The room the shadow takes around the capsule.
    static QMargins shadowRoom();
    QRect capsuleRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void undoPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont messageFont() const;
    const QImage &shadow();

    QString m_message;
    QAbstractButton *m_button;
    QImage m_shadow;
};

} // namespace orvella
