#pragma once

// Small helpers the kit's widget tests share.

#include <QImage>
#include <QTextDocument>
#include <QWidget>

namespace orvella::testsupport {

// What a tool tip shows, as the user reads it.
inline QString shownToolTip(const QWidget &widget)
{
    QTextDocument document;
    document.setHtml(widget.toolTip());
    return document.toPlainText();
}

// The widget's own painting on a transparent background.
inline QImage paintedImage(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The most opaque pixel of an image, un-premultiplied.
inline QColor strongestPixel(const QImage &image)
{
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > best.alpha())
                best = c;
        }
    }
    return best;
}

inline bool closeColours(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
        qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace orvella::testsupport
