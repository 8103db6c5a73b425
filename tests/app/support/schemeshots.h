#pragma once

// Pictures of a screen in both colour sets, for the developer to look at,
// and the table rows and palette switch that look tests share.

#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "renders.h"

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QMetaType>
#include <QPalette>
#include <QTest>
#include <QWidget>

Q_DECLARE_METATYPE(orvella::ColorScheme)

namespace orvella::testsupport {

inline QString schemeSuffix(ColorScheme scheme)
{
    return scheme == ColorScheme::Dark ? QStringLiteral("-dark") : QStringLiteral("-light");
}

// A `scheme` column with a "light" and a "dark" row.
inline void addSchemeRows()
{
    QTest::addColumn<ColorScheme>("scheme");
    QTest::newRow("light") << ColorScheme::Light;
    QTest::newRow("dark") << ColorScheme::Dark;
}

// The application in `scheme`'s colours while this lives, then as it was.
class ApplicationScheme
{
public:
    explicit ApplicationScheme(ColorScheme scheme)
        : m_started(QApplication::palette())
    {
        QApplication::setPalette(qtPalette(scheme));
    }
    ~ApplicationScheme() { QApplication::setPalette(m_started); }
    ApplicationScheme(const ApplicationScheme &) = delete;
    ApplicationScheme &operator=(const ApplicationScheme &) = delete;

private:
    QPalette m_started;
};

// Renders `widget` in both schemes to <area>-<name>-light.png and
// -dark.png in the build tree's renders folder, and checks that each came out on its scheme's background.
// The colour most of the picture shows: its ground, whatever text sits in a corner.
inline QColor groundColour(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            ++counts[image.pixel(x, y)];
    }
    QRgb most = 0;
    int mostCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor::fromRgb(most);
}

inline bool renderSchemes(QWidget &widget, const QString &area, const QString &name)
{
    const QPalette started = QApplication::palette();
    bool ok = true;
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        QApplication::setPalette(qtPalette(scheme));
        QApplication::processEvents();
        const QImage image = widget.grab().toImage();
        const QString file = renderPath(QStringLiteral("%1-%2%3.png").arg(area, name, schemeSuffix(scheme)));
        ok = ok && !image.isNull() && image.save(file);
        const bool darkGround = groundColour(image).lightnessF() < 0.5;
        ok = ok && darkGround == (scheme == ColorScheme::Dark);
    }
    QApplication::setPalette(started);
    return ok;
}

} // namespace orvella::testsupport
