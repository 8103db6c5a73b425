/*
 * Draws a named symbol afresh each time an icon is needed. The engine keeps only the symbol's
 * text; a request for a pixmap runs through the same paint as a direct one, so both read the
 * application palette at that moment.
 */
#include "kit/drawing/paletteicon.h"

#include "kit/drawing/icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace orvella {

namespace {

class PaletteIconEngine : public QIconEngine
{
public:
    explicit PaletteIconEngine(QString symbol)
        : m_symbol(std::move(symbol))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        Icons::paint(*painter, m_symbol, rect, QGuiApplication::palette().color(group, QPalette::ButtonText));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap has undefined contents, so whatever the symbol leaves bare must be cleared
        // before painting.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new PaletteIconEngine(m_symbol); }
    QString key() const override { return u"orvella-palette-symbol"_s; }

private:
    QString m_symbol;
};

} // namespace

QIcon paletteIcon(QString symbol)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new PaletteIconEngine(std::move(symbol)));
}

} // namespace orvella
