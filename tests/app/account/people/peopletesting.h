#pragma once

// What the tests of the people screens share.

#include "app/account/peoplerowlist.h"
#include "schemeshots.h"
#include "standinservice.h"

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

// Renders `widget` in both schemes to people-<name>-light.png and -dark.png.
inline bool renderInBothSchemes(QWidget &widget, const QString &name)
{
    return renderSchemes(widget, QStringLiteral("people"), name);
}

} // namespace orvella::testsupport
