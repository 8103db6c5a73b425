#pragma once

#include "platform/appearance.h"

#include <QObject>
#include <QPalette>

namespace orvella {

// The one place that follows the desktop's light or dark choice: it gives the
// application a palette of the matching scheme, and Qt hands that on to every
// widget, which repaints. The palette the application started with is kept
// when it already matches, so a user's own theme is left alone where it agrees.
// Where the program runs in Qt's Fusion style, it draws control edges in the
// palette's edge colour (kit/theme/controledgestyle.h), so they show on dark too.
// Build it after the Appearance, which reads the starting palette as its
// fallback.
class ThemeBinder : public QObject
{
    Q_OBJECT

public:
    explicit ThemeBinder(Appearance &appearance, QObject *parent = nullptr);

    ColorScheme scheme() const { return m_scheme; }

private:
    void apply(ColorScheme scheme);

    QPalette m_started;
    ColorScheme m_scheme;
};

} // namespace orvella
