/*
 * Merges the user's choice and the desktop's scheme into m_scheme. A change in either source runs
 * update(), which signals only when the result differs.
 */
#include "app/context/preferredappearance.h"

namespace orvella {

// Both sources are held by reference and must outlive this object; m_scheme is declared last
// because chosen() reads them.
PreferredAppearance::PreferredAppearance(const Appearance &desktop, const Preferences &preferences,
                                         QObject *parent)
    : Appearance(parent)
    , m_desktop(desktop)
    , m_preferences(preferences)
    , m_scheme(chosen())
{
    connect(&desktop, &Appearance::colorSchemeChanged, this, &PreferredAppearance::update);
    connect(&preferences, &Preferences::appearanceChanged, this, &PreferredAppearance::update);
    connect(&desktop, &Appearance::reduceMotionChanged, this, &Appearance::reduceMotionChanged);
}

bool PreferredAppearance::reduceMotion() const
{
    return m_desktop.reduceMotion();
}

ColorScheme PreferredAppearance::chosen() const
{
    switch (m_preferences.appearance()) {
    case Preferences::Appearance::Light:
        return ColorScheme::Light;
    case Preferences::Appearance::Dark:
        return ColorScheme::Dark;
    case Preferences::Appearance::System:
        break;
    }
    return m_desktop.colorScheme();
}

void PreferredAppearance::update()
{
    // With Dark chosen, a desktop turning from dark to light still gives Dark, so nothing is sent.
    const ColorScheme scheme = chosen();
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    Q_EMIT colorSchemeChanged(scheme);
}

} // namespace orvella
