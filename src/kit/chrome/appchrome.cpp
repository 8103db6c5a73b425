/*
 * Derives a screen's header buttons from two fixed sets, each built on first use and returned by
 * reference; Tasks, for example, shows people but no help, with both AI and settings enabled.
 */
#include "kit/chrome/appchrome.h"

namespace orvella::AppChrome {

const QSet<Screen> &screensWithHelp()
{
    static const QSet<Screen> screens = {Screen::Updates, Screen::Briefings};
    return screens;
}

const QSet<Screen> &tabRoots()
{
    static const QSet<Screen> screens = {Screen::Tasks, Screen::Updates, Screen::Briefings};
    return screens;
}

Spec spec(Screen screen)
{
    return Spec {
        .showsHelp = screensWithHelp().contains(screen),
        .aiEnabled = screen != Screen::AiAssistant,
        .settingsEnabled = screen != Screen::Settings,
        .showsPeople = tabRoots().contains(screen),
    };
}

} // namespace orvella::AppChrome
