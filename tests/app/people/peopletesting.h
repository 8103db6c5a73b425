#pragma once

// What the tests of the people screens share.

#include "app/account/peoplerowlist.h"
#include "kit/theme.h"
#include "standinservice.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace orvella::testsupport {

// The requests of one method to one path that reached the stand-in, in order.
inline QList<RecordedRequest> requestsOf(const StandInService &service, const QString &method,
                                         const QString &path)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : service.requests()) {
        if (request.method == method && request.path == path)
            found << request;
    }
    return found;
}

// What reached the stand-in, as "METHOD path action" lines, for order checks.
inline QStringList trail(const StandInService &service, const QString &path)
{
    QStringList lines;
    for (const RecordedRequest &request : service.requests()) {
        if (request.path != path)
            continue;
        const QString action = request.text(QStringLiteral("action")).value_or(QString());
        lines << (request.method + u' ' + action).trimmed();
    }
    return lines;
}

// Presses a painted button of a row, as the mouse would.
inline void clickAction(PeopleRowList *list, int row, int action)
{
    const QRect box = list->actionRect(row, action);
    QVERIFY2(box.isValid(), "no such button");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// Renders `widget` in both schemes to /tmp/people-<name>-light.png and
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
            QStringLiteral("/tmp/people-%1-%2.png")
                .arg(name, scheme == ColorScheme::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
        ok = ok && !image.isNull() && image.save(file);
        const bool darkCorner = image.pixelColor(2, 2).lightnessF() < 0.5;
        ok = ok && darkCorner == (scheme == ColorScheme::Dark);
    }
    QApplication::setPalette(started);
    return ok;
}

} // namespace orvella::testsupport
