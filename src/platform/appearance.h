#pragma once

#include <QObject>

namespace orvella {

// The two colour sets every screen is painted with.
enum class ColorScheme { Light, Dark };

// What the desktop says about how the program should look and move: light
// or dark, and whether the user has turned animations off. Both can change
// while the program runs; each change is signalled once.
class Appearance : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual ColorScheme colorScheme() const = 0;
    // True when the desktop asks for no decorative motion.
    virtual bool reduceMotion() const = 0;

Q_SIGNALS:
    void colorSchemeChanged(orvella::ColorScheme scheme);
    void reduceMotionChanged(bool reduce);
};

} // namespace orvella
