// kit/text: text that wraps, text fields kept to a length, and the clipboard.
#pragma once

#include <QLabel>
#include <QStringList>

class QTextLayout;

namespace orvella {

// Plain text wrapped between words over as many lines as it needs, or at
// most over its line cap, the last line then ending in an ellipsis. Only a
// word longer than the line (a URL, a body without spaces) is broken, rather
// than widening its form.
class WrappingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrappingLabel(QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text of each line as laid out at the label's width (the last one
    // elided where the cap cuts the text).
    QStringList lines() const;

    // 0: no cap.
    void setMaximumLines(int lines);
    int maximumLines() const { return m_maximumLines; }
    // Whether the cap leaves part of the text out at the label's width.
    bool isCut() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int layOut(QTextLayout &layout, int width) const;
    // The last shown line's text, elided, where the cap cuts the text.
    QString cutLine(const QTextLayout &layout, int width) const;

    int m_maximumLines = 0;
};

} // namespace orvella
