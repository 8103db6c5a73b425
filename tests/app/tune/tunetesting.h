#pragma once

// What the tests of the briefing history, credits and tune screens share.

#include "app/ai/tunebox.h"
#include "kit/theme.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace orvella::testsupport {

// Renders `widget` in both schemes to /tmp/tune-<name>-light.png and
// -dark.png, for the developer to look at, and checks that each came out in
// its scheme's background.
inline bool renderBothSchemes(QWidget &widget, const QString &name)
{
    const QPalette started = QApplication::palette();
    bool ok = true;
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        QApplication::setPalette(qtPalette(scheme));
        QApplication::processEvents();
        const QImage image = widget.grab().toImage();
        const QString file =
            QStringLiteral("/tmp/tune-%1-%2.png")
                .arg(name, scheme == ColorScheme::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
        ok = ok && !image.isNull() && image.save(file);
        const bool darkCorner = image.pixelColor(2, 2).lightnessF() < 0.5;
        ok = ok && darkCorner == (scheme == ColorScheme::Dark);
    }
    QApplication::setPalette(started);
    return ok;
}

// The texts on screen, top to bottom, once pending deletions have gone.
inline QStringList shown(QWidget &widget)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return visibleTexts(widget);
}

} // namespace orvella::testsupport
