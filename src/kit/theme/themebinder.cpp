#include "kit/theme/themebinder.h"

#include "kit/theme/controledgestyle.h"
#include "kit/theme/theme.h"

#include <QApplication>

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
}

} // namespace orvella
