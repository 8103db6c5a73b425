/*
 * Turns a symbol name into something to draw, through one static table searched on each lookup.
 * Uncoloured use gets a QIcon, from the desktop's icon theme or else from our SVG, which is opened
 * only once the icon is used. Coloured use runs from paint() through tintedPixmap() to
 * blackDrawing(): a black picture at exact device pixels, recoloured through its alpha and shared
 * through QPixmapCache. An unknown name raises no error; it ends in an empty value or in nothing
 * drawn.
 */
#include "kit/drawing/icons.h"

#include "kit/drawing/symbolmasks.h"

#include <QColor>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QRectF>

#include <string_view>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

struct SymbolEntry
{
    std::string_view symbol;
    // Empty makes icon() skip the theme and use our drawing alone.
    std::string_view themeName;
};

// Our drawings live at :/icons/<symbol>.svg.
constexpr SymbolEntry symbolTable[] = {
    {"arrow.clockwise", "view-refresh"},
    {"arrow.up", "go-up"},
    {"bubble.left.and.bubble.right", "user-available"},
    {"calendar", "x-office-calendar"},
    {"checkmark", "object-select"},
    {"checkmark.circle", "emblem-ok"},
    {"checkmark.circle.fill", ""},
    {"chevron.down", "go-down"},
    {"chevron.left", "go-previous"},
    {"chevron.right", "go-next"},
    {"circle", ""},
    {"doc.on.doc", "edit-copy"},
    {"ellipsis.circle", "view-more"},
    {"envelope", "mail-unread"},
    {"exclamationmark.triangle", "dialog-warning"},
    {"exclamationmark.triangle.fill", "dialog-warning"},
    {"eye", "view-reveal"},
    {"eye.slash", "view-conceal"},
    {"flag", ""},
    {"flag.fill", ""},
    {"gearshape", "preferences-system"},
    {"hourglass", "content-loading"},
    {"info.circle", "dialog-information"},
    {"line.3.horizontal.decrease.circle", "view-filter"},
    {"line.3.horizontal.decrease.circle.fill", "view-filter"},
    {"link", "insert-link"},
    {"magnifyingglass", "edit-find"},
    {"minus.circle", "list-remove"},
    {"note.text", "text-x-generic"},
    {"person", "avatar-default"},
    {"person.crop.circle", "avatar-default"},
    {"plus.circle", "list-add"},
    {"questionmark.circle", "help-about"},
    {"sidebar.right", "view-right-new"},
    {"sparkles", ""},
    {"square.and.pencil", "document-edit"},
    {"square.grid.2x2", "view-grid"},
    {"star.fill", "starred"},
    {"trash", "user-trash"},
    {"wifi.slash", "network-wireless-offline"},
    {"xmark", "window-close"},
    {"xmark.circle", ""},
    {"xmark.circle.fill", "edit-clear"},
};

// Scans the table for an exact, case-sensitive match. The result points into static storage, so it
// stays valid for the whole run; it is null for an unknown name, which callers must test before
// use.
const SymbolEntry *find(QStringView symbol)
{
    for (const auto &entry : symbolTable) {
        if (symbol == QLatin1StringView(entry.symbol.data(), qsizetype(entry.symbol.size())))
            return &entry;
    }
    return nullptr;
}

QString text(std::string_view view)
{
    return QLatin1StringView(view.data(), qsizetype(view.size())).toString();
}

// The drawing in black at exactly `pixels`: from the masks made at build
// time when it is one of them, else from its SVG through Qt's SVG image
// plugin, which brings the SVG module in with it the first time.
QImage blackDrawing(const SymbolEntry &entry, QSize pixels)
{
    // A mask serves only its exact size: one of 16x16 is passed over for 17x16, and the SVG is
    // rendered instead of a mask being stretched.
    for (const SymbolMask &mask : prerenderedSymbolMasks()) {
        if (mask.symbol != entry.symbol || mask.width != pixels.width() || mask.height != pixels.height())
            continue;
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        // The mask holds one alpha byte per pixel with no padding between rows, so this pointer
        // runs on from row to row while scanLine() finds each row of the image. A byte of 0x80
        // becomes 0x80000000, black at that alpha, which is valid premultiplied as its colour
        // channels are zero. Widening to QRgb before the shift keeps high bytes from overflowing a
        // signed int.
        const unsigned char *alpha = mask.alpha;
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = QRgb(*alpha++) << 24;
        }
        return image;
    }
    QImageReader reader(u":/icons/"_s + text(entry.symbol) + u".svg"_s, "svg");
    reader.setScaledSize(pixels);
    QImage image = reader.read();
    // A failed read gives a null image, whose size differs from `pixels`, so it lands here too.
    // Callers thus get the size and format they count on in every case.
    if (image.size() != pixels || image.format() != QImage::Format_ARGB32_Premultiplied) {
        // No SVG plugin: an empty place rather than a wrong drawing.
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    return image;
}

