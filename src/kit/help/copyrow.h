#pragma once

// One form of a new connection's secret: what it is, when to use it, the
// value itself on one line, and a button that copies the whole value. Once
// pressed, the button shows a check mark for as long as the row lives, so the
// user sees which forms they have copied.

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QClipboard;
class QVariantAnimation;

namespace orvella {

class HelpLabel;

// A single line of text shortened in the middle when too wide, so that its
// beginning and its end stay visible.
class MiddleElidedLabel : public QWidget
{
    Q_OBJECT

public:
    MiddleElidedLabel(const QString &text, const QFont &font, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QString displayedText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

class CopyButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CopyButton(QWidget *parent = nullptr);

    bool isCopied() const { return m_copied; }
    // Turns to the check mark with a short transition; there is no way back.
    void markCopied();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_copied = false;
    qreal m_progress = 0; // 0: copy mark, 1: check mark
    QPointer<QVariantAnimation> m_transition; // gone once the transition has run
};

class CopyRow : public QWidget
{
    Q_OBJECT

public:
    // Copies go to `clipboard`, marked as secret.
    CopyRow(const QString &label, const QString &hint, const QString &value, QClipboard *clipboard,
            QWidget *parent = nullptr);

    QString label() const;
    QString hint() const;
    QString value() const;
    QString displayedValue() const { return m_value->displayedText(); }
    bool isCopied() const { return m_button->isCopied(); }
    CopyButton *copyButton() const { return m_button; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void copy();

    HelpLabel *m_label;
    HelpLabel *m_hint;
    MiddleElidedLabel *m_value;
    CopyButton *m_button;
    QClipboard *m_clipboard;
};

} // namespace orvella
