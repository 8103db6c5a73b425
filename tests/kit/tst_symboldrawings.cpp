// The symbols as the kit draws them: the masks made at build time for the
// main window's first frame, and the drawings of every other size, are
// pixel for pixel the SVG drawn at that size and tinted.

#include "kit/drawing/icons.h"
#include "kit/drawing/symbolmasks.h"
#include "testenvironment.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// What the symbol's SVG gives at `pixels`, tinted to `colour`: the drawing
// the kit is to show.
QImage fromSvg(const QString &symbol, QSize pixels, const QColor &colour)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(Icons::resourcePath(symbol)).render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

QImage fromKit(const QString &symbol, QSize pixels, const QColor &colour)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Icons::paint(painter, symbol, QRectF(QPointF(0, 0), QSizeF(pixels)), colour);
    return image;
}

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

int drawnPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    }
    return count;
}

} // namespace

class TestSymbolDrawings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawnAsTheSvg_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QColor>("colour");
        int row = 0;
        for (const SymbolMask &mask : prerenderedSymbolMasks()) {
            const QString symbol = QString::fromLatin1(mask.symbol.data(), qsizetype(mask.symbol.size()));
            const QColor colour = row++ % 2 ? QColor(10, 120, 200) : QColor(240, 240, 236);
            QTest::addRow("kept %s %dx%d", qPrintable(symbol), mask.width, mask.height)
                << symbol << QSize(mask.width, mask.height) << colour;
        }
        // Sizes no mask holds come from the SVG when drawn.
        for (const QString &symbol : Icons::symbols()) {
            for (const QSize pixels : {QSize(37, 37), QSize(9, 9), QSize(30, 22)})
                QTest::addRow("drawn %s %dx%d", qPrintable(symbol), pixels.width(), pixels.height())
                    << symbol << pixels << QColor(200, 40, 40, 180);
        }
    }

    void drawnAsTheSvg()
    {
        QFETCH(QString, symbol);
        QFETCH(QSize, pixels);
        QFETCH(QColor, colour);
        const QImage expected = fromSvg(symbol, pixels, colour);
        QVERIFY(drawnPixels(expected) > 0);
        QCOMPARE(differingPixels(fromKit(symbol, pixels, colour), expected), 0);
    }

    // Every mask names a symbol of the table, once per size.
    void masksAreSymbolsOfTheTable()
    {
        QVERIFY(!prerenderedSymbolMasks().empty());
        QSet<QString> seen;
        for (const SymbolMask &mask : prerenderedSymbolMasks()) {
            const QString symbol = QString::fromLatin1(mask.symbol.data(), qsizetype(mask.symbol.size()));
            QVERIFY2(Icons::contains(symbol), qPrintable(symbol));
            const QString key = u"%1 %2x%3"_s.arg(symbol).arg(mask.width).arg(mask.height);
            QVERIFY2(!seen.contains(key), qPrintable(key));
            seen.insert(key);
        }
    }
};

ORVELLA_TEST_MAIN(TestSymbolDrawings)
#include "tst_symboldrawings.moc"
