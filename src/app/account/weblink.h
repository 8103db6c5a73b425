#pragma once

#include "kit/theme/palette.h"

#include <QAbstractButton>

namespace orvella {

// A line of text that reads as a link: coloured, underlined under the
// pointer, and pressed like a button. What it opens is its owner's business.
class WebLink : public QAbstractButton
{
    Q_OBJECT

public:
    WebLink(const QString &text, const QFont &font, QColor Palette::*colour, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor Palette::*m_colour;
    bool m_hovered = false;
};

} // namespace orvella
