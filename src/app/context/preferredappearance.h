#pragma once

#include "app/context/preferences.h"
#include "platform/appearance.h"

namespace orvella {

// The scheme every window is painted in: the user's choice of light or dark,
// or the desktop's own scheme (followed live) for "Match system". Motion
// follows the desktop either way.
class PreferredAppearance final : public Appearance
{
    Q_OBJECT

public:
    PreferredAppearance(const Appearance &desktop, const Preferences &preferences, QObject *parent = nullptr);

    ColorScheme colorScheme() const override { return m_scheme; }
    bool reduceMotion() const override;

private:
    ColorScheme chosen() const;
    void update();

    const Appearance &m_desktop;
    const Preferences &m_preferences;
    ColorScheme m_scheme;
};

} // namespace orvella
