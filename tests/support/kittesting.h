#pragma once

// Small helpers the widget tests of the kit and its forms share: pictures
// at two scales, and the contrast of the outlines of framed controls.

#include "kit/theme/palette.h"
#include "kit/theme/theme.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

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

// Where the pictures the tests paint are kept for a look: ORVELLA_GALLERY_DIR
// when set, else a folder beside the test program in the build tree.
inline QString galleryDir()
{
    using namespace Qt::StringLiterals;
    const QString chosen = qEnvironmentVariable("ORVELLA_GALLERY_DIR");
    const QString dir = chosen.isEmpty() ? QCoreApplication::applicationDirPath() + u"/gallery"_s : chosen;
    QDir().mkpath(dir);
    return dir;
}

inline QString schemeName(ColorScheme scheme)
{
    using namespace Qt::StringLiterals;
    return scheme == ColorScheme::Dark ? u"dark"_s : u"light"_s;
}

// `widget` and its children painted at `scale` device pixels per pixel.
inline QImage grabAt(QWidget &widget, qreal scale)
{
    QImage image((QSizeF(widget.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// Paints `widget` at scales 1 and 2 and keeps both pictures as `name`-<scheme>@<scale>x.png.
inline QList<QImage> keepPictures(QWidget &widget, const QString &name, ColorScheme scheme)
{
    using namespace Qt::StringLiterals;
    QList<QImage> images;
    for (const int scale : {1, 2}) {
        const QImage image = grabAt(widget, scale);
        image.save(galleryDir() + u'/' + name + u'-' + schemeName(scheme) + u'@' + QString::number(scale) +
                   u"x.png"_s);
        images << image;
    }
    return images;
}

// The weakest side of the outline of `rect` (in pixels of the widget painted
// in `image`): on each side, the strongest contrast against `window` met
// within a few pixels of that side, along its middle third.
inline qreal outlineContrast(const QImage &image, const QRect &rect, const QColor &window)
{
    const qreal scale = image.devicePixelRatio();
    const QRect box(QPoint(qRound(rect.left() * scale), qRound(rect.top() * scale)),
                    QSize(qRound(rect.width() * scale), qRound(rect.height() * scale)));
    const int depth = qRound(3 * scale);
    const auto strongest = [&](auto pointAt, int length) {
        qreal best = 1;
        for (int along = length / 3; along <= 2 * length / 3; ++along) {
            for (int in = 0; in < depth; ++in) {
                const QPoint point = pointAt(along, in);
                if (image.rect().contains(point))
                    best = std::max(best, contrastRatio(image.pixelColor(point), window));
            }
        }
        return best;
    };
    const qreal top =
        strongest([&](int a, int d) { return QPoint(box.left() + a, box.top() + d); }, box.width());
    const qreal bottom =
        strongest([&](int a, int d) { return QPoint(box.left() + a, box.bottom() - d); }, box.width());
    const qreal left =
        strongest([&](int a, int d) { return QPoint(box.left() + d, box.top() + a); }, box.height());
    const qreal right =
        strongest([&](int a, int d) { return QPoint(box.right() - d, box.top() + a); }, box.height());
    return std::min({top, bottom, left, right});
}

// How many pixels of `image` are within `tolerance` of `colour`.
inline int countNear(const QImage &image, const QColor &colour, int tolerance = 2)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += closeColours(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

// The part of a standard control whose outline must show, in page pixels.
inline QRect outlineRect(QWidget &page, QWidget &control)
{
    QRect rect = control.rect();
    if (auto *box = qobject_cast<QCheckBox *>(&control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        rect = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    }
    return rect.translated(control.mapTo(&page, QPoint(0, 0)));
}

// The framed standard controls on a page, as the user sees them.
inline QList<QWidget *> framedControls(QWidget &page)
{
    QList<QWidget *> controls;
    for (QWidget *widget : page.findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // The editors inside spin and combo boxes are framed by their box.
            if (edit->hasFrame() && !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()) &&
                !qobject_cast<QComboBox *>(edit->parentWidget()))
                controls << widget;
        } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QComboBox *>(widget) ||
                   qobject_cast<QPushButton *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)) {
            controls << widget;
        }
    }
    return controls;
}

// Every framed standard control on `page` stands at 3:1 or more against the
// window on each side of its outline, in each of the pictures.
inline void verifyOutlines(QWidget &page, const QList<QImage> &images, const Palette &colours)
{
    using namespace Qt::StringLiterals;
    for (QWidget *control : framedControls(page)) {
        for (const QImage &image : images) {
            const qreal contrast = outlineContrast(image, outlineRect(page, *control), colours.bg);
            QVERIFY2(contrast >= 3.0,
                     qPrintable(u"%1 at scale %2: %3:1"_s
                                    .arg(QString::fromLatin1(control->metaObject()->className()))
                                    .arg(image.devicePixelRatio())
                                    .arg(contrast, 0, 'f', 2)));
        }
    }
}

} // namespace orvella::testsupport
