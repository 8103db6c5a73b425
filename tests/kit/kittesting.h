#pragma once

// Small helpers the kit's widget tests share.

#include "kit/theme.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>
#include <QWidget>

#include <functional>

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

// A page built by `build`, painted in one colour set as the program would show
// it. Set ORVELLA_GALLERY_DIR to keep the picture for a look.
inline QImage renderPage(const QString &name, ColorScheme scheme, const std::function<void(QWidget *)> &build)
{
    using namespace Qt::StringLiterals;
    // Views that follow the application's palette see the same scheme as the page.
    const QPalette started = QApplication::palette();
    QApplication::setPalette(qtPalette(scheme));
    const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
    QWidget page;
    page.setPalette(qtPalette(scheme));
    page.setAutoFillBackground(true);
    build(&page);
    page.resize(page.sizeHint().expandedTo(QSize(640, 200)));
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        return {};
    const QImage image = page.grab().toImage();
    const QString dir = qEnvironmentVariable("ORVELLA_GALLERY_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        image.save(dir + u'/' + name + (scheme == ColorScheme::Dark ? u"-dark.png"_s : u"-light.png"_s));
    }
    return image;
}

// Paints the page in both sets: they differ, and the dark one is darker on the whole.
inline void compareSchemes(const QString &name, const std::function<void(QWidget *)> &build)
{
    const QImage light = renderPage(name, ColorScheme::Light, build);
    const QImage dark = renderPage(name, ColorScheme::Dark, build);
    QVERIFY(!light.isNull() && !dark.isNull());
    QVERIFY(light != dark);
    const auto meanLightness = [](const QImage &image) {
        qint64 sum = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                sum += image.pixelColor(x, y).lightness();
        return sum / ((image.height() / 2 + 1) * (image.width() / 2 + 1));
    };
    QVERIFY(meanLightness(dark) < meanLightness(light));
}

} // namespace orvella::testsupport
