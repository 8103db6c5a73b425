/*
 * Keeps a colour scheme and a reduced-motion flag in memory; each setter ignores an unchanged
 * value, otherwise stores it and emits the matching change signal.
 */
#pragma once

#include "platform/appearance.h"

namespace orvella::testsupport {

// The desktop's appearance, set by the test.
class FakeAppearance final : public Appearance
{
    Q_OBJECT

public:
    explicit FakeAppearance(ColorScheme scheme = ColorScheme::Light, bool reduceMotion = false)
        : m_scheme(scheme)
        , m_reduceMotion(reduceMotion)
    {
    }

    ColorScheme colorScheme() const override { return m_scheme; }
    bool reduceMotion() const override { return m_reduceMotion; }

    void setColorScheme(ColorScheme scheme)
    {
        if (scheme == m_scheme)
            return;
        // Stored before the signal goes out, so a directly connected slot that calls colorScheme()
        // already reads the new value.
        m_scheme = scheme;
        Q_EMIT colorSchemeChanged(scheme);
    }

    void setReduceMotion(bool reduce)
    {
        if (reduce == m_reduceMotion)
            return;
        m_reduceMotion = reduce;
        Q_EMIT reduceMotionChanged(reduce);
    }

private:
    ColorScheme m_scheme;
    bool m_reduceMotion;
};

} // namespace orvella::testsupport
