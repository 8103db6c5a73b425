#pragma once

// What the tests of the briefing history, credits and tune screens share.

#include "app/ai/tunebox.h"
#include "schemeshots.h"

#include <QWidget>

namespace orvella::testsupport {

// Renders `widget` in both schemes to /tmp/tune-<name>-light.png and -dark.png.
inline bool renderBothSchemes(QWidget &widget, const QString &name)
{
    return renderSchemes(widget, QStringLiteral("tune"), name);
}

// The texts on screen, top to bottom, once pending deletions have gone.
inline QStringList shown(QWidget &widget)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return visibleTexts(widget);
}

} // namespace orvella::testsupport
