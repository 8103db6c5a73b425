#include "kit/theme/themebinder.h"

#include "kit/theme/controledgestyle.h"
#include "kit/theme/theme.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace orvella {

ThemeBinder::ThemeBinder(Appearance &appearance, QObject *parent)
    : QObject(parent)
    , m_started(QApplication::palette())
    , m_scheme(appearance.colorScheme())
{
    if (ControlEdgeStyle::replaces(QApplication::style()))
        QApplication::setStyle(new ControlEdgeStyle);
    apply(m_scheme);
    connect(&appearance, &Appearance::colorSchemeChanged, this, [this](ColorScheme scheme) {
        if (scheme == m_scheme)
            return;
        m_scheme = scheme;
        apply(scheme);
    });
}

void ThemeBinder::apply(ColorScheme scheme)
{
    QApplication::setPalette(colorScheme(m_started) == scheme ? m_started : qtPalette(scheme));
    // Qt hands the new palette to the windows on screen, but not to one that
    // was shown once and is hidden now (the tray's panel between two
    // openings): it would open again in the scheme it was last shown in.
    QEvent changed(QEvent::ApplicationPaletteChange);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isHidden() && window->windowType() != Qt::Desktop)
            QCoreApplication::sendEvent(window, &changed);
    }
}

} // namespace orvella