// A tinted rendering at device pixels, kept in Qt's pixmap cache.
QPixmap tintedPixmap(const SymbolEntry &entry, QSize pixels, const QColor &colour)
{
    // The key names everything that changes the pixels, alpha included: a checkmark at 32x32 in
    // opaque red ends in "checkmark:32x32:ffff0000". Anything new that affects the rendering must
    // join it, or stale pictures would be returned.
    const QString key = u"orvella-symbol:%1:%2x%3:%4"_s.arg(text(entry.symbol))
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(colour.rgba(), 8, 16);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image = blackDrawing(entry, pixels);
    {
        // The inner scope ends the painter before the image is moved from below.
        QPainter p(&image);
        // SourceIn takes the colour from the fill and multiplies its alpha by the drawing's: a
        // pixel at alpha 128 filled with opaque red becomes red at 128, and empty pixels stay
        // empty.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), colour);
    }
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Our drawing as an icon, its SVG read when the icon is first drawn: a QIcon
// made from an SVG file loads Qt's SVG icon plugin, and with it the SVG
// module, as soon as it is made.
class SymbolFileIconEngine : public QIconEngine
{
public:
    explicit SymbolFileIconEngine(QString path)
        : m_path(std::move(path))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        drawing().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawing().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return drawing().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawing().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return drawing().availableSizes(mode, state);
    }
    // Answered without calling drawing(), which would load the SVG just to be asked.
    bool isNull() override { return false; }
    // Only the path is handed on; the copy loads its own drawing when first used.
    QIconEngine *clone() const override { return new SymbolFileIconEngine(m_path); }
    QString key() const override { return QStringLiteral("orvella-symbol-file"); }

private:
    // Loads on the first call and keeps the result, so every override that needs the drawing must
    // come through here and not read m_drawing itself.
    QIcon &drawing()
    {
        if (m_drawing.isNull())
            m_drawing = QIcon(m_path);
        return m_drawing;
    }

    QString m_path;
    QIcon m_drawing;
};

} // namespace

bool Icons::contains(QStringView symbol)
{
    return find(symbol) != nullptr;
}

QStringList Icons::symbols()
{
    QStringList all;
    for (const auto &entry : symbolTable)
        all.append(text(entry.symbol));
    return all;
}

QString Icons::themeName(QStringView symbol)
{
    const SymbolEntry *entry = find(symbol);
    return entry ? text(entry->themeName) : QString();
}

QString Icons::resourcePath(QStringView symbol)
{
    const SymbolEntry *entry = find(symbol);
    return entry ? u":/icons/"_s + text(entry->symbol) + u".svg"_s : QString();
}

QIcon Icons::icon(QStringView symbol)
{
    const SymbolEntry *entry = find(symbol);
    if (!entry)
        return {};
    // The QIcon takes ownership of the engine. Making it is cheap even when the theme's icon wins,
    // since no file is read yet.
    const QIcon own(new SymbolFileIconEngine(resourcePath(symbol)));
    const QString name = text(entry->themeName);
    return name.isEmpty() ? own : QIcon::fromTheme(name, own);
}

void Icons::paint(QPainter &painter, QStringView symbol, const QRectF &box, const QColor &colour)
{
    const SymbolEntry *entry = find(symbol);
    if (!entry || box.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A 16x16 box at a ratio of 1.5 asks for 24x24 pixels. A tiny box could round to zero, so each
    // side is held to at least 1.
    const QSize pixels = (box.size() * dpr).toSize().expandedTo(QSize(1, 1));
    const QPixmap pixmap = tintedPixmap(*entry, pixels, colour);
    // The source rectangle is in the pixmap's own pixels and the target in painter units, so the
    // two are matched here, with any rounding of the size absorbed by a slight stretch.
    painter.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
}

QIcon Icons::tinted(QStringView symbol, qreal side, const QColor &colour)
{
    constexpr qreal scale = 2;
    QPixmap pixmap(QSizeF(side * scale, side * scale).toSize());
    // Must be set before the painter opens: with a side of 16 the pixmap is 32x32, the painter
    // still works in 0 to 16, and paint() reads the ratio of 2 and asks for a 32x32 drawing.
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, symbol, QRectF(0, 0, side, side), colour);
    }
    return QIcon(pixmap);
}

} // namespace orvella
