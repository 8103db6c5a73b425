// kit/text: text that wraps, text fields kept to a length, and the clipboard.
#pragma once

#include <QLabel>
#include <QStringList>

class QTextLayout;

namespace orvella {

// Plain text wrapped between words over as many lines as it needs. Only a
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

    // The text of each line as laid out at the label's width.
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int layOut(QTextLayout &layout, int width) const;
};

} // namespace orvella
