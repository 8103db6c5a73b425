// kit/chrome: the named screens and their header buttons, and the rules of the detail column and pane split.
#pragma once

// The kit's named screens and, for each, which header buttons it shows. The
// desktop windows build their own toolbars; the table is shared with the
// service's other clients all the same.

#include "model/wireenum.h"

#include <QSet>

namespace orvella {

namespace AppChrome {

enum class Screen {
    Tasks,
    Updates,
    Briefings,
    Connections,
    Settings,
    AiAssistant,
    People,
    Prompts,
    Setup,
    HelpDocument,
    BriefingHistory,
};

} // namespace AppChrome

template<>
struct WireEnumTraits<AppChrome::Screen>
{
    static constexpr std::string_view name = "AppChrome.Screen";
    static constexpr WireCase<AppChrome::Screen> cases[] = {
        {AppChrome::Screen::Tasks, "tasks"},
        {AppChrome::Screen::Updates, "updates"},
        {AppChrome::Screen::Briefings, "briefings"},
        {AppChrome::Screen::Connections, "connections"},
        {AppChrome::Screen::Settings, "settings"},
        {AppChrome::Screen::AiAssistant, "aiAssistant"},
        {AppChrome::Screen::People, "people"},
        {AppChrome::Screen::Prompts, "prompts"},
        {AppChrome::Screen::Setup, "setup"},
        {AppChrome::Screen::HelpDocument, "helpDocument"},
        {AppChrome::Screen::BriefingHistory, "briefingHistory"},
    };
};

namespace AppChrome {

struct Spec
{
    bool showsHelp = false;
    bool aiEnabled = false;
    bool settingsEnabled = false;
    bool showsPeople = false;

    int buttonCount() const { return showsHelp ? 3 : 2; }

    friend bool operator==(const Spec &, const Spec &) = default;
};

const QSet<Screen> &screensWithHelp(); // updates, briefings
const QSet<Screen> &tabRoots(); // tasks, updates, briefings

Spec spec(Screen screen);

} // namespace AppChrome

} // namespace orvella
