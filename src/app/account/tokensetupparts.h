#pragma once

// The pieces of the signed-out screen: the two sign-in buttons, the small
// spinner of the "Signing in…" line and a warning line.

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

namespace orvella {

class MotionDriver;
class ToneLabel;

// A full-width capsule button with a provider's mark and "Continue with …".
class SignInDoor : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Mark { Apple, Google };

    SignInDoor(Mark mark, const QString &title, QWidget *parent = nullptr);

    Mark mark() const { return m_mark; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintMark(QPainter &painter, const QRectF &box) const;

    Mark m_mark;
};

// A small turning arc; it stands still while the desktop asks for reduced motion.
class SignInSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit SignInSpinner(MotionDriver &motion, QWidget *parent = nullptr);
    ~SignInSpinner() override;

    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow();

    QPointer<MotionDriver> m_motion;
};

// A warning triangle and a text (wrapped, never read as markup), in the
// palette's late colour.
class SignInWarning : public QWidget
{
    Q_OBJECT

public:
    explicit SignInWarning(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

private:
    ToneLabel *m_text;
};

} // namespace orvella
