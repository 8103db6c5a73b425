#include "kit/drawing/icons.h"

#include <QColor>
#include <QPainter>
#include <QPixmapCache>
#include <QRectF>
#include <QSvgRenderer>

#include <string_view>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

struct SymbolEntry
{
    std::string_view symbol;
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

// A tinted rendering at device pixels, kept in Qt's pixmap cache.
QPixmap tintedPixmap(const SymbolEntry &entry, QSize pixels, const QColor &colour)
{
    const QString key = u"orvella-symbol:%1:%2x%3:%4"_s.arg(text(entry.symbol))
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(colour.rgba(), 8, 16);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        QSvgRenderer renderer(u":/icons/"_s + text(entry.symbol) + u".svg"_s);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), colour);
    }
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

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
    const QIcon own(resourcePath(symbol));
    const QString name = text(entry->themeName);
    return name.isEmpty() ? own : QIcon::fromTheme(name, own);
}

void Icons::paint(QPainter &painter, QStringView symbol, const QRectF &box, const QColor &colour)
{
    const SymbolEntry *entry = find(symbol);
    if (!entry || box.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (box.size() * dpr).toSize().expandedTo(QSize(1, 1));
    const QPixmap pixmap = tintedPixmap(*entry, pixels, colour);
    painter.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
}

QIcon Icons::tinted(QStringView symbol, qreal side, const QColor &colour)
{
    constexpr qreal scale = 2;
    QPixmap pixmap(QSizeF(side * scale, side * scale).toSize());
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, symbol, QRectF(0, 0, side, side), colour);
    }
    return QIcon(pixmap);
}

} // namespace orvella
