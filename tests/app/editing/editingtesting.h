#pragma once

// What the tests of the item editor and the new-task form share.

#include "kit/theme.h"
#include "standinservice.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace orvella::testsupport {

// The calls of one procedure of the store endpoint that reached the stand-in.
inline QList<RecordedRequest> callsOf(const StandInService &service, const QString &procedure)
{
    QList<RecordedRequest> calls;
    for (const RecordedRequest &request : service.requests()) {
        if (request.path == u"api/store" && request.procedure() == procedure)
            calls << request;
    }
    return calls;
}

// Renders `widget` in both schemes to /tmp/edit-<name>-light.png and
// -dark.png, for the developer to look at, and checks that each came out in
// its scheme's background.
inline bool renderInBothSchemes(QWidget &widget, const QString &name)
{
    const QPalette started = QApplication::palette();
    bool ok = true;
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        QApplication::setPalette(qtPalette(scheme));
        QApplication::processEvents();
        const QImage image = widget.grab().toImage();
        const QString file =
            QStringLiteral("/tmp/edit-%1-%2.png")
                .arg(name, scheme == ColorScheme::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
        ok = ok && !image.isNull() && image.save(file);
        const bool darkCorner = image.pixelColor(2, 2).lightnessF() < 0.5;
        ok = ok && darkCorner == (scheme == ColorScheme::Dark);
    }
    QApplication::setPalette(started);
    return ok;
}

} // namespace orvella::testsupport
