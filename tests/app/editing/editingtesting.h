#pragma once

// What the tests of the item editor and the new-task form share.

#include "model/item.h"
#include "schemeshots.h"
#include "standinservice.h"

#include <QTest>
#include <QUrl>
#include <QWidget>

namespace orvella::testsupport {

inline QString repeated(const QString &unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

inline ItemLink link(const QString &label, const QString &url)
{
    return ItemLink {label, QUrl(url)};
}

// The named child of a form; a test without it cannot go on.
template<typename W>
W *namedChild(const QObject &form, const char *name)
{
    W *found = form.findChild<W *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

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

// Renders `widget` in both schemes to edit-<name>-light.png and -dark.png.
inline bool renderInBothSchemes(QWidget &widget, const QString &name)
{
    return renderSchemes(widget, QStringLiteral("edit"), name);
}

} // namespace orvella::testsupport
