// Build step: draws the symbols the main window's first frame shows, at the
// pixel sizes it shows them, into alpha masks compiled into the kit, so the
// first frame needs no SVG renderer. Each mask is what the kit's own drawing
// of the SVG gives at that size: the same renderer, the same canvas.
//
// Usage: orvella-symbol-masks <list> <icons folder> <output .cpp>
// The list holds one "<symbol> <pixels>" or "<symbol> <width>x<height>" per
// line; blank lines and lines starting with '#' are skipped.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    QString symbol;
    QSize pixels;
};

bool readList(const QString &path, QList<Entry> &entries)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        const QStringList sides = parts.value(1).split(u'x');
        bool wide = false;
        bool high = false;
        const int width = sides.value(0).toInt(&wide);
        const int height = sides.size() == 2 ? sides.value(1).toInt(&high) : width;
        if (sides.size() == 1)
            high = wide;
        if (parts.size() != 2 || !wide || !high || width < 1 || height < 1 || width > 256 || height > 256) {
            std::fprintf(stderr, "%s:%d: expected \"<symbol> <pixels>\"\n", qPrintable(path), lineNumber);
            return false;
        }
        entries.append({parts[0], QSize(width, height)});
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <list> <icons folder> <output .cpp>\n", argv[0]);
        return 2;
    }
    // Fonts and screens play no part: the drawings are paths.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString listPath = QString::fromLocal8Bit(argv[1]);
    const QString iconsFolder = QString::fromLocal8Bit(argv[2]);
    const QString outputPath = QString::fromLocal8Bit(argv[3]);

    QList<Entry> entries;
    if (!readList(listPath, entries))
        return 1;

    QString out;
    QTextStream stream(&out);
    stream << "// Made at build time by orvella-symbol-masks from data/icons; do not edit.\n"
              "#include \"kit/drawing/symbolmasks.h\"\n\n"
              "namespace orvella {\n\nnamespace {\n\n";
    QStringList rows;
    for (qsizetype n = 0; n < entries.size(); ++n) {
        const Entry &entry = entries[n];
        const QString file = iconsFolder + u'/' + entry.symbol + u".svg"_s;
        QSvgRenderer renderer(file);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "%s: no such symbol drawing (%s)\n", qPrintable(entry.symbol), qPrintable(file));
            return 1;
        }
        QImage image(entry.pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(entry.pixels)));
        }
        stream << "constexpr unsigned char mask" << n << "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            stream << "\n   ";
            for (int x = 0; x < image.width(); ++x) {
                // Only black is drawn, so alpha is all a pixel holds; anything
                // else could not come back from the mask.
                if ((line[x] & 0x00ffffffu) != 0) {
                    std::fprintf(stderr, "%s: drawn in a colour other than black\n", qPrintable(entry.symbol));
                    return 1;
                }
                stream << ' ' << qAlpha(line[x]) << ',';
            }
        }
        stream << "\n};\n";
        rows.append(u"    {\"%1\", %2, %3, mask%4},"_s.arg(entry.symbol)
                        .arg(entry.pixels.width())
                        .arg(entry.pixels.height())
                        .arg(n));
    }
    if (rows.isEmpty()) {
        stream << "} // namespace\n\nstd::span<const SymbolMask> prerenderedSymbolMasks()\n{\n    return {};\n}\n\n";
    } else {
        stream << "constexpr SymbolMask masks[] = {\n" << rows.join(u'\n') << "\n};\n\n} // namespace\n\n"
               << "std::span<const SymbolMask> prerenderedSymbolMasks()\n{\n    return masks;\n}\n\n";
    }
    stream << "} // namespace orvella\n";
    stream.flush();

    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly) || output.write(out.toUtf8()) < 0 || !output.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(outputPath));
        return 1;
    }
    return 0;
}
