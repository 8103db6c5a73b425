#pragma once

// The four tabs of the AI pane, in segment order. The raw values are how a
// tab is named in text; the labels are what the segments show.

#include "model/wireenum.h"

#include <QString>

namespace orvella {

enum class AIPaneTab { Briefing, Updates, Credits, Tune };

template<>
struct WireEnumTraits<AIPaneTab>
{
    static constexpr std::string_view name = "AIPane.Tab";
    static constexpr WireCase<AIPaneTab> cases[] = {
        {AIPaneTab::Briefing, "briefing"},
        {AIPaneTab::Updates, "updates"},
        {AIPaneTab::Credits, "credits"},
        {AIPaneTab::Tune, "tune"},
    };
};

// "Briefings", "Updates", "Credits", "Tune".
QString tabLabel(AIPaneTab tab);

} // namespace orvella
